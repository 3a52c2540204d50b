#include "agent/task_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "runtime/clock.h"

namespace hv::agent::checkin {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

// Only keeps a broken watcher from hanging a test; no test depends on it passing.
constexpr seconds kGuard(10);

constexpr uint32_t kStartSecond = 1577836800;  // the fake clock's start, 2020-01-01

// A fake clock that also counts the waits begun on it, so that a test knows when a watcher has
// handled a wake-up and gone back to sleep.
class CountingClock : public runtime::Clock {
 public:
  TimePoint Now() const override { return fake_.Now(); }
  void SleepFor(nanoseconds d) override { fake_.SleepFor(d); }
  bool WaitFor(const runtime::Signal& stop, nanoseconds d) override {
    {
      std::lock_guard<std::mutex> l(mu_);
      ++waits_;
      changed_.notify_all();
    }
    return fake_.WaitFor(stop, d);
  }

  void Advance(nanoseconds d) { fake_.Advance(d); }
  // Blocks until `waits` waits have begun and `sleepers` threads are asleep, so that the
  // next Advance is seen by all of them.
  void Settle(int waits, size_t sleepers = 1) {
    {
      std::unique_lock<std::mutex> l(mu_);
      if (!changed_.wait_for(l, std::chrono::seconds(30), [&] { return waits_ >= waits; })) {
        ADD_FAILURE() << "timed out waiting for wait number " << waits;
      }
    }
    fake_.BlockUntilSleepers(sleepers);
  }

 private:
  runtime::FakeClock fake_;
  std::mutex mu_;
  std::condition_variable changed_;
  int waits_ = 0;  // guarded by mu_
};

class CheckinTaskStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::UseCaptureSink();
    log::SetLevel(log::kDebug);
  }
  void TearDown() override { log::SetLevel(log::kInfo); }

  records::AgentTaskStatus Entry(const std::string& name) {
    for (records::AgentTaskStatus& s : table_.Snapshot()) {
      if (s.Name == name) return s;
    }
    return {};
  }
  int LinesEndingWith(const std::string& tag, const std::string& text) {
    int n = 0;
    for (const std::string& line : sink_->Texts()) {
      if (line.find(tag) != std::string::npos && line.ends_with(text + "\n")) ++n;
    }
    return n;
  }
  int TimeoutWarnings(const std::string& name) {
    return LinesEndingWith("[WARN]", "checkin timeout for " + name);
  }

  log::CaptureSink* sink_ = nullptr;
  CountingClock clock_;
  TaskTable table_{clock_};  // after the clock: its watchers end before the clock goes
};

TEST_F(CheckinTaskStateTest, ReportsStoreWordTextAndSecond) {
  std::shared_ptr<State> s = table_.Start("sender");
  EXPECT_EQ(LinesEndingWith("[DEBUG]", "checkin start for sender"), 1);
  EXPECT_EQ(s->Get(), "Started");

  struct Step {
    std::function<void(State&)> report;
    const char* status;
    const char* event;
  };
  const Step steps[] = {
      {[](State& st) { st.Warn("slow upload"); }, "Warn", "slow upload"},
      {[](State& st) { st.Ok(); }, "OK", ""},
      {[](State& st) { st.Error("upload failed"); }, "Error", "upload failed"},
      {[](State& st) { st.CondOk(true); }, "OK", ""},
      {[](State& st) { st.Unfinished("backlog left"); }, "Unfinished", "backlog left"},
      {[](State& st) { st.CondOk(false); }, "Error", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    clock_.Advance(std::chrono::milliseconds(1500));
    const uint32_t second = static_cast<uint32_t>(
        std::chrono::duration_cast<seconds>(clock_.Now().time_since_epoch()).count());
    step.report(*s);
    records::AgentTaskStatus e = Entry("sender");
    EXPECT_EQ(e.Name, "sender");
    EXPECT_EQ(e.Status, step.status);
    EXPECT_EQ(e.Event, step.event);
    EXPECT_EQ(e.Ts, second);
    EXPECT_EQ(s->Get(), step.status);
  }
  EXPECT_EQ(table_.GetState("nobody"), "");
}

// The exit word is chosen from the word stored before it.
TEST_F(CheckinTaskStateTest, ExitWordFollowsThePreviousWord) {
  struct Case {
    const char* previous;  // nullptr: no entry
    const char* stored;
  };
  const Case cases[] = {
      {nullptr, "ExitedOK"},    {"Started", "ExitedOK"},  {"OK", "ExitedOK"},
      {"ExitedOK", "ExitedOK"}, {"Warn", "ExitedWarn"},   {"ExitedWarn", "ExitedWarn"},
      {"Error", "Exited"},      {"Unfinished", "Exited"}, {"Timeout", "Exited"},
      {"Exited", "Exited"},     {"", "Exited"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "task" + std::to_string(i++);
    SCOPED_TRACE(c.previous == nullptr ? "(none)" : c.previous);
    if (c.previous != nullptr) {
      // "Exited" is only ever stored as the exit word after an "Error".
      if (std::string_view(c.previous) == "Exited") table_.Update(name, "Error", "");
      table_.Update(name, c.previous, "text");
      ASSERT_EQ(table_.GetState(name), c.previous);
    }
    table_.Update(name, "Exited", "");
    EXPECT_EQ(table_.GetState(name), c.stored);
    EXPECT_EQ(Entry(name).Event, "");
  }
}

TEST_F(CheckinTaskStateTest, ExitThroughAHandle) {
  struct Case {
    std::function<void(State&)> before;
    const char* stored;
  };
  const Case cases[] = {
      {[](State&) {}, "ExitedOK"},
      {[](State& s) { s.Warn("w"); }, "ExitedWarn"},
      {[](State& s) { s.Error("e"); }, "Exited"},
      {[](State& s) { s.Unfinished("u"); }, "Exited"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::shared_ptr<State> s = table_.Start("dispatcher");
    c.before(*s);
    s->Exit();
    EXPECT_EQ(s->Get(), c.stored);
  }
}

TEST_F(CheckinTaskStateTest, ReportAfterExitIsATaskFault) {
  struct Case {
    std::function<void(State&)> report;
    const char* message;
  };
  const Case cases[] = {
      {[](State& s) { s.Ok(); }, "checkin OK for exited accumulate"},
      {[](State& s) { s.Warn("w"); }, "checkin Warn for exited accumulate"},
      {[](State& s) { s.Error("e"); }, "checkin Error for exited accumulate"},
      {[](State& s) { s.CondOk(false); }, "checkin Error for exited accumulate"},
      {[](State& s) { s.Unfinished("u"); }, "checkin Unfinished for exited accumulate"},
      {[](State& s) { s.Exit(); }, "checkin Exited for exited accumulate"},
  };
  std::shared_ptr<State> s = table_.StartWithTimeout("accumulate", seconds(10));
  clock_.Settle(1);  // the watcher sleeps
  s->Warn("w");
  s->Exit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.report(*s);
      ADD_FAILURE() << "no task fault";
    } catch (const base::TaskFault& f) {
      EXPECT_STREQ(f.what(), c.message);
    }
    // The handle's lock was released: the table and the handle still answer.
    EXPECT_EQ(s->Get(), "ExitedWarn");
  }
  // The watcher ends at its next wake-up.
  clock_.Advance(seconds(10));
  EXPECT_TRUE(table_.AwaitWatching(0, kGuard));
  EXPECT_EQ(s->Get(), "ExitedWarn");
  EXPECT_EQ(TimeoutWarnings("accumulate"), 0);
}

TEST_F(CheckinTaskStateTest, NewHandleReplacesAnExitedTask) {
  std::shared_ptr<State> first = table_.Start("sendEvents");
  first->Error("boom");
  first->Exit();
  EXPECT_EQ(first->Get(), "Exited");
  std::shared_ptr<State> second = table_.Start("sendEvents");
  EXPECT_EQ(second->Get(), "Started");
  EXPECT_EQ(Entry("sendEvents").Event, "");
  second->Ok();
  EXPECT_EQ(first->Get(), "OK");  // Get reads the entry of the name
  EXPECT_THROW(first->Ok(), base::TaskFault);
}

TEST_F(CheckinTaskStateTest, SilentTaskTimesOutAndIsWarnedAboutOnceAMinute) {
  std::shared_ptr<State> s = table_.StartWithTimeout("accumulate", seconds(10));
  int waits = 1;
  clock_.Settle(waits);
  clock_.Advance(seconds(9));
  EXPECT_EQ(s->Get(), "Started");  // not yet due

  clock_.Advance(seconds(1));  // t=10: overdue
  clock_.Settle(++waits);
  EXPECT_EQ(s->Get(), "Timeout");
  EXPECT_EQ(Entry("accumulate").Ts, kStartSecond + 10);
  EXPECT_EQ(Entry("accumulate").Event, "");
  EXPECT_EQ(TimeoutWarnings("accumulate"), 1);

  for (int t = 20; t <= 60; t += 10) {  // still overdue: no new word, no new warning
    clock_.Advance(seconds(10));
    clock_.Settle(++waits);
  }
  EXPECT_EQ(Entry("accumulate").Ts, kStartSecond + 10);  // "Timeout" written once
  EXPECT_EQ(TimeoutWarnings("accumulate"), 1);
  clock_.Advance(seconds(10));  // t=70: a minute after the first warning
  clock_.Settle(++waits);
  EXPECT_EQ(TimeoutWarnings("accumulate"), 2);

  // One report brings it back; the next silence writes "Timeout" again.
  clock_.Advance(seconds(5));  // t=75
  s->Ok();
  EXPECT_EQ(s->Get(), "OK");
  clock_.Advance(seconds(5));  // t=80: only 5 s since the report
  clock_.Settle(++waits);
  EXPECT_EQ(s->Get(), "OK");
  clock_.Advance(seconds(5));  // t=85
  clock_.Settle(++waits);
  EXPECT_EQ(s->Get(), "Timeout");
  EXPECT_EQ(Entry("accumulate").Ts, kStartSecond + 85);
  EXPECT_EQ(TimeoutWarnings("accumulate"), 2);  // the last one was 15 s ago
}

// A report made at the very moment of the "Timeout" (as a coarse clock shows it) must not
// hide the next silence.
TEST_F(CheckinTaskStateTest, ReportWithinTheClockResolutionOfTheTimeoutStillCounts) {
  std::shared_ptr<State> s = table_.StartWithTimeout("sender", seconds(180));
  int waits = 1;
  clock_.Settle(waits);
  clock_.Advance(seconds(180));
  clock_.Settle(++waits);
  EXPECT_EQ(s->Get(), "Timeout");
  s->Ok();  // same instant
  clock_.Advance(seconds(180));
  clock_.Settle(++waits);
  EXPECT_EQ(s->Get(), "Timeout");
  EXPECT_EQ(TimeoutWarnings("sender"), 2);  // every wake-up for a 180 s timeout
}

// A task restarted by the robust runner gets a new handle; the watcher of the old one must not
// mark the new task "Timeout".
TEST_F(CheckinTaskStateTest, WatcherOfAReplacedHandleStops) {
  std::shared_ptr<State> old = table_.StartWithTimeout("accumulate", seconds(10));
  clock_.Settle(1);
  std::shared_ptr<State> fresh = table_.Start("accumulate");
  fresh->Ok();
  EXPECT_EQ(table_.Watching(), 1u);
  clock_.Advance(seconds(10));
  EXPECT_TRUE(table_.AwaitWatching(0, kGuard));
  EXPECT_EQ(fresh->Get(), "OK");
  EXPECT_EQ(TimeoutWarnings("accumulate"), 0);
  old->Ok();  // the old handle still reports (it has not exited)
  EXPECT_EQ(fresh->Get(), "OK");
}

TEST_F(CheckinTaskStateTest, HandleWithoutTimeoutIsNotWatched) {
  std::shared_ptr<State> s = table_.Start("ReceiveMessages");
  EXPECT_EQ(table_.Watching(), 0u);
  clock_.Advance(seconds(3600));
  EXPECT_EQ(s->Get(), "Started");
}

TEST_F(CheckinTaskStateTest, SnapshotCopiesEveryEntryInNameOrder) {
  table_.Start("sender")->Ok();
  table_.Start("accumulate")->Warn("late");
  table_.Update("dispatcher", "Error", "x");
  std::vector<records::AgentTaskStatus> snap = table_.Snapshot();
  ASSERT_EQ(snap.size(), 3u);
  EXPECT_EQ(snap[0].Name, "accumulate");
  EXPECT_EQ(snap[0].Status, "Warn");
  EXPECT_EQ(snap[0].Event, "late");
  EXPECT_EQ(snap[1].Name, "dispatcher");
  EXPECT_EQ(snap[2].Name, "sender");
  EXPECT_EQ(snap[2].Ts, kStartSecond);
}

// Reports, reads and a watcher at once; run under TSan this pins the locking (handle lock
// first, table lock second).
TEST_F(CheckinTaskStateTest, ConcurrentReportsReadsAndWatcher) {
  std::shared_ptr<State> s = table_.StartWithTimeout("dispatcher", seconds(1));
  clock_.Settle(1);
  std::thread reporter([&] {
    for (int i = 0; i < 200; ++i) {
      if (i % 2 == 0) {
        s->Ok();
      } else {
        s->Warn("w");
      }
    }
  });
  std::thread reader([&] {
    for (int i = 0; i < 200; ++i) {
      (void)table_.Snapshot();
      (void)s->Get();
    }
  });
  for (int i = 0; i < 50; ++i) clock_.Advance(std::chrono::milliseconds(500));
  reporter.join();
  reader.join();
  s->Exit();  // the table ends the watcher when it goes
  const std::string word = s->Get();
  EXPECT_TRUE(word == "ExitedOK" || word == "ExitedWarn" || word == "Exited") << word;
}

TEST(CheckinTaskStateProcessTest, ProcessWideTable) {
  std::shared_ptr<State> s = Start("process-wide-test");
  s->Warn("w");
  Update("process-wide-other", "OK", "");
  bool seen = false;
  for (const records::AgentTaskStatus& e : Snapshot()) {
    if (e.Name == "process-wide-test") {
      seen = true;
      EXPECT_EQ(e.Status, "Warn");
    }
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(Tasks().GetState("process-wide-other"), "OK");
  s->Exit();
  EXPECT_EQ(s->Get(), "ExitedWarn");
}

}  // namespace
}  // namespace hv::agent::checkin
