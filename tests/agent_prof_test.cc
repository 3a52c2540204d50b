// Profile uploads against the real hv-api-sink: each of the five kinds captured in this process
// while task threads spin, allocate, wait on channels and sit parked, uploaded by the profile
// loop, and the recorded bytes decoded by protoc against pprof's profile.proto.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/prof/decoded.h"
#include "agent/prof/profile.h"
#include "api/client.h"
#include "base/encoding.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "runtime/chan.h"
#include "runtime/clock.h"
#include "runtime/signal.h"
#include "runtime/task.h"
#include "support/peers.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace hv::agent::prof {
namespace {

namespace json = boost::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::kDefaultDeadline;
using test_support::WaitFor;

// Shared by the sink and the client so the uploads are accepted.
constexpr char kToken[] = "tok-agent-prof";
// Must match the 4242 written into the path that CaptureThroughSink waits for, because the two are
// written separately and changing only one makes every capture time out.
constexpr uint64_t kHost = 4242;

// Kept out of line so that its name stays a frame in the CPU samples that
// CpuSamplesNameTheSpinningTask looks for. The stop signal is checked only once every 10000
// multiply-adds, so each check is cheap next to the work.
[[gnu::noinline]] uint64_t SpinUntilStopped(const runtime::Signal& stop) {
  uint64_t x = 1;
  while (!stop.Closed()) {
    for (int i = 0; i < 10000; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
  }
  // Returning x, which the spin task adds to spun_, gives the arithmetic a use outside the loop.
  return x;
}

// Keeps 256 blocks live, replacing one at a time, with a pause every 64 replacements.
[[gnu::noinline]] void AllocateUntilStopped(const runtime::Signal& stop) {
  // Each slot owns its block, so resetting a slot frees the block it held, and at most 256 blocks
  // are live at once.
  std::vector<std::unique_ptr<char[]>> live(256);
  for (size_t i = 0; !stop.Closed(); ++i) {
    // Sizes run from 64 to 4159 bytes; for example, i = 1 gives 64 + 7919 % 4096 = 64 + 3823 =
    // 3887.
    const size_t size = 64 + (i * 7919) % 4096;
    live[i % live.size()].reset(new char[size]);
    // Writes into each new block so every allocation is used once.
    live[i % live.size()][0] = static_cast<char>(i);
    // The 1 ms pause at every 64th step lets other tasks run and limits how long shutdown waits
    // here.
    if (i % 64 == 0) stop.WaitFor(milliseconds(1));
  }
}

// Waits on `in` for each value the partner sends a millisecond apart.
[[gnu::noinline]] void ReceiveUntilClosed(runtime::Chan<int>& in) {
  // Ends when Recv returns false, which follows the send task's Close after stop_ closes; the
  // waits between values are what the block profile records.
  while (in.Recv()) {
  }
}

class ProfSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Captures log output so that Logged can find the profile loop's success line.
    log_ = log::UseCaptureSink();
    sink_ = std::make_unique<test_support::ApiSink>(
        test_support::ApiSinkOptions{.dir = dir_.path(), .token = kToken});
    // Nothing below works without the sink, so the fixture stops here if the sink did not come up.
    ASSERT_TRUE(sink_->Ready());
    client_ =
        std::make_shared<api::Client>(kToken, api::ClientOptions{sink_->BaseUri(), seconds(20)});
    load_.push_back(runtime::StartTask("spin", [this] { spun_ += SpinUntilStopped(stop_); }));
    load_.push_back(runtime::StartTask("allocate", [this] { AllocateUntilStopped(stop_); }));
    load_.push_back(runtime::StartTask("receive", [this] { ReceiveUntilClosed(ping_); }));
    // Sends one value each millisecond until WaitFor reports stop_ closed; closing ping_
    // afterwards is what lets the receive task leave its loop.
    load_.push_back(runtime::StartTask("send", [this] {
      for (int i = 0; !stop_.WaitFor(milliseconds(1)); ++i) ping_.Send(i);
      ping_.Close();
    }));
    // Three tasks that only wait, so the goroutine profile also holds stacks that do nothing.
    for (int i = 0; i < 3; ++i) {
      load_.push_back(runtime::StartTask("parked", [this] { stop_.Wait(); }));
    }
    // Seven load tasks (four workers and three parked). Waiting until the runtime lists at least
    // that many keeps a capture from starting before every task exists, which the goroutine count
    // relies on.
    ASSERT_TRUE(WaitFor([this] { return runtime::LiveTasks().size() >= load_.size(); },
                        kDefaultDeadline, "the load tasks run"));
  }

  void TearDown() override {
    // Closing stop_ first ends every load task: spin and allocate see it, send closes ping_ which
    // ends receive, and the parked tasks wake. Joining before the close would hang.
    stop_.Close();
    for (std::thread& t : load_) t.join();
  }

  // Runs the profile loop for `kind` every 300 ms on a task until the sink has recorded one
  // upload; returns protoc's text of that upload. `live_tasks` gets the task threads counted
  // while the loop ran.
  std::string CaptureThroughSink(const std::string& kind, size_t* live_tasks = nullptr) {
    const std::string path = "/api/v2/hosts/4242/agents/hv-aggregator/profiles/" + kind;
    ApiUploader uploader(client_);
    runtime::Signal stop_loop;
    base::Error loop_error;
    // loop_error is written by the task and read only after join, so the read never races the
    // write.
    std::thread loop = runtime::StartTask("profile", [&] {
      loop_error = Profile(uploader, ProcessCapturer(), kHost, "hv-aggregator", kind + "/300ms",
                           runtime::SystemClock(), &stop_loop);
    });
    // Polls the sink's records rather than the loop, because an upload only counts once the sink
    // has recorded it.
    const bool uploaded =
        WaitFor([&] { return !RecordsOf(path).empty(); }, kDefaultDeadline, "an upload of " + kind);
    // Counted before stop_loop closes, so the profile task is still live and included;
    // GoroutineCountsTheLiveTaskThreads expects load_.size() + 1, here 7 + 1 = 8.
    if (live_tasks != nullptr) *live_tasks = runtime::LiveTasks().size();
    stop_loop.Close();
    loop.join();
    EXPECT_TRUE(uploaded);
    EXPECT_FALSE(loop_error) << loop_error.message();
    std::vector<json::object> recs = RecordsOf(path);
    // With no record the result is empty text, so each test's checks fail with a message instead
    // of indexing recs[0].
    if (recs.empty()) return "";
    EXPECT_EQ(std::string(recs[0].at("method").as_string()), "POST");
    // The sink records the body as a JSON string that holds base64 text; decoding both layers
    // gives the gzip bytes that testing::Decode turns into protoc text.
    const json::value body = json::parse(std::string(recs[0].at("body").as_string()));
    base::Result<std::string> gz = base::Base64Decode(std::string(body.as_string()));
    EXPECT_TRUE(gz.ok());
    // The sink can record the upload before the loop logs its success, so this waits instead of
    // checking once.
    EXPECT_TRUE(WaitFor([&] { return Logged("sent profile OK"); }, kDefaultDeadline,
                        "the loop logs the upload"));
    return gz.ok() ? testing::Decode(*gz) : "";
  }

  // The records of requests to `path`.
  std::vector<json::object> RecordsOf(const std::string& path) {
    std::vector<json::object> out;
    for (json::object& r : sink_->Records()) {
      if (std::string(r.at("path").as_string()) == path) out.push_back(std::move(r));
    }
    return out;
  }

  bool Logged(const std::string& text) {
    for (const std::string& line : log_->Texts()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  log::CaptureSink* log_ = nullptr;
  test_support::TempDir dir_{"hv-agent-prof-test"};
  std::unique_ptr<test_support::ApiSink> sink_;
  std::shared_ptr<api::Client> client_;
  runtime::Signal stop_;
  runtime::Chan<int> ping_{1};
  // Receives SpinUntilStopped's result from the spin task.
  std::atomic<uint64_t> spun_{0};
  std::vector<std::thread> load_;
};

TEST_F(ProfSinkTest, CpuSamplesNameTheSpinningTask) {
  const std::string decoded = CaptureThroughSink("cpu");
  EXPECT_EQ(testing::SampleTypes(decoded),
            (std::vector<std::string>{"samples/count", "cpu/nanoseconds"}))
      << decoded;
  const std::vector<int64_t> totals = testing::ValueTotals(decoded);
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_GT(totals[0], 0);
  // Each CPU sample is expected to weigh 10,000,000 ns, so 3 samples must total 30,000,000 ns.
  EXPECT_EQ(totals[1], totals[0] * 10000000);
  EXPECT_TRUE(testing::Names(decoded, "SpinUntilStopped")) << decoded;
}

TEST_F(ProfSinkTest, HeapSamplesNameTheAllocatingTask) {
  const std::string decoded = CaptureThroughSink("heap");
  EXPECT_EQ(testing::SampleTypes(decoded),
            (std::vector<std::string>{"alloc_objects/count", "alloc_space/bytes",
                                      "inuse_objects/count", "inuse_space/bytes"}))
      << decoded;
  const std::vector<int64_t> totals = testing::ValueTotals(decoded);
  ASSERT_EQ(totals.size(), 4u);
  // Index 1 is alloc_space and index 3 is inuse_space, in the order that SampleTypes checked
  // above.
  EXPECT_GT(totals[1], 0);
  EXPECT_GE(totals[1], totals[3]);  // never more live than allocated
  EXPECT_TRUE(testing::Names(decoded, "AllocateUntilStopped")) << decoded;
}

TEST_F(ProfSinkTest, BlockSamplesNameTheWaitingTask) {
  const std::string decoded = CaptureThroughSink("block");
  EXPECT_EQ(testing::SampleTypes(decoded),
            (std::vector<std::string>{"contentions/count", "delay/nanoseconds"}))
      << decoded;
  const std::vector<int64_t> totals = testing::ValueTotals(decoded);
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_GT(totals[0], 0);
  EXPECT_GT(totals[1], 0);
  EXPECT_TRUE(testing::Names(decoded, "ReceiveUntilClosed")) << decoded;
}

TEST_F(ProfSinkTest, GoroutineCountsTheLiveTaskThreads) {
  size_t live = 0;
  const std::string decoded = CaptureThroughSink("goroutine", &live);
  EXPECT_EQ(testing::SampleTypes(decoded), std::vector<std::string>{"goroutine/count"}) << decoded;
  // The load tasks and the profile loop's own task.
  EXPECT_EQ(live, load_.size() + 1);
  // Each live task thread adds one to the goroutine count, so the values must sum to the number
  // counted during the capture.
  EXPECT_EQ(testing::SumOfValues(decoded), static_cast<int64_t>(live)) << decoded;
}

TEST_F(ProfSinkTest, ThreadCreateCountsEveryStartedTask) {
  const std::string decoded = CaptureThroughSink("threadcreate");
  EXPECT_EQ(testing::SampleTypes(decoded), std::vector<std::string>{"threadcreate/count"})
      << decoded;
  // The threadcreate counts must add up to the number of creation stacks the runtime holds for
  // started tasks.
  EXPECT_EQ(testing::SumOfValues(decoded),
            static_cast<int64_t>(runtime::TaskCreationStacks().size()))
      << decoded;
  // The loop task was started from CaptureThroughSink, the load tasks from SetUp.
  EXPECT_TRUE(testing::Names(decoded, "CaptureThroughSink")) << decoded;
  EXPECT_TRUE(testing::Names(decoded, "SetUp")) << decoded;
}

}  // namespace
}  // namespace hv::agent::prof
