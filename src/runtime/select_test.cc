/*
 * Tests Select against its header's promises: which case runs when some, none or several are
 * ready, what a send case does with the caller's value, how Timeout behaves on the steady clock
 * and on a FakeClock, and that a blocked Select wakes on each kind of event. Concurrency tests run
 * Select on other threads against plain senders and receivers. FakeClockSelect puts a clock-driven
 * Select on its own thread, so the test thread can wait for it to sleep, then advance the clock.
 */
#include "runtime/select.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/clock.h"

namespace hv::runtime {
namespace {

using std::chrono::milliseconds;

// Only b holds a value, so only case 1 is ready; the FAIL in a's callback proves case 0 never
// runs.
TEST(SelectTest, ServesTheReadyReceive) {
  Chan<int> a(1), b(1);
  ASSERT_TRUE(b.Send(7));
  int got = 0;
  int which = Select(RecvCase(a, [&](std::optional<int>) { FAIL(); }),
                     RecvCase(b, [&](std::optional<int> v) { got = *v; }));
  EXPECT_EQ(which, 1);
  EXPECT_EQ(got, 7);
  EXPECT_EQ(b.Len(), 0u);
}

TEST(SelectTest, DefaultRunsOnlyWhenNothingIsReady) {
  Chan<int> a(1);
  Signal s;
  bool ran_default = false;
  // a is empty and s is open, so no operation is ready and the Default at position 2 runs.
  EXPECT_EQ(Select(RecvCase(a), RecvCase(s), Default([&] { ran_default = true; })), 2);
  EXPECT_TRUE(ran_default);
  a.Send(1);
  ran_default = false;
  // The Default now comes first, yet the ready receive at position 1 still wins: argument order
  // gives no priority.
  EXPECT_EQ(Select(Default([&] { ran_default = true; }), RecvCase(a)), 1);
  EXPECT_FALSE(ran_default);
}

TEST(SelectTest, ClosedChannelAndSignalAreReady) {
  Chan<int> a(1);
  a.Close();
  bool closed_seen = false;
  // A closed, empty channel counts as a ready receive that yields nullopt, so the Default is not
  // taken.
  EXPECT_EQ(Select(RecvCase(a, [&](std::optional<int> v) { closed_seen = !v; }), Default()), 0);
  EXPECT_TRUE(closed_seen);

  Signal s;
  s.Close();
  bool signalled = false;
  EXPECT_EQ(Select(Default(), RecvCase(s, [&] { signalled = true; })), 1);
  EXPECT_TRUE(signalled);
}

TEST(SelectTest, SendCaseTakesTheValueOnlyWhenItRuns) {
  Chan<std::unique_ptr<int>> full(1), open(1);
  full.Send(std::make_unique<int>(0));
  auto kept = std::make_unique<int>(1);
  Signal done;
  done.Close();
  // Another case runs: the caller keeps the value.
  EXPECT_EQ(Select(SendCase(full, kept), RecvCase(done)), 1);
  ASSERT_NE(kept, nullptr);
  // The send runs: the value moves into the channel.
  bool sent = false;
  EXPECT_EQ(Select(SendCase(open, kept, [&](bool ok) { sent = ok; }), Default()), 0);
  EXPECT_TRUE(sent);
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(**open.Recv(), 1);
  // A temporary is held by the case.
  EXPECT_EQ(Select(SendCase(open, std::make_unique<int>(2))), 0);
  EXPECT_EQ(**open.Recv(), 2);
}

TEST(SelectTest, SendOnClosedChannelReportsNotSent) {
  Chan<std::unique_ptr<int>> ch(1);
  ch.Close();
  auto v = std::make_unique<int>(3);
  bool sent = true;
  EXPECT_EQ(Select(SendCase(ch, v, [&](bool ok) { sent = ok; })), 0);
  EXPECT_FALSE(sent);
  // A closed channel reports sent=false without taking the value, so v still owns it.
  EXPECT_NE(v, nullptr);
}

TEST(SelectTest, ConstLvalueIsCopied) {
  Chan<std::vector<int>> ch(1);
  const std::vector<int> v{1, 2};
  // A const lvalue is copied when the case runs, so v keeps both elements.
  EXPECT_EQ(Select(SendCase(ch, v)), 0);
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(ch.Recv(), v);
}

TEST(SelectTest, TimeoutRunsWhenNothingBecomesReady) {
  Chan<int> a(1);
  bool timed_out = false;
  // a stays empty, so after 1 ms the Timeout at position 1 runs.
  EXPECT_EQ(Select(RecvCase(a), Timeout(milliseconds(1), [&] { timed_out = true; })), 1);
  EXPECT_TRUE(timed_out);
  a.Send(1);
  EXPECT_EQ(Select(Timeout(milliseconds(0)), RecvCase(a)), 1);  // a ready case wins
  // With no operations at all, a zero timeout has already passed and runs at once.
  EXPECT_EQ(Select(Timeout(milliseconds(0))), 0);               // no operations at all
  Signal stop;
  std::thread closer([&] { stop.Close(); });
  // hours::max must not overflow the deadline; the Select waits until the closer thread closes
  // stop.
  EXPECT_EQ(Select(RecvCase(stop), Timeout(std::chrono::hours::max())), 0);  // no overflow
  closer.join();
}

TEST(SelectTest, EveryReadyCaseIsChosenSometimes) {
  // Three always-refilled channels over 3000 rounds give about 1000 picks each; the 700 floor
  // leaves room for random spread.
  constexpr int kRounds = 3000;
  Chan<int> a(1), b(1), c(1);
  int count[3] = {0, 0, 0};
  for (int i = 0; i < kRounds; ++i) {
    a.TrySend(0);
    b.TrySend(1);
    c.TrySend(2);
    count[Select(RecvCase(a), RecvCase(b), RecvCase(c))]++;
  }
  // Expected 1000 each; a fixed preference would give 0 to some case.
  for (int k = 0; k < 3; ++k) EXPECT_GT(count[k], 700) << k;
}

TEST(SelectTest, BlockedSelectIsWokenByEachKindOfEvent) {
  struct Case {
    const char* name;
    int want;
  };
  // Values arriving and closing in both ready RecvCase(in) at 0, freed space readies SendCase(out)
  // at 1, and closing stop readies 2.
  const Case cases[] = {
      {"value arrives", 0}, {"space frees", 1}, {"signal closes", 2}, {"channel closes", 0}};
  for (const Case& c : cases) {
    Chan<int> in(1), out(1);
    out.Send(0);  // full
    Signal stop;
    int v = 9;
    std::thread other([&] {
      std::string name = c.name;
      if (name == "value arrives") in.Send(5);
      if (name == "space frees") out.Recv();
      if (name == "signal closes") stop.Close();
      if (name == "channel closes") in.Close();
    });
    int which = Select(RecvCase(in), SendCase(out, v), RecvCase(stop));
    other.join();
    EXPECT_EQ(which, c.want) << c.name;
  }
}

TEST(SelectTest, RacingSelectorsAndReceiversTakeEachValueOnce) {
  // Each channel carries 1..4000, so the totals must be 8000 values summing to 16,004,000; a lost
  // or doubled value changes one of them.
  constexpr int kPerChannel = 4000;
  Chan<int> a(4), b(4);
  std::atomic<long> sum{0};
  std::atomic<int> count{0};
  std::vector<std::thread> threads;
  // Selecting receivers over both channels, until both are closed.
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      bool a_open = true, b_open = true;
      while (a_open || b_open) {
        // Builds the callback for one channel; nullopt means closed and drained, so that channel's
        // flag drops.
        auto take = [&](bool& open) {
          return [&](std::optional<int> v) {
            if (!v) {
              open = false;
              return;
            }
            sum += *v;
            ++count;
          };
        };
        // Once one channel is closed, only the other is selected, so its ready nullopt is not
        // taken over and over.
        if (a_open && b_open) {
          Select(RecvCase(a, take(a_open)), RecvCase(b, take(b_open)));
        } else if (a_open) {
          Select(RecvCase(a, take(a_open)));
        } else {
          Select(RecvCase(b, take(b_open)));
        }
      }
    });
  }
  // A plain receiver competing on one channel.
  threads.emplace_back([&] {
    while (std::optional<int> v = a.Recv()) {
      sum += *v;
      ++count;
    }
  });
  // Senders, one of them through Select.
  std::thread sa([&] {
    for (int i = 1; i <= kPerChannel; ++i) a.Send(i);
  });
  std::thread sb([&] {
    for (int i = 1; i <= kPerChannel; ++i) {
      int v = i;
      Select(SendCase(b, v));
    }
  });
  sa.join();
  sb.join();
  // Both senders have finished, so every value is already sent; receivers drain what is left and
  // then see nullopt.
  a.Close();
  b.Close();
  for (auto& t : threads) t.join();
  EXPECT_EQ(count.load(), 2 * kPerChannel);
  EXPECT_EQ(sum.load(), 2L * kPerChannel * (kPerChannel + 1) / 2);
}

// A Select measured on a FakeClock, run on its own thread. Finish() waits (with a deadline that
// fails the test) for it to return the position of the case that ran; a Select still blocked
// then is released by closing its channel, so the test never hangs.
class FakeClockSelect {
 public:
  // result_ is declared last, so in_ and timed_out_ exist before the async task starts using them.
  FakeClockSelect(FakeClock& clock, std::chrono::nanoseconds timeout)
      : clock_(clock), result_(std::async(std::launch::async, [this, timeout] {
          return Select(RecvCase(in_), Timeout(clock_, timeout, [this] { timed_out_ = true; }));
        })) {}
  ~FakeClockSelect() {
    // Closing in_ makes a still-blocked Select ready, so the wait below cannot hang.
    in_.Close();
    if (result_.valid()) result_.wait();
  }

  Chan<int>& in() { return in_; }
  bool Returned() { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  int Finish() {
    if (result_.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "the Select did not return within 30 s";
      return -1;
    }
    return result_.get();
  }
  bool timed_out() const { return timed_out_.load(); }

 private:
  FakeClock& clock_;
  Chan<int> in_{1};
  std::atomic<bool> timed_out_{false};
  std::future<int> result_;
};

TEST(SelectFakeClockTest, TimeoutComesWhenTheClockIsAdvancedPastIt) {
  FakeClock clock;
  FakeClockSelect sel(clock, std::chrono::seconds(30));
  // Waiting until the Select sleeps ensures its deadline was read before the clock moves.
  clock.BlockUntilSleepers(1);
  clock.Advance(std::chrono::seconds(29));  // short of the time-out: nothing wakes the Select
  EXPECT_EQ(clock.Sleepers(), 1u);
  EXPECT_FALSE(sel.Returned());
  // 29 + 1 = 30 s reaches the deadline, which counts as passed, so the Timeout at position 1 runs.
  clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(sel.Finish(), 1);
  EXPECT_TRUE(sel.timed_out());
  EXPECT_EQ(clock.Sleepers(), 0u);
}

TEST(SelectFakeClockTest, ReadyCaseWinsWhileTheClockStandsStill) {
  FakeClock clock;
  FakeClockSelect sel(clock, std::chrono::seconds(30));
  clock.BlockUntilSleepers(1);
  ASSERT_TRUE(sel.in().Send(5));
  EXPECT_EQ(sel.Finish(), 0);
  EXPECT_FALSE(sel.timed_out());
  EXPECT_EQ(clock.Sleepers(), 0u);

  // A time-out of zero (or one already reached) runs at once; a ready case still wins.
  EXPECT_EQ(Select(Timeout(clock, std::chrono::seconds(0))), 0);
  Chan<int> a(1);
  a.Send(1);
  EXPECT_EQ(Select(Timeout(clock, std::chrono::seconds(0)), RecvCase(a)), 1);
  Signal stop;
  stop.Close();
  EXPECT_EQ(Select(RecvCase(stop), Timeout(clock, std::chrono::hours::max())), 0);  // no overflow
}

}  // namespace
}  // namespace hv::runtime
