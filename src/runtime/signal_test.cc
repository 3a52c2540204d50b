/*
 * Tests Signal's close semantics: repeated closes, late and timed waiters, saturation of extreme
 * durations, and the registered-waiter path used by Select.
 */
#include "runtime/signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace hv::runtime {
namespace {

TEST(SignalTest, CloseIsIdempotentAndSeenByLateWaiters) {
  Signal s;
  EXPECT_FALSE(s.Closed());
  s.Close();
  s.Close();
  EXPECT_TRUE(s.Closed());
  s.Wait();
  EXPECT_TRUE(s.WaitFor(std::chrono::hours(1)));
}

TEST(SignalTest, WaitForGivesUpWhenOpen) {
  Signal s;
  EXPECT_FALSE(s.WaitFor(std::chrono::milliseconds(1)));
  // A negative wait becomes a deadline already past, so wait_until checks the flag once and
  // returns false without blocking.
  EXPECT_FALSE(s.WaitFor(std::chrono::nanoseconds(-5)));
}

TEST(SignalTest, CloseWakesEveryWaiter) {
  Signal s;
  std::atomic<int> woken{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back([&, i] {
      if (i % 2 == 0) {
        s.Wait();
      } else {
        // Odd threads use the timed wait and even ones the plain wait, so Close is shown to reach
        // both kinds.
        EXPECT_TRUE(s.WaitFor(std::chrono::hours(1)));
      }
      ++woken;
    });
  }
  s.Close();
  for (auto& t : threads) t.join();
  EXPECT_EQ(woken.load(), 6);
}

TEST(SignalTest, EndlessWaitDoesNotOverflow) {
  Signal s;
  std::thread closer([&] { s.Close(); });
  // hours::max() saturates to kForever before reaching the clock; the closer may run before or
  // after this call, and either way the result is true.
  EXPECT_TRUE(s.WaitFor(std::chrono::hours::max()));
  EXPECT_TRUE(s.WaitFor(std::chrono::nanoseconds::max()));
  closer.join();
  Signal open;
  // hours::min() saturates to minus kForever, a deadline in the past, so an open signal gives
  // false at once.
  EXPECT_FALSE(open.WaitFor(std::chrono::hours::min()));
}

TEST(SignalTest, RegisteredWaiterIsWokenOnceClosed) {
  Signal s;
  internal::Waiter w;
  ASSERT_TRUE(s.AddWaiter(&w));
  std::thread closer([&] { s.Close(); });
  w.Wait();
  closer.join();
  s.RemoveWaiter(&w);
  // Once closed, AddWaiter refuses, telling a Select that nothing is left to wait for.
  EXPECT_FALSE(s.AddWaiter(&w));  // closed: nothing to wait for
}

}  // namespace
}  // namespace hv::runtime
