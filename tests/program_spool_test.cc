// hv-aggregator through an API outage longer than its backlog, with no archive: the minutes
// that leave the backlog go to the spool beside the state file, the backlog goes there too
// when the agent stops during the outage, and once the API takes uploads again every minute
// arrives exactly once. After kill -9 only the minutes not yet spooled are lost. A spool past
// spool-max-bytes keeps the newest minutes.
//
// The minute is shortened to a few seconds with the program's test-only environment setting.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/gzip.h"
#include "program_agent.h"

namespace hv::program_test::spool_test {
namespace {

constexpr int kMinuteSeconds = 3;
const std::string kMinuteEnv = "__HV_TEST_MINUTE_SECONDS=" + std::to_string(kMinuteSeconds);
constexpr char kCounter[] = "sp.hits";
constexpr char kRefuse[] = "/metrics/series=503";

// Points of the test's counter: second -> one value per upload that carried it.
using Points = std::map<uint32_t, std::vector<double>>;

// The counter's points of every upload the sink accepted.
Points Accepted(const ApiSink& sink, uint64_t host) {
  Points out;
  for (const auto& r : sink.Records()) {
    if (r.at("path").as_string() != "/api/v2/metrics/series") continue;
    if (r.at("status").to_number<int64_t>() != 200) continue;
    const std::string body(r.at("body").as_string());
    AddCounterPoints(boost::json::parse(body.empty() ? "[]" : body), host, kCounter, &out);
  }
  return out;
}

double Sum(const Points& points) {
  double total = 0;
  for (const auto& [second, values] : points) {
    for (double v : values) total += v;
  }
  return total;
}

// The spool's batch files (not the ones moved aside), name order.
std::vector<std::string> SpoolFiles(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".json.gz")) out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The counter's points held in the spool files.
Points Spooled(const std::string& dir, uint64_t host) {
  Points out;
  for (const std::string& f : SpoolFiles(dir)) {
    auto json = base::Gunzip(test_support::ReadFile(f), 64 << 20);
    if (json.ok()) AddCounterPoints(boost::json::parse(*json), host, kCounter, &out);
  }
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Waits until the agent's log holds `n` lines with `what`.
::testing::AssertionResult WaitForLines(const AgentUnderTest& a, const std::string& what, size_t n,
                                        std::chrono::seconds limit) {
  return test_support::WaitFor([&] { return Count(a.Stderr(), what) >= n; }, limit,
                               std::to_string(n) + " log lines with \"" + what + "\"");
}

// An outage of the API longer than the backlog, the counter fed throughout; returns the
// number of increments sent. With `kill`, the agent is killed (SIGKILL) while the counter is
// still fed; otherwise the feed stops first and two more minutes close, so every increment
// sits in a closed minute (spooled or in the backlog).
int RunOutage(AgentUnderTest& a, const std::vector<std::string>& extra, bool kill = false) {
  EXPECT_TRUE(a.StartSink({"--status", kRefuse}));
  EXPECT_TRUE(a.Start(extra, {kMinuteEnv}));
  CounterFeed feed(a, kCounter);
  // Two minutes pushed out of the backlog of two: the outage outlasts the backlog.
  EXPECT_TRUE(WaitForLines(a, "queuePending: sample spooled (", 2, std::chrono::seconds(40)))
      << a.Stderr();
  if (kill) {
    a.agent->Signal(SIGKILL);
    EXPECT_TRUE(a.agent->Wait(std::chrono::seconds(10)).has_value());
    return feed.Stop();
  }
  const int sent = feed.Stop();
  // Two more minutes close after the last increment, so every increment is in a closed one
  // (a stop hands every closed minute to the dispatcher before its backlog is flushed).
  const size_t flushed = Count(a.Stderr(), "flushing observations at timestamp");
  EXPECT_TRUE(
      WaitForLines(a, "flushing observations at timestamp", flushed + 2, std::chrono::seconds(20)))
      << a.Stderr();
  return sent;
}

// Starts the agent again against an API that takes every upload and waits until `want`
// increments have arrived.
Points Recover(AgentUnderTest& a, double want) {
  EXPECT_TRUE(a.StartSink());
  EXPECT_TRUE(a.Start({"-backlog=2"}, {kMinuteEnv}));
  Points accepted;
  EXPECT_TRUE(test_support::WaitFor(
      [&] {
        accepted = Accepted(*a.sink, a.host_id);
        return Sum(accepted) >= want;
      },
      std::chrono::seconds(40), "the spooled minutes arrive at the API"))
      << "arrived " << Sum(accepted) << " of " << want << "\n"
      << a.Stderr();
  return accepted;
}

void ExpectEachSecondOnce(const Points& accepted) {
  for (const auto& [second, values] : accepted) {
    EXPECT_EQ(values.size(), 1u) << "second " << second << " uploaded more than once";
  }
}

void StopCleanly(AgentUnderTest& a) {
  a.agent->Signal(SIGTERM);
  std::optional<ExitStatus> status = a.agent->Wait(std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value()) << a.Stderr();
  EXPECT_TRUE(status->exited && status->code == 0) << a.Stderr();
}

TEST(SpoolTest, StopDuringAnOutageThenRestartDeliversEveryMinuteOnce) {
  AgentUnderTest a(6161);
  const std::string spool = a.dir.Path("state/spool");
  const int sent = RunOutage(a, {"-backlog=2"});
  ASSERT_GT(sent, 0);
  const std::string outage_log = a.Stderr();
  // The backlog's own line for a minute leaving it stays, and the spool line follows it.
  EXPECT_NE(outage_log.find("queuePending: discarding oldest sample: upload error: dumpster not "
                            "configured"),
            std::string::npos)
      << outage_log;

  // Stopped in the middle of the outage: the backlog's last upload fails and is kept.
  StopCleanly(a);
  EXPECT_NE(a.Stderr().find("sender: sample kept in spool ("), std::string::npos) << a.Stderr();
  EXPECT_EQ(Sum(Spooled(spool, a.host_id)), sent) << "every increment is in the spool";

  const Points accepted = Recover(a, sent);
  EXPECT_EQ(Sum(accepted), sent);
  ExpectEachSecondOnce(accepted);
  EXPECT_TRUE(test_support::WaitFor([&] { return SpoolFiles(spool).empty(); },
                                    std::chrono::seconds(20), "the uploaded files are removed"))
      << a.Stderr();
  EXPECT_NE(a.Stderr().find("sender: sent spooled sample "), std::string::npos) << a.Stderr();
  StopCleanly(a);
}

// kill -9 between two minutes: what was spooled survives and arrives once; the two minutes
// still in the backlog and the one being accumulated were only in memory and are lost.
TEST(SpoolTest, AfterKillNineOnlyTheMinutesNotSpooledAreLost) {
  AgentUnderTest a(6262);
  const std::string spool = a.dir.Path("state/spool");
  const int sent = RunOutage(a, {"-backlog=2"}, /*kill=*/true);
  ASSERT_GT(sent, 0);

  const Points spooled = Spooled(spool, a.host_id);
  ASSERT_GE(spooled.size(), 2u);
  // Lost: the increments of the newest minutes, those not yet pushed out to the spool: at
  // most the backlog's two minutes and the minute being accumulated (10 increments a second).
  const double lost = sent - Sum(spooled);
  EXPECT_GT(lost, 0);
  EXPECT_LE(lost, 3 * kMinuteSeconds * 10 + 10) << "more than the unspooled minutes were lost";

  const Points accepted = Recover(a, Sum(spooled));
  ExpectEachSecondOnce(accepted);
  EXPECT_EQ(Sum(accepted), Sum(spooled));
  for (const auto& [second, values] : spooled) {
    EXPECT_TRUE(accepted.count(second)) << "spooled second " << second << " never arrived";
  }
  StopCleanly(a);
}

// A spool bound a few minutes wide: the oldest minutes expire with a warning each, the newest
// stay.
TEST(SpoolTest, PastTheSpoolBoundTheOldestMinutesExpire) {
  AgentUnderTest a(6363);
  const std::string spool = a.dir.Path("state/spool");
  ASSERT_TRUE(a.StartSink({"--status", kRefuse}));
  ASSERT_TRUE(a.Start({"-backlog=1", "-spool-max-bytes=600"}, {kMinuteEnv}));
  CounterFeed feed(a, kCounter);
  ASSERT_TRUE(WaitForLines(a, "expired unsent: spool holds", 3, std::chrono::seconds(60)))
      << a.Stderr();
  feed.Stop();
  const std::string log = a.Stderr();
  // Each expiry names its file; the files expired are older than every file kept.
  std::vector<std::string> expired;
  for (size_t at = log.find("spool: sample "); at != std::string::npos;
       at = log.find("spool: sample ", at + 1)) {
    const size_t from = at + 14;
    expired.push_back(log.substr(from, log.find(' ', from) - from));
  }
  ASSERT_GE(expired.size(), 3u);
  EXPECT_NE(log.find("[WARN]"), std::string::npos);
  const std::vector<std::string> kept = SpoolFiles(spool);
  ASSERT_FALSE(kept.empty());
  uint64_t bytes = 0;
  for (const std::string& f : kept) bytes += std::filesystem::file_size(f);
  EXPECT_LE(bytes, 600u);
  for (const std::string& e : expired) {
    EXPECT_FALSE(std::filesystem::exists(e)) << e;
    EXPECT_LT(std::filesystem::path(e).filename().string(),
              std::filesystem::path(kept.front()).filename().string());
  }
  StopCleanly(a);
}

}  // namespace
}  // namespace hv::program_test::spool_test
