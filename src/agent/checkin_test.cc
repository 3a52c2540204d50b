/*
 * Tests Checkin against a fake check-in endpoint and a fake clock: what one Send posts, the log
 * line for each kind of answer, the SendLoop schedule and the two lifecycle events. FakeCheckins
 * records each call and, during it, probes from another thread whether the task table can be
 * locked. The fixture captures log output and runs Setup before each test at the clock's start.
 * Loop runs SendLoop on its own thread, which is closed and joined when the test ends. The loop
 * tests feed one tick at a time, wait until the queue drains and, when a check-in is due, also
 * wait for its DEBUG line.
 */
#include "agent/checkin.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "runtime/robustly.h"
#include "telemetry/ts.h"

namespace hv::agent::checkin {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Every wait of these tests ends by this deadline with a failure, never in a hang.
constexpr seconds kDeadline(10);

constexpr uint32_t kStart = 1577836800;  // the fake clock's start, 2020-01-01 00:00:00 UTC
constexpr char kBuildLine[] =
    "# Built 2026-12-16T17:00:00Z with gcc 12.2.0 at 0123456789abcdef0123456789abcdef01234567";

// Polls every millisecond and returns false once kDeadline has passed, so callers ASSERT on the
// result instead of hanging.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// A check-in endpoint that records what it is given and answers as told. While it runs, it
// checks from another task that the task table can be locked.
class FakeCheckins : public CheckinClient {
 public:
  struct Call {
    uint64_t host;
    std::string agent;
    records::AgentStatus status;
    bool table_free;  // the task table could be locked during the call
  };

  explicit FakeCheckins(TaskTable& table) : table_(table) {}

  api::ApiResult CheckIn(uint64_t host, std::string_view agent,
                         const records::AgentStatus& status) override {
    // GetState needs the table lock; if Send held it during the request, the probe would not
    // finish and wait_for would time out after kDeadline, recording table_free false.
    std::future<void> probe =
        std::async(std::launch::async, [this] { table_.GetState("probe").clear(); });
    const bool free = probe.wait_for(kDeadline) == std::future_status::ready;
    std::lock_guard<std::mutex> l(mu_);
    calls_.push_back(Call{host, std::string(agent), status, free});
    changed_.notify_all();
    // The answer function is called under mu_, so Answer cannot swap it mid-call.
    return answer_();
  }

  void Answer(std::function<api::ApiResult()> answer) {
    std::lock_guard<std::mutex> l(mu_);
    answer_ = std::move(answer);
  }
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> l(mu_);
    return calls_;
  }

 private:
  TaskTable& table_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<Call> calls_;  // guarded by mu_
  // The default answer is a plain 200, which Send counts and logs as OK.
  std::function<api::ApiResult()> answer_ = [] { return Answered(200, "200 OK"); };

 public:
  // Builds a result with a response and no error; tests add an error themselves to mimic the
  // client's handling of statuses above 299.
  static api::ApiResult Answered(int code, std::string status_line) {
    net::HttpResponse r;
    r.status = code;
    r.status_line = std::move(status_line);
    r.proto = "HTTP/1.1";
    api::ApiResult result;
    result.response.emplace(std::move(r));
    return result;
  }
};

// SendLoop on a task of its own; ended (its queue closed) and joined at the latest when the
// test leaves, so that a failed assertion never leaves it running.
class Loop {
 public:
  // The thread captures c and ticks by reference, so both must outlive the Loop; fixture members
  // do.
  Loop(Checkin& c, uint64_t host, runtime::polytick::TickChan& ticks)
      : ticks_(ticks), task_([&c, host, &ticks] { c.SendLoop(host, ticks); }) {}
  ~Loop() { Finish(); }
  void Finish() {
    // Closing the queue makes Recv return empty, which ends SendLoop; the joinable check lets the
    // destructor run again after an explicit Finish.
    ticks_.Close();
    if (task_.joinable()) task_.join();
  }

 private:
  runtime::polytick::TickChan& ticks_;
  std::thread task_;
};

class CheckinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::UseCaptureSink();
    // DEBUG level is needed so that SendLoop's "Go again" lines are captured.
    log::SetLevel(log::kDebug);
    // Setup runs at the fake clock's start, so Started equals kStart in every test.
    checkin_.Setup("hv-aggregator", "1.7.199", kBuildLine, client_);
  }
  // Restores the level raised in SetUp so later tests see INFO.
  void TearDown() override { log::SetLevel(log::kInfo); }

  // The lines that end with `text` (the line's own newline aside) and carry `tag`.
  std::vector<std::string> Lines(std::string_view tag, std::string_view text) {
    std::vector<std::string> out;
    for (std::string line : sink_->Texts()) {
      // Without dropping the newline, ends_with would never match the expected text.
      if (line.ends_with("\n")) line.pop_back();
      if (line.find(tag) != std::string::npos && line.ends_with(text)) out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> DoneLines() {
    std::vector<std::string> out;
    // An empty text matches every DEBUG line, and the find then keeps only SendLoop's scheduling
    // lines.
    for (std::string& line : Lines("[DEBUG]", "")) {
      if (line.find("] \tCheckin done! Go again at ") != std::string::npos) out.push_back(line);
    }
    return out;
  }

  log::CaptureSink* sink_ = nullptr;
  runtime::FakeClock clock_;
  TaskTable table_{clock_};
  // The fake shares table_, so its probe locks the same table Send uses; the members are declared
  // in the order they depend on each other.
  std::shared_ptr<FakeCheckins> client_ = std::make_shared<FakeCheckins>(table_);
  Checkin checkin_{table_, clock_};
};

TEST(ShaFromBuildLineTest, TakesTheWordAfterTheLastSpace) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"abcdef", ""},              // no space
      {" abcdef", ""},             // the only space is the first character
      {"one two three", "three"},  // three words
      {"a b", "b"},                // the last space at index 1
      {"trailing space ", ""},     // nothing after it
      {kBuildLine, "0123456789abcdef0123456789abcdef01234567"},
  };
  for (const auto& [line, sha] : cases) EXPECT_EQ(ShaFromBuildLine(line), sha) << line;
}

TEST_F(CheckinTest, RecordCarriesTheAgentAndEveryTaskEverStarted) {
  std::shared_ptr<State> accumulate = table_.StartWithTimeout("accumulate", seconds(10));
  std::shared_ptr<State> sender = table_.Start("sender");
  std::shared_ptr<State> events = table_.Start("sendEvents");
  accumulate->Ok();
  sender->Warn("queue is filling up");
  events->Exit();
  // Advancing 5 s makes Ts (kStart + 5) differ from Started (kStart).
  clock_.Advance(seconds(5));

  checkin_.Send(42);
  std::vector<FakeCheckins::Call> calls = client_->Calls();
  ASSERT_EQ(calls.size(), 1u);
  const FakeCheckins::Call& c = calls[0];
  EXPECT_EQ(c.host, 42u);
  EXPECT_EQ(c.agent, "hv-aggregator");
  EXPECT_EQ(c.status.Pid, static_cast<int64_t>(getpid()));
  EXPECT_EQ(c.status.Version, "1.7.199");
  EXPECT_EQ(c.status.Started, kStart);
  EXPECT_EQ(c.status.Sha, "0123456789abcdef0123456789abcdef01234567");
  EXPECT_EQ(c.status.Ts, kStart + 5);
  EXPECT_TRUE(c.table_free) << "the table lock was held during the request";

  std::map<std::string, std::pair<std::string, std::string>> tasks;
  for (const records::AgentTaskStatus& t : c.status.Tasks) tasks[t.Name] = {t.Status, t.Event};
  EXPECT_EQ(tasks, (std::map<std::string, std::pair<std::string, std::string>>{
                       {"accumulate", {"OK", ""}},
                       {"sendEvents", {"ExitedOK", ""}},
                       {"sender", {"Warn", "queue is filling up"}}}));
  EXPECT_EQ(Lines("[INFO] pid[", "] checkin OK").size(), 1u);
  // The kept record has the new ts and no tasks.
  EXPECT_EQ(checkin_.Status().Ts, kStart + 5);
  // Each call to Status takes the lock again, and neither shows the posted task entries.
  EXPECT_TRUE(checkin_.Status().Tasks.empty());
  accumulate->Exit();
}

TEST_F(CheckinTest, OutcomeLines) {
  struct Case {
    const char* what;
    std::function<api::ApiResult()> answer;
    const char* tag;
    const char* line;
  };
  // A 204 is accepted by the client but is not 200, so it is logged as a failure at INFO, while
  // errors go to WARN.
  const Case cases[] = {
      {"accepted", [] { return FakeCheckins::Answered(200, "200 OK"); }, "[INFO] pid[",
       "] checkin OK"},
      {"server error",
       [] {
         api::ApiResult r = FakeCheckins::Answered(500, "500 Internal Server Error");
         r.error = base::Error("HTTP Status Code: 500 Internal Server Error");
         return r;
       },
       "[WARN] pid[", "] checkin failed: HTTP Status Code: 500 Internal Server Error"},
      {"another success code", [] { return FakeCheckins::Answered(204, "204 No Content"); },
       "[INFO] pid[", "] checkin failed with http status 204 No Content"},
      {"no answer",
       [] {
         api::ApiResult r;
         r.error = base::Error("dial tcp 127.0.0.1:9: connect: connection refused");
         return r;
       },
       "[WARN] pid[", "] checkin failed: dial tcp 127.0.0.1:9: connect: connection refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink_->Clear();
    client_->Answer(c.answer);
    checkin_.Send(7);
    std::vector<std::string> all = sink_->Texts();
    // Every Send writes exactly one log line, whatever the outcome.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(Lines(c.tag, c.line).size(), 1u) << all[0];
  }
}

// Ticks every second from a second that is not on a minute: the first tick checks in, then each
// minute once, at the second the host's identifier picks for that minute.
TEST_F(CheckinTest, LoopChecksInAtFirstTickThenOncePerMinuteAtTheHostsSecond) {
  const uint64_t host = 0x1234567800000abcULL;
  // Only the low word of host reaches the schedule, matching what SendLoop does.
  const uint32_t salt = static_cast<uint32_t>(host);
  // The first tick is 17 s into a minute and checks in at once; last stops halfway through the
  // fifth minute, so a picked second after it is left out of want.
  const uint32_t first = kStart + 17;
  const uint32_t last = kStart + 4 * 60 + 30;
  std::vector<uint32_t> want = {first};
  for (uint32_t minute = kStart + 60; minute <= last; minute += 60) {
    uint32_t s = telemetry::Ts(minute).RandomlyWithin(telemetry::Ts(60), salt).Seconds();
    if (s <= last) want.push_back(s);
  }

  runtime::polytick::TickChan ticks(1);
  Loop loop(checkin_, host, ticks);
  for (uint32_t s = first; s <= last; ++s) {
    // Ticks fall 3 ms past each whole second, and the clock is set first so Send's Ts equals s.
    const auto t = std::chrono::system_clock::time_point(seconds(s)) + milliseconds(3);
    clock_.Set(t);
    const size_t before = client_->Calls().size();
    const size_t done_before = DoneLines().size();
    const bool due = std::find(want.begin(), want.end(), s) != want.end();
    ASSERT_TRUE(ticks.Send(t));
    // A drained queue shows only that the loop has received the tick; skipped ticks compare their
    // own time, so moving the clock on before they are handled does no harm.
    ASSERT_TRUE(Eventually([&] { return ticks.Len() == 0; }));
    if (due) {
      // Handled once its DEBUG line is written; the clock stays until then.
      ASSERT_TRUE(Eventually([&] {
        return DoneLines().size() > done_before && client_->Calls().size() == before + 1;
      })) << "no check-in at "
          << s;
    }
  }
  loop.Finish();

  std::vector<uint32_t> got;
  for (const FakeCheckins::Call& c : client_->Calls()) got.push_back(c.status.Ts);
  EXPECT_EQ(got, want);
  std::vector<std::string> debug = DoneLines();
  ASSERT_FALSE(debug.empty());
  // After the first check-in, the loop should schedule the host's second in the following minute,
  // which is want[1].
  const std::string next =
      runtime::FormatLocalTime(std::chrono::system_clock::time_point(seconds(want[1])));
  EXPECT_TRUE(debug[0].ends_with("] \tCheckin done! Go again at " + next)) << debug[0];
  // Only the length of the local-time format is checked, not its zone.
  EXPECT_EQ(next.size(), std::string("2020-01-01 00:01:23 +0000 UTC").size()) << next;
}

// A host whose second is the first of a minute checks in on it once, not again a second later.
TEST_F(CheckinTest, LoopChecksInOncePerMinuteWhenTheHostsSecondIsTheMinutesFirst) {
  const uint32_t minute = kStart + 120;
  uint64_t host = 1;
  // Searches for the smallest host whose salt picks offset zero within the minute at kStart + 120.
  while (telemetry::Ts(minute).RandomlyWithin(telemetry::Ts(60), static_cast<uint32_t>(host)) !=
         telemetry::Ts(minute)) {
    ASSERT_LT(++host, 100000u) << "no host picks the first second";
  }

  runtime::polytick::TickChan ticks(1);
  Loop loop(checkin_, host, ticks);
  // Trace: minute - 1 checks in and schedules minute; minute checks in, Ceil gives minute itself,
  // so next moves a minute on; minute + 1 and minute + 2 are skipped.
  for (uint32_t s : {minute - 1, minute, minute + 1, minute + 2}) {
    clock_.Set(std::chrono::system_clock::time_point(seconds(s)));
    const size_t before = DoneLines().size();
    ASSERT_TRUE(ticks.Send(clock_.Now()));
    ASSERT_TRUE(Eventually([&] { return ticks.Len() == 0; }));
    // Only ticks that check in write a DEBUG line, so the others are not waited for.
    if (s <= minute) {
      ASSERT_TRUE(Eventually([&] { return DoneLines().size() > before; }));
    }
  }
  loop.Finish();
  std::vector<uint32_t> got;
  for (const FakeCheckins::Call& c : client_->Calls()) got.push_back(c.status.Ts);
  EXPECT_EQ(got, (std::vector<uint32_t>{minute - 1, minute}));
}

// An events service that records every event and answers as told.
class FakeEvents : public events::EventClient {
 public:
  api::ApiResult Create(const records::Event& event) override {
    std::lock_guard<std::mutex> l(mu_);
    sent_.push_back(event);
    api::ApiResult r;
    // Events are recorded even when failing; the failure only sets the result's error.
    if (fail_) r.error = base::Error("HTTP Status Code: 503 Service Unavailable");
    return r;
  }
  std::vector<records::Event> Sent() {
    std::lock_guard<std::mutex> l(mu_);
    return sent_;
  }
  void Fail() {
    std::lock_guard<std::mutex> l(mu_);
    fail_ = true;
  }

 private:
  std::mutex mu_;
  std::vector<records::Event> sent_;  // guarded by mu_
  bool fail_ = false;                 // guarded by mu_
};

TEST_F(CheckinTest, LifecycleEvents) {
  FakeEvents api;
  // The fake clock is passed so both events start at kStart.
  SendStartupEvent(api, 42, "hv-aggregator", "1.7.199", clock_);
  SendShutdownEvent(api, 42, "hv-aggregator stopped: signal received (interrupt)", clock_);
  std::vector<records::Event> sent = api.Sent();
  ASSERT_EQ(sent.size(), 2u);
  const std::pair<const char*, const char*> want[] = {
      {"Agent Startup", "hv-aggregator starting version 1.7.199"},
      {"Agent Shutdown", "hv-aggregator stopped: signal received (interrupt)"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i].Type, want[i].first);
    EXPECT_EQ(sent[i].Message, want[i].second);
    EXPECT_EQ(sent[i].Level, "info");
    EXPECT_EQ(sent[i].Host, 42u);
    EXPECT_EQ(sent[i].Start, kStart);
    EXPECT_EQ(sent[i].UUID.size(), 32u);
    EXPECT_EQ(sent[i].UUID.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(sent[i].Category.empty() && sent[i].Metric.empty() && sent[i].Meta.empty() &&
                sent[i].Action.empty() && sent[i].Duration == 0 && sent[i].Score == 0 &&
                sent[i].Digest == 0 && sent[i].Alert == 0 && !sent[i].Internal);
  }
  EXPECT_NE(sent[0].UUID, sent[1].UUID);
  EXPECT_EQ(Lines("[INFO] pid[", "] sent agent startup event to API").size(), 1u);
  EXPECT_EQ(Lines("[INFO] pid[", "] sending shutdown event").size(), 1u);
  // Exactly two lines: a successful shutdown event logs nothing beyond "sending shutdown event".
  EXPECT_EQ(sink_->Texts().size(), 2u);

  sink_->Clear();
  api.Fail();
  SendStartupEvent(api, 42, "hv-aggregator", "1.7.199", clock_);
  SendShutdownEvent(api, 42, "bye", clock_);
  std::vector<std::string> lines = sink_->Texts();
  // On failure there are three lines: the startup failure, then "sending shutdown event" and the
  // shutdown failure.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Lines("[INFO] pid[", "] could not send agent startup event to API").size(), 1u);
  EXPECT_EQ(Lines("[INFO] pid[", "] sending shutdown event").size(), 1u);
  EXPECT_EQ(Lines("[INFO] pid[",
                  "] could not send shutdown event: HTTP Status Code: 503 Service Unavailable")
                .size(),
            1u);
}

}  // namespace
}  // namespace hv::agent::checkin
