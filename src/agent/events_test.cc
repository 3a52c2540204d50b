#include "agent/events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "agent/task_state.h"
#include "base/error.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "runtime/polytick.h"

namespace hv::agent::events {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using TimePoint = runtime::polytick::TickTime;

// Every wait of these tests ends by this deadline with a failure, never in a hang.
constexpr seconds kDeadline(10);

// Polls `done` until it holds or the deadline passes.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

records::Event MakeEvent(std::string_view type, std::string uuid, uint32_t start = 1577836800) {
  records::Event e;
  e.Type = type;
  e.UUID = std::move(uuid);
  e.Start = start;
  return e;
}

// An events service that records every event it is given, with the clock's time, and accepts
// or refuses it as told. Create can also be held until Release.
class FakeEvents : public EventClient {
 public:
  struct Call {
    std::string uuid;
    TimePoint at;
  };
  explicit FakeEvents(runtime::Clock& clock) : clock_(clock) {}

  api::ApiResult Create(const records::Event& event) override {
    std::unique_lock<std::mutex> l(mu_);
    calls_.push_back(Call{event.UUID, clock_.Now()});
    changed_.notify_all();
    changed_.wait(l, [&] { return !hold_; });
    ++returned_;
    api::ApiResult r;
    if (failing_) r.error = base::Error("dial tcp 127.0.0.1:9: connect: connection refused");
    return r;
  }

  void SetFailing(bool failing) {
    std::lock_guard<std::mutex> l(mu_);
    failing_ = failing;
  }
  void Hold() {
    std::lock_guard<std::mutex> l(mu_);
    hold_ = true;
  }
  void Release() {
    std::lock_guard<std::mutex> l(mu_);
    hold_ = false;
    changed_.notify_all();
  }
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> l(mu_);
    return calls_;
  }
  std::vector<std::string> Uuids() {
    std::vector<std::string> out;
    for (const Call& c : Calls()) out.push_back(c.uuid);
    return out;
  }
  int Returned() {
    std::lock_guard<std::mutex> l(mu_);
    return returned_;
  }
  bool AwaitCalls(size_t n) {
    std::unique_lock<std::mutex> l(mu_);
    return changed_.wait_for(l, kDeadline, [&] { return calls_.size() >= n; });
  }

 private:
  runtime::Clock& clock_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<Call> calls_;  // guarded by mu_
  bool failing_ = false;     // guarded by mu_
  bool hold_ = false;        // guarded by mu_
  int returned_ = 0;         // guarded by mu_
};

// Counts the retry rounds of the durable retry task.
class Rounds {
 public:
  void Record(size_t pending) {
    std::lock_guard<std::mutex> l(mu_);
    pending_.push_back(pending);
    changed_.notify_all();
  }
  // Waits for round `n` (from 1) and returns the number of events it left pending.
  std::optional<size_t> Await(size_t n) {
    std::unique_lock<std::mutex> l(mu_);
    if (!changed_.wait_for(l, kDeadline, [&] { return pending_.size() >= n; })) {
      return std::nullopt;
    }
    return pending_[n - 1];
  }
  size_t Count() {
    std::lock_guard<std::mutex> l(mu_);
    return pending_.size();
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<size_t> pending_;  // guarded by mu_
};

// Runs ReportEvents on a task of its own with the test's types and fake clock.
class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::UseCaptureSink();
    log::SetLevel(log::kInfo);
    options_.clock = &clock_;
    options_.types = &types_;
    options_.after_retry_round = [this](size_t pending) { rounds_.Record(pending); };
  }
  void TearDown() override {
    events_.Close();
    Join();
  }

  void StartReporter() {
    reporter_ = std::thread([this] {
      try {
        ReportEvents(client_, events_, ticks_, kEventResendPeriod, &done_, options_);
      } catch (const base::TaskFault& f) {
        std::lock_guard<std::mutex> l(fault_mu_);
        fault_ = f.what();
      }
    });
  }
  // Waits for the reporter to return.
  void Join() {
    if (!reporter_.joinable()) return;
    if (!done_.WaitFor(kDeadline)) {
      std::fprintf(stderr, "the reporter did not return\n");
      std::abort();  // fail rather than hang
    }
    reporter_.join();
  }
  std::string Fault() {
    std::lock_guard<std::mutex> l(fault_mu_);
    return fault_;
  }

  // Queues an event and waits until the reporter has taken it, so that a tick sent next is
  // handled after it.
  void Raise(records::Event e) {
    ASSERT_TRUE(events_.Send(std::move(e)));
    ASSERT_TRUE(Eventually([&] { return events_.Len() == 0; })) << "event not taken";
  }
  // Delivers a tick at `t` and waits until the reporter has taken it.
  void Tick(TimePoint t) {
    ASSERT_TRUE(ticks_.Send(t));
    ASSERT_TRUE(Eventually([&] { return ticks_.Len() == 0; })) << "tick not taken";
  }
  // Waits until the retry task's ticker sleeps, then moves the clock.
  void AdvanceRetryClock(std::chrono::nanoseconds d) {
    ASSERT_TRUE(Eventually([&] { return clock_.Sleepers() >= 1; })) << "retry ticker not asleep";
    clock_.Advance(d);
  }

  log::CaptureSink* sink_ = nullptr;
  runtime::FakeClock clock_;
  const TimePoint t0_ = clock_.Now();
  EventTypes types_;
  FakeEvents client_{clock_};
  Rounds rounds_;
  ReportOptions options_;
  EventChan events_{kEventsQueueCapacity};
  runtime::polytick::TickChan ticks_{1};
  runtime::Signal done_;
  std::thread reporter_;
  std::mutex fault_mu_;
  std::string fault_;  // guarded by fault_mu_
};

// The connectivity event as the agent registers it (throttled and durable), and a throttled
// type alone: the first raise goes out at the next tick, raises within the resend period after
// that send are dropped, the first raise after it goes out at the next tick.
class ThrottleTest : public EventsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ThrottleTest, OneSendPerResendPeriod) {
  const bool durable = GetParam();
  types_.AddThrottled(kConnectivityEvent);
  if (durable) {
    types_.SetDurableRetryInterval(kAgentDurableRetryInterval);
    types_.AddDurable(kConnectivityEvent);
  }
  StartReporter();

  for (int i = 1; i <= 5; ++i) Raise(MakeEvent(kConnectivityEvent, "burst-" + std::to_string(i)));
  EXPECT_TRUE(client_.Calls().empty()) << "a throttled event is sent only at a tick";
  Tick(t0_ + seconds(1));
  ASSERT_TRUE(client_.AwaitCalls(1));
  EXPECT_EQ(client_.Uuids(), std::vector<std::string>{"burst-5"});  // the latest one

  Raise(MakeEvent(kConnectivityEvent, "half-hour"));
  Tick(t0_ + seconds(1) + minutes(30) + seconds(1));
  Tick(t0_ + seconds(1) + minutes(30) + seconds(2));  // the held one is gone, not sent late

  Raise(MakeEvent(kConnectivityEvent, "after-61-minutes"));
  Tick(t0_ + seconds(1) + minutes(61) + seconds(1));
  ASSERT_TRUE(client_.AwaitCalls(2));

  events_.Close();
  Join();
  EXPECT_EQ(client_.Uuids(), (std::vector<std::string>{"burst-5", "after-61-minutes"}));
  EXPECT_EQ(Fault(), "");
}

INSTANTIATE_TEST_SUITE_P(ThrottledAlone, ThrottleTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(ThrottledAndDurable, ThrottleTest, ::testing::Values(true));

TEST_F(EventsTest, FailingDurableEventIsRetriedEveryIntervalAndReplacedByANewerOne) {
  types_.SetDurableRetryInterval(kAgentDurableRetryInterval);
  types_.AddDurable("Durable");
  client_.SetFailing(true);
  StartReporter();

  Raise(MakeEvent("Durable", "first"));
  ASSERT_TRUE(client_.AwaitCalls(1));  // sent at once
  AdvanceRetryClock(seconds(29));
  AdvanceRetryClock(seconds(1));
  ASSERT_EQ(rounds_.Await(1), 1u);
  AdvanceRetryClock(seconds(30));
  ASSERT_EQ(rounds_.Await(2), 1u);

  Raise(MakeEvent("Durable", "second"));  // fails too: replaces the first
  ASSERT_TRUE(client_.AwaitCalls(4));
  AdvanceRetryClock(seconds(30));
  ASSERT_EQ(rounds_.Await(3), 1u);

  client_.SetFailing(false);
  AdvanceRetryClock(seconds(30));
  ASSERT_EQ(rounds_.Await(4), 0u);  // accepted: nothing left
  AdvanceRetryClock(seconds(30));
  ASSERT_EQ(rounds_.Await(5), 0u);

  struct Want {
    const char* uuid;
    seconds at;
  };
  const Want want[] = {{"first", seconds(0)},   {"first", seconds(30)},  {"first", seconds(60)},
                       {"second", seconds(60)}, {"second", seconds(90)}, {"second", seconds(120)}};
  std::vector<FakeEvents::Call> calls = client_.Calls();
  ASSERT_EQ(calls.size(), std::size(want));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].uuid, want[i].uuid) << i;
    EXPECT_EQ(calls[i].at - t0_, want[i].at) << i;
  }
}

TEST_F(EventsTest, UnregisteredTypeIsSentAtOnceAndNeverRetried) {
  types_.SetDurableRetryInterval(kAgentDurableRetryInterval);
  types_.AddDurable("Durable");
  StartReporter();
  // An accepted durable event first: once the retry task has sent it, it listens to its
  // ticker, so the ticks below reach it (a sleeping ticker alone does not show that).
  Raise(MakeEvent("Durable", "durable-1"));
  ASSERT_TRUE(client_.AwaitCalls(1));
  client_.SetFailing(true);

  Raise(MakeEvent("Plain", "plain-1"));
  ASSERT_TRUE(client_.AwaitCalls(2));  // without a tick
  AdvanceRetryClock(seconds(30));
  ASSERT_EQ(rounds_.Await(1), 0u);
  AdvanceRetryClock(seconds(30));
  ASSERT_EQ(rounds_.Await(2), 0u);
  EXPECT_EQ(client_.Uuids(), (std::vector<std::string>{"durable-1", "plain-1"}));
}

TEST_F(EventsTest, ClosingTheEventsQueueReturnsOnlyAfterTheRetryTaskEnded) {
  types_.AddDurable("Durable");
  client_.Hold();
  StartReporter();
  Raise(MakeEvent("Durable", "held"));
  ASSERT_TRUE(client_.AwaitCalls(1));  // the retry task is inside Create

  events_.Close();
  EXPECT_FALSE(done_.WaitFor(milliseconds(200))) << "returned while the retry task was sending";
  client_.Release();
  ASSERT_TRUE(done_.WaitFor(kDeadline));
  EXPECT_EQ(client_.Returned(), 1);
  EXPECT_EQ(clock_.Sleepers(), 0u) << "the retry ticker still runs";
  Join();
}

TEST_F(EventsTest, ClosingTheTickQueueEndsTheReporterToo) {
  StartReporter();
  ticks_.Close();
  ASSERT_TRUE(done_.WaitFor(kDeadline));
  Join();
}

// A durable event met by a reporter that started without a retry task: directly, and when a
// throttled type turns out durable at the tick.
TEST_F(EventsTest, DurableEventWithoutRetryTaskIsATaskFault) {
  for (bool throttled : {false, true}) {
    SCOPED_TRACE(throttled ? "throttled" : "direct");
    EventTypes types;  // no durable type at the start: no retry task
    if (throttled) types.AddThrottled("Late");
    ReportOptions options;
    options.types = &types;
    EventChan events(kEventsQueueCapacity);
    runtime::polytick::TickChan ticks(1);
    runtime::Signal done;
    std::string fault;
    std::thread reporter([&] {
      try {
        ReportEvents(client_, events, ticks, kEventResendPeriod, &done, options);
      } catch (const base::TaskFault& f) {
        fault = f.what();
      }
    });

    const size_t before = client_.Calls().size();
    ASSERT_TRUE(events.Send(MakeEvent("Plain", "running")));
    ASSERT_TRUE(client_.AwaitCalls(before + 1));  // the reporter runs
    if (throttled) {
      ASSERT_TRUE(events.Send(MakeEvent("Late", "late")));
      ASSERT_TRUE(Eventually([&] { return events.Len() == 0; }));
      types.AddDurable("Late");
      ASSERT_TRUE(ticks.Send(t0_ + seconds(1)));
    } else {
      types.AddDurable("Late");
      ASSERT_TRUE(events.Send(MakeEvent("Late", "late")));
    }
    if (!done.WaitFor(kDeadline)) {
      std::fprintf(stderr, "the reporter did not fault\n");
      std::abort();
    }
    reporter.join();
    EXPECT_EQ(fault, kRegisteredAfterStart);
    EXPECT_EQ(client_.Calls().size(), before + 1);
  }
}

TEST_F(EventsTest, SendLogsTheOutcome) {
  records::Event e = MakeEvent("Agent Startup", "0123abcd", 1463661322);
  EXPECT_TRUE(SendEventToAPI(client_, e));
  client_.SetFailing(true);
  EXPECT_FALSE(SendEventToAPI(client_, e));
  std::vector<std::string> lines = sink_->Texts();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with(log::kFixedLogStamp)) << lines[0];
  EXPECT_NE(lines[0].find("[INFO] pid["), std::string::npos) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("] created event 0123abcd/1463661322 (Agent Startup)\n"))
      << lines[0];
  EXPECT_NE(lines[1].find("[WARN] pid["), std::string::npos) << lines[1];
  EXPECT_TRUE(
      lines[1].ends_with("] error sending event to API: dial tcp 127.0.0.1:9: connect: "
                         "connection refused\n"))
      << lines[1];
}

// The agent's event task: its check-in handle, registrations and ticker subscription, and a
// burst of connectivity events reaching the API once, at the shared ticker's next tick.
TEST_F(EventsTest, EventTaskRegistersSubscribesAndReports) {
  std::unique_ptr<runtime::polytick::Ticker> ticker =
      runtime::polytick::New(seconds(1), seconds(1), clock_);
  std::thread task([&] { RunEventTask(client_, events_, *ticker); });

  ASSERT_TRUE(Eventually([&] { return ticker->IsSubscribed(kEventTaskName); }));
  EXPECT_EQ(checkin::Tasks().GetState(kEventTaskName), checkin::kStarted);
  EXPECT_TRUE(Registered().IsThrottled(kConnectivityEvent));
  EXPECT_TRUE(Registered().IsDurable(kConnectivityEvent));
  EXPECT_EQ(Registered().DurableRetryInterval(), kAgentDurableRetryInterval);

  for (int i = 1; i <= 3; ++i) Raise(MakeEvent(kConnectivityEvent, "c" + std::to_string(i)));
  // Second by second until the shared ticker has ticked (it first waits for a whole second).
  ASSERT_TRUE(Eventually([&] {
    if (clock_.Sleepers() >= 1 && client_.Calls().empty()) clock_.Advance(seconds(1));
    return !client_.Calls().empty();
  }));
  EXPECT_EQ(client_.Uuids(), std::vector<std::string>{"c3"});

  events_.Close();
  task.join();  // ends once the events queue is closed
  EXPECT_FALSE(ticker->IsSubscribed(kEventTaskName));
  EXPECT_EQ(checkin::Tasks().GetState(kEventTaskName), checkin::kExitedOk);
  ticker->Stop();
  EXPECT_TRUE(ticker->FinishCh().WaitFor(kDeadline));
}

}  // namespace
}  // namespace hv::agent::events
