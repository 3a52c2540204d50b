// hv-aggregator against an API that answers 503 for a while: a failed upload comes back at the
// following send ticks, every minute kept in the backlog reaches the API once it recovers, and
// with more failed minutes than the backlog holds the oldest goes to the S3 archive (s3rver).
//
// The minute is shortened to a few seconds with the program's test-only environment setting,
// so several upload intervals pass within a short test.

#include <gtest/gtest.h>

#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "amz/s3.h"
#include "archive/dumpster.h"
#include "program_agent.h"
#include "records/json_writer.h"
#include "records/records.h"

namespace hv::program_test::backlog_test {
namespace {

constexpr int kMinuteSeconds = 4;
const std::string kMinuteEnv = "__HV_TEST_MINUTE_SECONDS=" + std::to_string(kMinuteSeconds);
constexpr char kCounter[] = "bl.hits";

// One metrics upload as the sink recorded it.
struct Upload {
  int64_t time_ms;
  int status;
  std::string body;  // the batch's JSON (gunzipped by the sink)
};

std::vector<Upload> Uploads(const ApiSink& sink) {
  std::vector<Upload> out;
  for (const auto& r : sink.Records()) {
    if (r.at("path").as_string() != "/api/v2/metrics/series") continue;
    out.push_back({r.at("time_ms").to_number<int64_t>(),
                   static_cast<int>(r.at("status").to_number<int64_t>()),
                   std::string(r.at("body").as_string())});
  }
  return out;
}

boost::json::value ParseBody(const std::string& body) {
  return boost::json::parse(body.empty() ? "[]" : body);
}

// Waits until the sink has refused `failures` uploads and accepted one more.
::testing::AssertionResult WaitForRecovery(const AgentUnderTest& a, int failures) {
  return test_support::WaitFor(
      [&] {
        int failed = 0, ok = 0;
        for (const Upload& u : Uploads(*a.sink)) (u.status == 503 ? failed : ok) += 1;
        return failed == failures && ok >= 1;
      },
      std::chrono::seconds(60), "the refused uploads and one accepted after them");
}

double Sum(const std::map<uint32_t, std::vector<double>>& points) {
  double total = 0;
  for (const auto& [second, values] : points) {
    for (double v : values) total += v;
  }
  return total;
}

TEST(BacklogTest, FailedUploadsAreRetriedAtFollowingTicksAndNoneIsLost) {
  AgentUnderTest a(5151);
  // Three failed uploads fit a backlog of three minutes (a failed batch and the minute closed
  // after it, twice).
  ASSERT_TRUE(a.StartSink({"--status-first", "/metrics/series=503,3"}));
  ASSERT_TRUE(a.Start({"-backlog=3"}, {kMinuteEnv}));

  CounterFeed feed(a, kCounter);
  ASSERT_TRUE(WaitForRecovery(a, 3)) << a.Stderr();
  const int sent = feed.Stop();
  ASSERT_GT(sent, 0);

  // Every increment reaches the API once the minutes holding them have been uploaded.
  std::map<uint32_t, std::vector<double>> accepted;
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        accepted.clear();
        for (const Upload& u : Uploads(*a.sink)) {
          if (u.status == 200) AddCounterPoints(ParseBody(u.body), a.host_id, kCounter, &accepted);
        }
        return Sum(accepted) >= sent;
      },
      std::chrono::seconds(30), "every increment sent arrives at the API"))
      << "arrived " << Sum(accepted) << " of " << sent << "\n"
      << a.Stderr();
  EXPECT_EQ(Sum(accepted), sent);
  for (const auto& [second, values] : accepted) {
    EXPECT_EQ(values.size(), 1u) << "second " << second << " uploaded more than once";
  }

  // Each failed batch went again, unchanged, at a later send tick (not at once) and was taken.
  const std::vector<Upload> uploads = Uploads(*a.sink);
  int failures = 0;
  for (size_t i = 0; i < uploads.size(); ++i) {
    if (uploads[i].status != 503) continue;
    ++failures;
    size_t next = i + 1;
    while (next < uploads.size() && uploads[next].body != uploads[i].body) ++next;
    ASSERT_LT(next, uploads.size()) << "a failed batch was never sent again: " << uploads[i].body;
    const int64_t gap_ms = uploads[next].time_ms - uploads[i].time_ms;
    // The sender never waits between attempts: a retry within half a second would be its own,
    // not one at a later send tick.
    EXPECT_GE(gap_ms, 500) << "retried at once instead of at a later send tick";
    EXPECT_LE(gap_ms, 3 * kMinuteSeconds * 1000 + 1500) << "retried later than expected";
  }
  EXPECT_EQ(failures, 3);
  const std::string log = a.Stderr();
  EXPECT_NE(log.find("will retry"), std::string::npos) << log;
  EXPECT_EQ(log.find("sample archived"), std::string::npos) << log;
  EXPECT_EQ(log.find("discarding oldest sample"), std::string::npos) << log;

  a.agent->Signal(SIGTERM);
  std::optional<ExitStatus> status = a.agent->Wait(std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value()) << a.Stderr();
  EXPECT_TRUE(status->exited && status->code == 0) << a.Stderr();
}

constexpr char kBucket[] = "hv-archive";
constexpr char kKey[] = "S3RVER";
constexpr char kSecret[] = "S3RVER-dump-secret";

// A batch's JSON the way the sink records an upload.
boost::json::value BatchJson(const std::vector<records::HostMetrics>& batch) {
  records::JsonWriter w;
  w.BeginArray();
  for (const records::HostMetrics& hm : batch) records::WriteJson(w, hm);
  w.EndArray();
  return boost::json::parse(w.Take());
}

TEST(BacklogTest, PastTheBacklogTheOldestMinuteIsArchivedToS3) {
  AgentUnderTest a(5252);
  std::filesystem::create_directories(a.dir.Path("s3"));
  test_support::S3rver s3({.modules = HV_NPM_MODULES, .dir = a.dir.Path("s3")});
  ASSERT_TRUE(s3.Ready()) << "s3rver did not start (run scripts/install-deps.sh)";
  const std::string endpoint = "http://" + s3.Address();
  amz::Region region = amz::USEast();
  region.S3Endpoint = endpoint;
  ASSERT_FALSE(
      amz::S3(amz::Auth{kKey, kSecret}, region).GetBucket(kBucket).PutBucket(amz::kPrivate));
  // Three failed uploads with a backlog of one minute: a failed minute is pushed out of the
  // backlog by the minute that closes before its retry (most of them: a send second that falls
  // on the first second of an interval is followed by a second send tick in that interval).
  ASSERT_TRUE(a.StartSink({"--status-first", "/metrics/series=503,3"}));
  ASSERT_TRUE(a.Start(
      {"-backlog=1", std::string("-dump-bucket=") + kBucket, std::string("-dump-key=") + kKey,
       std::string("-dump-secret=") + kSecret, "-dump-endpoint=" + endpoint},
      {kMinuteEnv}));

  CounterFeed feed(a, kCounter);
  ASSERT_TRUE(WaitForRecovery(a, 3)) << a.Stderr();
  const int sent = feed.Stop();

  // Every increment ends up at the API or in the bucket.
  archive::S3Dumpster bucket = archive::S3Dumpster::New(kBucket, kKey, kSecret, endpoint);
  std::vector<archive::S3DumpsterEntry> objects;
  std::map<uint32_t, std::vector<double>> accepted, kept;
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        auto listed = bucket.List();
        if (!listed.ok()) return false;
        objects = std::move(listed).value();
        kept.clear();
        for (archive::S3DumpsterEntry& e : objects) {
          auto metrics = e.Metrics();
          if (!metrics.ok()) return false;
          AddCounterPoints(BatchJson(*metrics), a.host_id, kCounter, &kept);
        }
        accepted.clear();
        for (const Upload& u : Uploads(*a.sink)) {
          if (u.status == 200) AddCounterPoints(ParseBody(u.body), a.host_id, kCounter, &accepted);
        }
        return Sum(accepted) + Sum(kept) >= sent;
      },
      std::chrono::seconds(30), "every increment sent is at the API or archived"))
      << Sum(accepted) << " at the API and " << Sum(kept) << " archived of " << sent << "\n"
      << a.Stderr();
  EXPECT_EQ(Sum(accepted) + Sum(kept), sent);
  for (const auto& [second, values] : kept) {
    EXPECT_FALSE(accepted.contains(second)) << "second " << second << " archived and uploaded";
  }

  // Each archived object holds exactly a batch the API refused, with the agent's settings, and
  // the log names it; each refused batch was archived or accepted later.
  const std::vector<Upload> uploads = Uploads(*a.sink);
  const std::string log = a.Stderr();
  ASSERT_GE(objects.size(), 1u) << log;
  size_t logged = 0;
  for (size_t at = 0; (at = log.find("sample archived (", at)) != std::string::npos; ++at) ++logged;
  EXPECT_EQ(logged, objects.size()) << log;
  std::vector<boost::json::value> archived;
  for (archive::S3DumpsterEntry& e : objects) {
    SCOPED_TRACE(e.Filename());
    EXPECT_NE(log.find("sample archived (" + e.Filename() + ")"), std::string::npos) << log;
    archived.push_back(BatchJson(*e.Metrics()));
    bool refused = false;
    for (const Upload& u : uploads) {
      if (u.status == 503 && ParseBody(u.body) == archived.back()) refused = true;
    }
    EXPECT_TRUE(refused) << "not a refused batch: " << boost::json::serialize(archived.back());
    EXPECT_EQ(*e.OSHostID(), a.host_id);
    EXPECT_EQ(*e.Token(), "demo-token");
    EXPECT_EQ(*e.Endpoint(), a.sink->BaseUri());
  }
  for (size_t i = 0; i < uploads.size(); ++i) {
    if (uploads[i].status != 503) continue;
    const boost::json::value body = ParseBody(uploads[i].body);
    bool settled = false;
    for (const boost::json::value& v : archived) settled = settled || v == body;
    for (size_t j = i + 1; j < uploads.size(); ++j) {
      settled = settled || (uploads[j].status == 200 && uploads[j].body == uploads[i].body);
    }
    EXPECT_TRUE(settled) << "a refused batch was neither archived nor sent again: "
                         << uploads[i].body;
  }

  a.agent->Signal(SIGTERM);
  std::optional<ExitStatus> status = a.agent->Wait(std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value()) << a.Stderr();
  EXPECT_TRUE(status->exited && status->code == 0) << a.Stderr();
}

}  // namespace
}  // namespace hv::program_test::backlog_test
