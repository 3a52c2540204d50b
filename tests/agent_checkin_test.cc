// Check-ins, the lifecycle events and the event task against the real hv-api-sink program: what
// the sink records of each request, and the log lines the agent writes for each outcome.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/checkin.h"
#include "agent/events.h"
#include "agent/task_state.h"
#include "api/client.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "runtime/polytick.h"
#include "support/peers.h"
#include "support/ports.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "telemetry/ts.h"

namespace hv::agent::checkin {
namespace {

namespace json = boost::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::kDefaultDeadline;
using test_support::WaitFor;

// The same token goes to the sink and to the client, and the check-in test expects the sink to
// record the request's auth as "ok".
constexpr char kToken[] = "tok-agent-checkin";
// The check-in body's sha is expected to equal the last field of this line.
constexpr char kBuildLine[] =
    "# Built 2026-12-16T17:00:00Z with gcc 12.2.0 at 89abcdef0123456789abcdef0123456789abcdef";
// The host appears in the check-in path, and it is the salt that picks each minute's check-in
// second in the loop test.
constexpr uint64_t kHost = 4242;
constexpr char kCheckinPath[] = "/api/v2/hosts/4242/agents/hv-aggregator/checkin";

// boost::json's as_string throws when the value is not a string, so a record of the wrong shape
// fails the test with an exception.
std::string Str(const json::value& v) { return std::string(v.as_string()); }

class AgentSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = log::UseCaptureSink();
    // Debug level is required because DoneLines counts the DEBUG line written for each handled
    // check-in.
    log::SetLevel(log::kDebug);
  }
  // The level is set back to kInfo so that debug lines do not reach tests run later in the
  // process.
  void TearDown() override { log::SetLevel(log::kInfo); }

  // Starts a sink over HTTP with `args` and a client for it.
  void StartSink(std::vector<std::string> args = {}) {
    sink_ = std::make_unique<test_support::ApiSink>(
        test_support::ApiSinkOptions{.dir = dir_.path(), .token = kToken, .args = std::move(args)});
    // A failed ASSERT here returns only from StartSink, which leaves client_ empty for the caller.
    ASSERT_TRUE(sink_->Ready());
    client_ =
        std::make_shared<api::Client>(kToken, api::ClientOptions{sink_->BaseUri(), seconds(20)});
  }

  // The records of requests to `path`, in arrival order.
  std::vector<json::object> RecordsOf(std::string_view path) {
    std::vector<json::object> out;
    for (json::object& r : sink_->Records()) {
      // Paths are compared whole, so callers pass the full path, such as kCheckinPath.
      if (Str(r.at("path")) == path) out.push_back(std::move(r));
    }
    return out;
  }

  // The log lines that carry `tag` and end with `text`.
  size_t LogLines(std::string_view tag, std::string_view text) {
    size_t n = 0;
    for (std::string line : log_->Texts()) {
      // The trailing newline is stripped so that ends_with can match the text the agent logged.
      if (line.ends_with("\n")) line.pop_back();
      if (line.find(tag) != std::string::npos && line.ends_with(text)) ++n;
    }
    return n;
  }

  size_t DoneLines() {
    size_t n = 0;
    for (const std::string& line : log_->Texts()) {
      // The sum adds one for each matching line, and only DEBUG lines carrying the check-in marker
      // count.
      n += line.find("[DEBUG]") != std::string::npos &&
           line.find("] \tCheckin done! Go again at ") != std::string::npos;
    }
    return n;
  }

  log::CaptureSink* log_ = nullptr;
  test_support::TempDir dir_{"hv-agent-sink-test"};
  std::unique_ptr<test_support::ApiSink> sink_;
  std::shared_ptr<api::Client> client_;
};

TEST_F(AgentSinkTest, CheckinBodyCarriesTheAgentAndEveryTaskEverStarted) {
  StartSink();
  // Three tasks are left in three different states, and all of them must appear in the body, even
  // the one that has exited.
  std::shared_ptr<State> accumulate = Start("accumulate");
  std::shared_ptr<State> sender = Start("sender");
  std::shared_ptr<State> receive = Start("ReceiveMessages");
  accumulate->Ok();
  sender->Warn("dispatch queue full");
  receive->Exit();
  // Wall-clock seconds taken before and after the check-in bound the body's "started" and "ts"
  // values.
  const uint32_t before = telemetry::Ts::Now().Seconds();
  checkin::Setup("hv-aggregator", "1.7.199", kBuildLine, client_);
  Send(kHost);
  const uint32_t after = telemetry::Ts::Now().Seconds();

  std::vector<json::object> recs = RecordsOf(kCheckinPath);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(Str(recs[0].at("method")), "POST");
  EXPECT_EQ(Str(recs[0].at("auth")), "ok");
  const json::object body = json::parse(Str(recs[0].at("body"))).as_object();
  std::vector<std::string> keys;
  for (const auto& kv : body) keys.emplace_back(kv.key());
  // Key order is compared, so the body must be serialized in exactly this order.
  EXPECT_EQ(keys, (std::vector<std::string>{"pid", "version", "started", "sha", "ts", "tasks"}));
  EXPECT_EQ(body.at("pid").as_int64(), getpid());
  EXPECT_EQ(Str(body.at("version")), "1.7.199");
  EXPECT_EQ(Str(body.at("sha")), "89abcdef0123456789abcdef0123456789abcdef");
  const int64_t started = body.at("started").to_number<int64_t>();
  const int64_t ts = body.at("ts").to_number<int64_t>();
  EXPECT_GE(started, before);
  EXPECT_LE(started, ts);
  EXPECT_LE(ts, after);

  std::map<std::string, std::pair<std::string, std::string>> tasks;
  for (const json::value& t : body.at("tasks").as_array()) {
    const json::object& o = t.as_object();
    EXPECT_LE(o.at("ts").to_number<int64_t>(), after);
    tasks[Str(o.at("name"))] = {Str(o.at("status")), Str(o.at("event"))};
  }
  // Tasks are collected into a map keyed by name, so the order of the tasks array does not matter.
  // Only the Warn task carries event text.
  EXPECT_EQ(tasks, (std::map<std::string, std::pair<std::string, std::string>>{
                       {"ReceiveMessages", {"ExitedOK", ""}},
                       {"accumulate", {"OK", ""}},
                       {"sender", {"Warn", "dispatch queue full"}}}));
  EXPECT_EQ(LogLines("[INFO] pid[", "] checkin OK"), 1u);
}

TEST_F(AgentSinkTest, CheckinAnsweredWithAServerErrorLogsTheClientsError) {
  // The sink answers 500 to check-ins for any host and agent, and it still records the requests.
  StartSink({"--status", "/hosts/*/agents/*/checkin=500"});
  checkin::Setup("hv-aggregator", "1.7.199", kBuildLine, client_);
  Send(kHost);
  ASSERT_EQ(RecordsOf(kCheckinPath).size(), 1u);
  EXPECT_EQ(
      LogLines("[WARN] pid[", "] checkin failed: HTTP Status Code: 500 Internal Server Error"), 1u);
  // The failure is logged only at WARN, and no success line appears.
  EXPECT_EQ(LogLines("[INFO]", "Internal Server Error"), 0u);
  EXPECT_EQ(LogLines("checkin", "checkin OK"), 0u);
}

TEST_F(AgentSinkTest, CheckinThatReachesNoServerLogsAWarning) {
  // The client points at a port from FreeLoopbackPort with no sink behind it, so the request
  // cannot reach a server.
  const int port = test_support::FreeLoopbackPort();
  ASSERT_GT(port, 0);
  checkin::Setup("hv-aggregator", "1.7.199", kBuildLine,
                 std::make_shared<api::Client>(
                     kToken, api::ClientOptions{"http://127.0.0.1:" + std::to_string(port) + "/api",
                                                seconds(20)}));
  Send(kHost);
  std::vector<std::string> lines = log_->Texts();
  // The warning is the only log line; neither a success line nor a debug line is written.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[WARN] pid["), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("] checkin failed: "), std::string::npos) << lines[0];
}

// Ticks every second on a fake clock from 17 s past a minute: one check-in at the first tick,
// then one in each minute, at the second the host picks for it.
TEST_F(AgentSinkTest, LoopChecksInAtFirstTickThenOncePerMinute) {
  StartSink();
  runtime::FakeClock clock;
  TaskTable table(clock);
  Checkin checkin(table, clock);
  checkin.Setup("hv-aggregator", "1.7.199", kBuildLine,
                std::make_shared<ApiCheckinClient>(client_));

  // Seconds come from the fake clock, so the test decides every time the loop sees.
  const uint32_t t0 = telemetry::Ts::FromTime(clock.Now()).Seconds() + 17;
  const uint32_t last = t0 + 3 * 60;
  std::vector<int64_t> want = {t0};
  // Each minute boundary from Ceil(t0) onward gets the second that the host salt picks within that
  // minute, and picks past last are dropped. For example, t0 617 gives last 797 and minutes 660,
  // 720 and 780; the pick for 780 falls in 780..839 and is kept only if it is at most 797.
  for (uint32_t m = telemetry::Ts(t0).Ceil(telemetry::Ts(60)).Seconds(); m <= last; m += 60) {
    const uint32_t s =
        telemetry::Ts(m).RandomlyWithin(telemetry::Ts(60), static_cast<uint32_t>(kHost)).Seconds();
    if (s <= last) want.push_back(s);
  }

  // The channel has one slot, and with the wait below, the loop receives each second exactly once.
  runtime::polytick::TickChan ticks(1);
  std::thread loop([&] { checkin.SendLoop(kHost, ticks); });
  for (uint32_t s = t0; s <= last; ++s) {
    const auto t = std::chrono::system_clock::time_point(seconds(s));
    clock.Set(t);
    const size_t before = RecordsOf(kCheckinPath).size();
    const size_t lines = DoneLines();
    const bool due = std::find(want.begin(), want.end(), s) != want.end();
    if (!ticks.Send(t)) break;
    // Waiting until the tick is taken stops the next clock.Set from changing the time before the
    // loop reads it.
    if (!WaitFor([&] { return ticks.Len() == 0; }, kDefaultDeadline, "the loop took the tick")) {
      ADD_FAILURE() << "tick at " << s;
      break;
    }
    // A check-in is handled once its DEBUG line with the next time is written; the clock stays
    // until then.
    if (due &&
        !WaitFor([&] { return DoneLines() > lines; }, kDefaultDeadline, "the check-in was made")) {
      ADD_FAILURE() << "no check-in at " << s << " (" << before << " so far)";
      break;
    }
  }
  // Closing the channel ends SendLoop, which lets join return.
  ticks.Close();
  loop.join();

  std::vector<int64_t> got;
  for (const json::object& r : RecordsOf(kCheckinPath)) {
    got.push_back(json::parse(Str(r.at("body"))).as_object().at("ts").to_number<int64_t>());
  }
  // The recorded ts values must equal want in order, so an extra, missing or mistimed check-in
  // fails the test.
  EXPECT_EQ(got, want);
}

TEST_F(AgentSinkTest, LifecycleEventsReachTheEventsEndpoint) {
  StartSink();
  const uint32_t before = telemetry::Ts::Now().Seconds();
  // Records are read right after these calls return, so each request must have finished by then.
  SendStartupEvent(*client_, kHost, "hv-aggregator", "1.7.199");
  SendShutdownEvent(*client_, kHost, "hv-aggregator stopped: signal received (interrupt)");

  std::vector<json::object> recs = RecordsOf("/api/v2/events");
  ASSERT_EQ(recs.size(), 2u);
  const std::pair<const char*, const char*> want[] = {
      {"Agent Startup", "hv-aggregator starting version 1.7.199"},
      {"Agent Shutdown", "hv-aggregator stopped: signal received (interrupt)"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const json::object e = json::parse(Str(recs[i].at("body"))).as_object();
    std::vector<std::string> keys;
    for (const auto& kv : e) keys.emplace_back(kv.key());
    // The event body's keys are compared in serialized order.
    EXPECT_EQ(keys, (std::vector<std::string>{"start", "uuid", "host", "type", "metric", "duration",
                                              "level", "score", "digest", "message", "meta"}));
    EXPECT_EQ(Str(e.at("type")), want[i].first);
    EXPECT_EQ(Str(e.at("message")), want[i].second);
    EXPECT_EQ(Str(e.at("level")), "info");
    EXPECT_EQ(e.at("host").to_number<int64_t>(), static_cast<int64_t>(kHost));
    EXPECT_GE(e.at("start").to_number<int64_t>(), before);
    // Only the uuid's length is checked, because its value differs on each call.
    EXPECT_EQ(Str(e.at("uuid")).size(), 32u);
  }
  EXPECT_EQ(LogLines("[INFO] pid[", "] sent agent startup event to API"), 1u);
  EXPECT_EQ(LogLines("[INFO] pid[", "] sending shutdown event"), 1u);
  // There are no other log lines: the two INFO lines above are everything these calls write.
  EXPECT_EQ(log_->Texts().size(), 2u);
}

TEST_F(AgentSinkTest, RefusedLifecycleEventsAreLogged) {
  // The sink answers 503 on the events path, and both requests are still recorded.
  StartSink({"--status", "/events=503"});
  SendStartupEvent(*client_, kHost, "hv-aggregator", "1.7.199");
  SendShutdownEvent(*client_, kHost, "bye");
  EXPECT_EQ(RecordsOf("/api/v2/events").size(), 2u);
  // Unlike the shutdown line below, the startup failure line ends without the HTTP status.
  EXPECT_EQ(LogLines("[INFO] pid[", "] could not send agent startup event to API"), 1u);
  EXPECT_EQ(LogLines("[INFO] pid[",
                     "] could not send shutdown event: HTTP Status Code: 503 Service Unavailable"),
            1u);
}

// The event task as the program starts it: a burst of connectivity events reaches the API
// once, at the shared ticker's next second.
TEST_F(AgentSinkTest, EventTaskSendsAConnectivityBurstOnce) {
  StartSink();
  // This ticker fires every second, and the event task subscribes to it under kEventTaskName.
  std::unique_ptr<runtime::polytick::Ticker> ticker =
      runtime::polytick::New(seconds(1), seconds(1));
  events::EventChan queue(events::kEventsQueueCapacity);
  std::thread task([&] { events::RunEventTask(*client_, queue, *ticker); });
  // Events are queued only after the task has subscribed, so the burst is handled on a tick the
  // task sees.
  ASSERT_TRUE(WaitFor([&] { return ticker->IsSubscribed(events::kEventTaskName); },
                      kDefaultDeadline, "the event task subscribed"));
  // Five connectivity events are queued that differ only in UUID.
  for (int i = 1; i <= 5; ++i) {
    records::Event e;
    e.Type = events::kConnectivityEvent;
    e.UUID = "burst" + std::to_string(i);
    e.Level = "warn";
    ASSERT_TRUE(queue.Send(std::move(e)));
  }
  ASSERT_TRUE(WaitFor([&] { return RecordsOf("/api/v2/events").size() >= 1; }, kDefaultDeadline,
                      "the connectivity event was sent"));
  // Closing the queue ends RunEventTask; the ticker is stopped only after the task thread has
  // joined.
  queue.Close();
  task.join();
  ticker->Stop();
  EXPECT_TRUE(ticker->FinishCh().WaitFor(kDefaultDeadline));

  std::vector<json::object> recs = RecordsOf("/api/v2/events");
  // The five queued events produced only one request.
  ASSERT_EQ(recs.size(), 1u);
  const json::object e = json::parse(Str(recs[0].at("body"))).as_object();
  EXPECT_EQ(Str(e.at("type")), events::kConnectivityEvent);
  // There is likewise one log line for the whole burst.
  EXPECT_EQ(LogLines("[INFO] pid[", " (Intermittent Connectivity to Datacenter!)"), 1u);
  // After the queue was closed, the shared task table shows the event task as exited normally.
  EXPECT_EQ(Tasks().GetState(events::kEventTaskName), kExitedOk);
}

}  // namespace
}  // namespace hv::agent::checkin
