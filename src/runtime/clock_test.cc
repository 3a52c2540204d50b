/*
 * Tests FakeClock's stand-still time, the waking of sleepers once Advance reaches their time,
 * WaitFor ending on stop, on time or not at all, and basic behaviour of the real clock.
 * BlockUntilSleepers comes before each Advance, so the clock moves only after the thread has
 * registered.
 */
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace hv::runtime {
namespace {

using std::chrono::seconds;

TEST(FakeClockTest, StandsStillUntilMoved) {
  FakeClock clock(Clock::TimePoint(seconds(1000)));
  EXPECT_EQ(clock.Now(), Clock::TimePoint(seconds(1000)));
  clock.Advance(seconds(5));
  EXPECT_EQ(clock.Now(), Clock::TimePoint(seconds(1005)));
  clock.Set(Clock::TimePoint(seconds(10)));
  EXPECT_EQ(clock.Now(), Clock::TimePoint(seconds(10)));
  clock.SleepFor(seconds(0));  // returns at once
  // A negative wait also returns at once and never counts as a sleeper.
  clock.SleepFor(seconds(-1));
  EXPECT_EQ(clock.Sleepers(), 0u);
}

TEST(FakeClockTest, SleepersWakeWhenTheirTimeHasCome) {
  FakeClock clock;
  const Clock::TimePoint start = clock.Now();
  Clock::TimePoint woke_short, woke_long;
  std::thread short_sleeper([&] {
    clock.SleepFor(seconds(10));
    woke_short = clock.Now();
  });
  std::thread long_sleeper([&] {
    // Since the clock stands still, this becomes SleepFor(30 s) from `start`.
    clock.SleepUntil(start + seconds(30));
    woke_long = clock.Now();
  });
  clock.BlockUntilSleepers(2);
  // At start + 9 s, both wake times (10 s and 30 s) are still ahead.
  clock.Advance(seconds(9));
  EXPECT_EQ(clock.Sleepers(), 2u);  // nobody's time has come
  clock.Advance(seconds(1));
  short_sleeper.join();
  EXPECT_EQ(woke_short, start + seconds(10));
  EXPECT_EQ(clock.Sleepers(), 1u);
  clock.Advance(seconds(25));
  long_sleeper.join();
  // The sleeper only needs now >= wake, so it reads the overshoot: 10 + 25 = 35 s.
  EXPECT_EQ(woke_long, start + seconds(35));
}

TEST(FakeClockTest, WaitForEndsOnStopOrTime) {
  FakeClock clock;
  Signal stop;
  bool stopped = false;
  std::thread t([&] { stopped = clock.WaitFor(stop, seconds(60)); });
  clock.BlockUntilSleepers(1);
  stop.Close();
  t.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(clock.Sleepers(), 0u);

  Signal never;
  std::thread t2([&] { stopped = clock.WaitFor(never, seconds(60)); });
  clock.BlockUntilSleepers(1);
  clock.Advance(seconds(60));
  t2.join();
  EXPECT_FALSE(stopped);

  // Sleep returns true before registering any sleeper.
  EXPECT_TRUE(clock.WaitFor(stop, seconds(60)));  // already closed

  // An endless wait neither overflows the clock nor ends before it is stopped.
  Signal later;
  std::thread t3([&] { stopped = clock.WaitFor(later, std::chrono::nanoseconds::max()); });
  clock.BlockUntilSleepers(1);
  // The wake time was clamped at TimePoint::max, so even a year of advance does not reach it.
  clock.Advance(std::chrono::hours(24 * 365));
  EXPECT_EQ(clock.Sleepers(), 1u);
  later.Close();
  t3.join();
  EXPECT_TRUE(stopped);
}

TEST(SystemClockTest, ReadsTheWallClockAndSleeps) {
  Clock& clock = SystemClock();
  auto before = std::chrono::system_clock::now();
  Clock::TimePoint now = clock.Now();
  EXPECT_GE(now, before);
  auto t0 = std::chrono::steady_clock::now();
  clock.SleepFor(std::chrono::milliseconds(2));
  // The real sleep is measured on the steady clock, which wall-clock changes do not move.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2));
  Signal stop;
  EXPECT_FALSE(clock.WaitFor(stop, std::chrono::milliseconds(1)));
  stop.Close();
  EXPECT_TRUE(clock.WaitFor(stop, std::chrono::hours(1)));
}

}  // namespace
}  // namespace hv::runtime
