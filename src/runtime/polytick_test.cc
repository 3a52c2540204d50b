#include "runtime/polytick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/error.h"
#include "runtime/clock.h"
#include "runtime/select.h"

namespace hv::runtime::polytick {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// A whole second: 2020-01-01T00:00:00Z.
const TickTime kT0{seconds(1577836800)};

// A fake clock that also counts the waits begun on it. A timer computes its wait from the time
// it read before, so the test advances the clock only once the timer's newest wait has begun
// and is asleep (Settle); otherwise the timer could sleep a full period past the advance.
class SteppedClock : public Clock {
 public:
  explicit SteppedClock(TimePoint start) : fake_(start) {}

  TimePoint Now() const override { return fake_.Now(); }
  void SleepFor(nanoseconds d) override { fake_.SleepFor(d); }
  bool WaitFor(const Signal& stop, nanoseconds d) override {
    {
      std::lock_guard<std::mutex> l(mu_);
      ++waits_;
      changed_.notify_all();
    }
    return fake_.WaitFor(stop, d);
  }

  void Advance(nanoseconds d) { fake_.Advance(d); }
  size_t Sleepers() const { return fake_.Sleepers(); }
  // Blocks until a wait has begun since the last Settle and the timer sleeps in it.
  void Settle() {
    {
      std::unique_lock<std::mutex> l(mu_);
      if (!changed_.wait_for(l, std::chrono::seconds(30), [&] { return waits_ > settled_; })) {
        ADD_FAILURE() << "timed out waiting for the ticker to begin a wait";
      }
      settled_ = waits_;
    }
    fake_.BlockUntilSleepers(1);
  }

 private:
  FakeClock fake_;
  std::mutex mu_;
  std::condition_variable changed_;
  int waits_ = 0;    // guarded by mu_
  int settled_ = 0;  // guarded by mu_
};

// The outcome of waiting for one tick. The real-time limit only keeps a broken ticker from
// hanging the test; no test depends on it passing.
struct Got {
  enum Kind { kTick, kClosed, kNothing } kind;
  TickTime t{};
};

Got RecvTick(TickChan& ch, milliseconds limit = milliseconds(10000)) {
  Got got{Got::kNothing};
  Select(RecvCase(ch,
                  [&](std::optional<TickTime> v) {
                    got = v ? Got{Got::kTick, *v} : Got{Got::kClosed};
                  }),
         Timeout(limit));
  return got;
}

// What a queue holds right now, without waiting.
Got Peek(TickChan& ch) {
  if (std::optional<TickTime> v = ch.TryRecv()) return {Got::kTick, *v};
  return {ch.Closed() ? Got::kClosed : Got::kNothing};
}

// A ticker on a fake clock with period 1 s and phase 0, started on a whole second, and a
// subscription "sync" that the test reads after each step, so that a step is complete for all
// subscribers (they are all offered the tick under one lock hold) before the next one.
class PolytickTickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ticker_ = New(seconds(1), nanoseconds(0), clock_);
    sync_ = ticker_->Subscribe("sync");
    clock_.Settle();  // the schedule is anchored at kT0
  }

  // Moves the clock to the next firing and waits until the tick has gone out and the timer
  // sleeps again.
  void Tick() {
    clock_.Advance(seconds(1));
    Got got = RecvTick(sync_->C());
    clock_.Settle();
    ASSERT_EQ(got.kind, Got::kTick);
    ++ticks_;
    EXPECT_EQ(got.t, kT0 + seconds(ticks_));
  }

  SteppedClock clock_{kT0};
  std::unique_ptr<Ticker> ticker_;
  std::shared_ptr<Subscriber> sync_;
  int ticks_ = 0;
};

TEST(PolytickAlignedStartTest, StartsOnTheMomentCongruentToThePhase) {
  struct Case {
    const char* what;
    milliseconds offset;  // of `now` after kT0
    milliseconds period;
    milliseconds phase;
    milliseconds start;  // expected, after kT0
  };
  const Case cases[] = {
      {"whole second, phase 1s waits a full second", milliseconds(0), seconds(1), seconds(1),
       seconds(1)},
      {"mid-second, phase 1s", milliseconds(300), seconds(1), seconds(1), seconds(1)},
      {"on the phase starts at once", milliseconds(500), seconds(1), milliseconds(500),
       milliseconds(500)},
      {"before the phase", milliseconds(200), seconds(1), milliseconds(500), milliseconds(500)},
      {"after the phase: next period", milliseconds(700), seconds(1), milliseconds(500),
       milliseconds(1500)},
      {"phase 0 on a whole second", milliseconds(0), seconds(1), milliseconds(0), milliseconds(0)},
      {"minute period", seconds(10), seconds(60), seconds(0), seconds(60)},
      {"negative phase starts unaligned", milliseconds(123), seconds(1), milliseconds(-1),
       milliseconds(123)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(internal::AlignedStart(kT0 + c.offset, c.period, c.phase), kT0 + c.start);
  }
}

TEST(PolytickNextFiringTest, StrictlyAfterNowOnTheAnchorsGrid) {
  struct Case {
    milliseconds now;  // after the anchor kT0
    milliseconds next;
  };
  const Case cases[] = {
      {milliseconds(0), seconds(1)},
      {milliseconds(999), seconds(1)},
      {milliseconds(1000), seconds(2)},
      {milliseconds(3500), seconds(4)},
      {milliseconds(-3600500), seconds(-3600)},  // the wall clock was set back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.count());
    EXPECT_EQ(internal::NextFiring(kT0, seconds(1), kT0 + c.now), kT0 + c.next);
  }
}

TEST(PolytickAlignTest, FirstTickOnePeriodAfterTheAlignedStart) {
  SteppedClock clock(kT0 + milliseconds(300));
  std::unique_ptr<Ticker> ticker = New(seconds(1), seconds(1), clock);
  std::shared_ptr<Subscriber> sub = ticker->Subscribe("a");
  clock.Settle();  // waiting for the whole second
  clock.Advance(milliseconds(700));
  clock.Settle();                                 // the timer has started
  EXPECT_EQ(Peek(sub->C()).kind, Got::kNothing);  // and fires a period later
  clock.Advance(seconds(1));
  Got got = RecvTick(sub->C());
  ASSERT_EQ(got.kind, Got::kTick);
  EXPECT_EQ(got.t, kT0 + seconds(2));
  clock.Settle();
  // The delivered time is the time the timer fired.
  clock.Advance(seconds(1) + milliseconds(250));
  got = RecvTick(sub->C());
  ASSERT_EQ(got.kind, Got::kTick);
  EXPECT_EQ(got.t, kT0 + seconds(3) + milliseconds(250));
}

TEST(PolytickAlignTest, StopWhileAligningDeliversNothingAndClosesQueues) {
  SteppedClock clock(kT0 + milliseconds(300));
  std::unique_ptr<Ticker> ticker = New(seconds(1), seconds(1), clock);
  std::shared_ptr<Subscriber> sub = ticker->Subscribe("a");
  clock.Settle();
  ticker->Stop();
  EXPECT_EQ(RecvTick(sub->C()).kind, Got::kClosed);  // closed without a tick
  clock.Advance(seconds(5));
  EXPECT_EQ(Peek(sub->C()).kind, Got::kClosed);
  EXPECT_FALSE(ticker->FinishCh().Closed());
  sub->Unsubscribe();
  EXPECT_TRUE(ticker->FinishCh().Closed());
}

TEST(PolytickAlignTest, LateTimerSkipsMissedFiringsAndKeepsItsGrid) {
  SteppedClock clock(kT0);
  std::unique_ptr<Ticker> ticker = New(seconds(1), nanoseconds(0), clock);
  std::shared_ptr<Subscriber> sub = ticker->Subscribe("a");
  clock.Settle();
  clock.Advance(milliseconds(3500));  // three firings due at once: one tick
  Got got = RecvTick(sub->C());
  ASSERT_EQ(got.kind, Got::kTick);
  EXPECT_EQ(got.t, kT0 + milliseconds(3500));
  clock.Settle();
  clock.Advance(milliseconds(500));  // back on whole seconds
  got = RecvTick(sub->C());
  ASSERT_EQ(got.kind, Got::kTick);
  EXPECT_EQ(got.t, kT0 + seconds(4));
  EXPECT_EQ(ticker->Dropped(), 0);
}

TEST_F(PolytickTickerTest, SlowSubscriberKeepsOneTickAndCountsTheRest) {
  std::shared_ptr<Subscriber> lazy = ticker_->Subscribe("lazy");
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(ticker_->Dropped(), 4);
  EXPECT_EQ(ticker_->DroppedDetails(),
            (std::map<std::string, int64_t>{{"lazy", 4}, {"sync", 0}, {"ticker", 4}}));
  // One stale tick waits: the first one, the later ones were dropped.
  Got got = Peek(lazy->C());
  ASSERT_EQ(got.kind, Got::kTick);
  EXPECT_EQ(got.t, kT0 + seconds(1));
  EXPECT_EQ(Peek(lazy->C()).kind, Got::kNothing);
}

TEST_F(PolytickTickerTest, DroppedDetailsOfAFreshSubscription) {
  std::shared_ptr<Subscriber> a = ticker_->Subscribe("a");
  std::map<std::string, int64_t> want{{"a", 0}, {"sync", 0}, {"ticker", 0}};
  EXPECT_EQ(ticker_->DroppedDetails(), want);
  // A subscription named "ticker" is shadowed by the total.
  std::shared_ptr<Subscriber> named = ticker_->Subscribe("ticker");
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(ticker_->DroppedDetails()["ticker"], 4);  // a: 2, ticker: 2
}

// Subscribing a name again replaces the subscription, however the old one stands.
TEST_F(PolytickTickerTest, SubscribingANameAgainReplacesIt) {
  enum class Old { kOpen, kDry, kNuked };
  for (Old old : {Old::kOpen, Old::kDry, Old::kNuked}) {
    SCOPED_TRACE(static_cast<int>(old));
    std::shared_ptr<Subscriber> first =
        old == Old::kDry ? ticker_->DrySubscribe("a") : ticker_->Subscribe("a");
    for (int i = 0; i < 3; ++i) Tick();
    const int64_t carried = old == Old::kDry ? 0 : 2;
    if (old == Old::kNuked) first->Nuke();
    EXPECT_TRUE(ticker_->IsSubscribed("a"));

    std::shared_ptr<Subscriber> second = ticker_->Subscribe("a");
    // The first queue is closed (after its pending tick, if any).
    if (old != Old::kDry) {
      EXPECT_EQ(Peek(first->C()).kind, Got::kTick);
    }
    EXPECT_EQ(Peek(first->C()).kind, Got::kClosed);
    EXPECT_EQ(ticker_->DroppedDetails()["a"], carried);

    first->Unsubscribe();  // must leave the replacement registered
    EXPECT_TRUE(ticker_->IsSubscribed("a"));
    Tick();
    Got got = Peek(second->C());
    ASSERT_EQ(got.kind, Got::kTick);
    EXPECT_EQ(got.t, kT0 + seconds(ticks_));
    second->Unsubscribe();
    EXPECT_FALSE(ticker_->IsSubscribed("a"));
  }
}

TEST_F(PolytickTickerTest, NukeClosesTheQueueButKeepsTheSubscription) {
  std::shared_ptr<Subscriber> a = ticker_->Subscribe("a");
  a->Nuke();
  a->Nuke();  // a queue is closed only once
  Tick();
  EXPECT_EQ(Peek(a->C()).kind, Got::kClosed);
  EXPECT_TRUE(ticker_->IsSubscribed("a"));
  EXPECT_EQ(ticker_->DroppedDetails()["a"], 0);  // a closed queue does not count drops
}

TEST_F(PolytickTickerTest, StopWithoutSubscribersFinishesAtOnce) {
  sync_->Unsubscribe();
  EXPECT_FALSE(ticker_->Stopped());
  EXPECT_FALSE(ticker_->FinishCh().Closed());  // not before Stop, even with none left
  ticker_->Stop();
  EXPECT_TRUE(ticker_->Stopped());
  EXPECT_TRUE(ticker_->StopCh().Closed());
  EXPECT_TRUE(ticker_->FinishCh().Closed());
  ticker_->Stop();  // further calls do nothing
  EXPECT_TRUE(ticker_->Stopped());
}

TEST_F(PolytickTickerTest, FinishWaitsForTheLastSubscriberAfterStop) {
  std::shared_ptr<Subscriber> second = ticker_->Subscribe("second");
  std::shared_ptr<Subscriber> dry = ticker_->DrySubscribe("dispatcher");
  Tick();
  EXPECT_EQ(Peek(dry->C()).kind, Got::kClosed);  // a dry subscription never gets a tick

  ticker_->Stop();
  // The timer task closes every queue; a pending tick is still read first.
  EXPECT_EQ(RecvTick(second->C()).kind, Got::kTick);
  EXPECT_EQ(RecvTick(second->C()).kind, Got::kClosed);
  EXPECT_EQ(RecvTick(sync_->C()).kind, Got::kClosed);
  clock_.Advance(seconds(3));  // no tick after Stop
  EXPECT_EQ(Peek(second->C()).kind, Got::kClosed);

  sync_->Unsubscribe();
  sync_->Unsubscribe();  // safe twice
  EXPECT_FALSE(ticker_->FinishCh().Closed());
  second->Unsubscribe();
  EXPECT_FALSE(ticker_->FinishCh().Closed());  // the dry one still takes part
  dry->Unsubscribe();
  EXPECT_TRUE(ticker_->FinishCh().Closed());
}

TEST_F(PolytickTickerTest, SubscribingAfterStopGivesAClosedQueueThatDelaysFinish) {
  ticker_->Stop();
  std::shared_ptr<Subscriber> late = ticker_->Subscribe("late");
  EXPECT_EQ(Peek(late->C()).kind, Got::kClosed);
  EXPECT_TRUE(ticker_->IsSubscribed("late"));
  sync_->Unsubscribe();
  EXPECT_FALSE(ticker_->FinishCh().Closed());
  late->Unsubscribe();
  EXPECT_TRUE(ticker_->FinishCh().Closed());
}

TEST(PolytickLifeTest, DestroyingARunningTickerStopsItsTask) {
  SteppedClock clock(kT0);
  std::shared_ptr<Subscriber> sub;
  {
    std::unique_ptr<Ticker> ticker = New(seconds(1), seconds(1), clock);
    sub = ticker->Subscribe("a");
    clock.Settle();
  }  // joins the timer task
  EXPECT_EQ(Peek(sub->C()).kind, Got::kClosed);
  EXPECT_EQ(clock.Sleepers(), 0u);
}

TEST(PolytickLifeTest, NonPositivePeriodIsRefused) {
  EXPECT_THROW(New(nanoseconds(0), nanoseconds(0)), hv::base::TaskFault);
}

}  // namespace
}  // namespace hv::runtime::polytick
