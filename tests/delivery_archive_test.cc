// The dispatcher's backlog overflow against a real S3 peer (s3rver): the batch that leaves a
// full backlog is archived through archive::DumpToS3, as the program wires it, and the object
// lands in the bucket with that batch's content.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/dumpster.h"
#include "delivery/dispatcher.h"
#include "delivery/recording_state.h"
#include "delivery/testing.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "support/peers.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace hv::delivery::archive_test {
namespace {

using test_support::kDefaultDeadline;
using test_support::WaitFor;

constexpr char kKey[] = "S3RVER";
constexpr char kSecret[] = "S3RVER-delivery-secret";
constexpr char kBucket[] = "hv-delivery-archive";
constexpr char kApiUri[] = "https://api.example.com/v1";
constexpr char kToken[] = "api-tok";
constexpr uint64_t kHostId = 4242;

// Snapshot `id`: host `id`, one series of three points in the minute 1700000040 + 60 * id.
telemetry::ObservationMatrix Snapshot(uint64_t id) {
  telemetry::ObservationMatrix m;
  const uint32_t t = 1700000040 + 60 * static_cast<uint32_t>(id);
  std::vector<telemetry::DataPoint> points = {{1.5 * static_cast<double>(id), telemetry::Ts(t)},
                                              {0.25, telemetry::Ts(t + 7)},
                                              {1e300, telemetry::Ts(t + 59)}};
  m.AddPoints({id, "db.queries"}, 'c', points);
  return m;
}

std::vector<uint64_t> Hosts(const Batch& b) {
  std::vector<uint64_t> out;
  for (const HostCount& h : b.Hosts()) out.push_back(h.host);
  return out;
}

class DeliveryArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_.emplace(test_support::S3rverOptions{.modules = HV_NPM_MODULES, .dir = dir_.path()});
    ASSERT_TRUE(peer_->Ready()) << "s3rver did not start (run scripts/install-deps.sh)";
    endpoint_ = "http://" + peer_->Address();
    amz::Region region = amz::USEast();
    region.S3Endpoint = endpoint_;
    ASSERT_FALSE(
        amz::S3(amz::Auth{kKey, kSecret}, region).GetBucket(kBucket).PutBucket(amz::kPrivate));
    sink_ = log::UseCaptureSink();
  }

  archive::DumpOptions Dump() const {
    return {kBucket, kKey, kSecret, endpoint_, kApiUri, kToken, kHostId};
  }
  std::vector<archive::S3DumpsterEntry> Objects() const {
    auto all = archive::S3Dumpster::New(kBucket, kKey, kSecret, endpoint_).List();
    EXPECT_TRUE(all.ok()) << all.status().message();
    return all.ok() ? std::move(*all) : std::vector<archive::S3DumpsterEntry>{};
  }
  // Waits until `n` lines were logged.
  void AwaitLines(size_t n) {
    ASSERT_TRUE(sink_->WaitForLines(n, kDefaultDeadline))
        << "expected " << n << " log lines, have:\n"
        << ::testing::PrintToString(testing::Messages(*sink_));
  }

  test_support::TempDir dir_{"hv-delivery-s3"};
  std::optional<test_support::S3rver> peer_;
  std::string endpoint_;
  log::CaptureSink* sink_ = nullptr;
};

TEST_F(DeliveryArchiveTest, SixthSnapshotArchivesTheOldestBatch) {
  runtime::FakeClock clock;
  testing::RecordingState state;
  SendTickChan send_tick(1);
  OutboundChan outbound(1024);
  BatchChan dispatch(kDispatchCapacity);
  BatchChan retries(RetriesCapacity(5));
  runtime::Signal close_dispatch;
  DispatcherOptions options{5, {}, {}, &clock};
  const archive::DumpOptions dump = Dump();
  options.archive = [&dump](const Batch& batch) {
    return archive::DumpToS3(dump, batch.Metrics().value());
  };
  Dispatcher dispatcher({send_tick, outbound, dispatch, retries, close_dispatch}, state,
                        std::move(options));
  std::atomic<bool> ended{false};
  std::thread task([&] {
    dispatcher.Run();
    ended = true;
  });

  for (uint64_t id = 1; id <= 6; ++id) outbound.Send(Snapshot(id));
  AwaitLines(5);
  // A returned batch that finds the backlog full is archived itself.
  retries.Send(BuildSeries(Snapshot(9)));
  AwaitLines(6);
  const std::vector<std::string> lines = testing::Messages(*sink_);

  // The shutdown flush hands the backlog, batches 2 to 6, over; then the task ends whatever
  // happened.
  close_dispatch.Close();
  std::optional<Batch> flushed;
  const bool got =
      WaitFor([&] { return (flushed = dispatch.TryRecv()).has_value() || dispatch.Closed(); },
              kDefaultDeadline, "the shutdown flush");
  send_tick.Close();
  dispatch.Close();
  retries.Close();
  task.join();
  ASSERT_TRUE(got);
  ASSERT_TRUE(flushed);
  EXPECT_EQ(Hosts(*flushed), (std::vector<uint64_t>{2, 3, 4, 5, 6}));

  // The object names follow from the content: start time stamp and digest of the body.
  std::vector<std::string> names;
  for (uint64_t id : {1, 9}) {
    const HostMetricsList batch = BuildSeries(Snapshot(id));
    auto object = archive::MakeObject(std::to_string(batch[0].Metrics[0].StartTs), kApiUri, kToken,
                                      kHostId, batch);
    ASSERT_TRUE(object.ok()) << object.error().message();
    names.push_back(object->name);
  }
  EXPECT_TRUE(names[0].starts_with("dump-1700000100-")) << names[0];
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "[INFO] queuePending: 4 sample(s) in backlog");
  EXPECT_EQ(lines[4], "[INFO] queuePending: sample archived (" + names[0] + ") [request time: 0s]");
  EXPECT_EQ(lines[5], "[INFO] pushToFront: sample archived (" + names[1] + ") [request time: 0s]");

  std::vector<archive::S3DumpsterEntry> objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].Filename(), names[0]);
  EXPECT_EQ(objects[1].Filename(), names[1]);
  auto metrics = objects[0].Metrics();
  ASSERT_TRUE(metrics.ok()) << metrics.status().message();
  EXPECT_EQ(*metrics, BuildSeries(Snapshot(1)));
  ASSERT_EQ(metrics->size(), 1u);
  ASSERT_EQ((*metrics)[0].Metrics.size(), 1u);
  EXPECT_EQ((*metrics)[0].Metrics[0].Points,
            (std::vector<records::MetricPoint>{{0, 1.5}, {7, 0.25}, {59, 1e300}}));
  EXPECT_EQ(*objects[0].Token(), kToken);
  EXPECT_EQ(*objects[0].Endpoint(), kApiUri);
  EXPECT_EQ(*objects[0].OSHostID(), kHostId);
  auto retried = objects[1].Metrics();
  ASSERT_TRUE(retried.ok()) << retried.status().message();
  EXPECT_EQ(Hosts(*retried), (std::vector<uint64_t>{9}));
}

}  // namespace
}  // namespace hv::delivery::archive_test
