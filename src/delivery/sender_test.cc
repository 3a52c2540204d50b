/*
 * Tests the sender task and BatchSummary. SenderRig runs Sender on its own thread with a fake
 * clock, a recording task state and the dispatch, retries and events queues. Each test feeds
 * batches into dispatch, and its send function answers each upload; some advance the clock to fake
 * a request time. Finish then closes dispatch and joins the task. The checks read the captured log
 * lines, the reports made to the state, what is left on the retries and events queues and, for the
 * spool tests, which files the spool still holds and its counters.
 */
#include "delivery/sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "delivery/recording_state.h"
#include "delivery/testing.h"
#include "log/capture_sink.h"

namespace hv::delivery {
namespace {

using testing::Messages;
using testing::RecordingState;
using testing::WaitFor;

// A batch with `series[i]` series for host hosts[i].
Batch MakeBatch(std::initializer_list<std::pair<uint64_t, int>> hosts) {
  // Each host gets n series named m0, m1 and so on, each starting at 60 with the single point (1,
  // 2.5). For example, {{12, 3}} gives host 12 the series m0, m1 and m2. The list is converted to
  // a Batch on return.
  HostMetricsList b;
  for (auto [host, n] : hosts) {
    records::HostMetrics h{host, {}};
    for (int i = 0; i < n; ++i) h.Metrics.push_back({"m" + std::to_string(i), 60, {{1, 2.5}}});
    b.push_back(std::move(h));
  }
  return b;
}

// The summary holds one piece per host with its series count, joins the pieces with "; " and wraps
// them in parentheses. The empty batch still gives "()".
TEST(BatchSummaryTest, OnePiecePerHost) {
  EXPECT_EQ(BatchSummary(MakeBatch({{12, 3}, {13, 5}})),
            "(host 12 has 3 MetricsSeries; host 13 has 5 MetricsSeries)");
  EXPECT_EQ(BatchSummary(MakeBatch({{7, 2}})), "(host 7 has 2 MetricsSeries)");
  EXPECT_EQ(BatchSummary({}), "()");
}

// The sender on its own task with its three queues; `send` answers each upload.
class SenderRig {
 public:
  // The task starts in the constructor, so Sender is already waiting on dispatch when a test
  // sends. Host id 42 comes from these options, and the timeout test finds it in each event.
  explicit SenderRig(SendFunc send, Spool* spool = nullptr) : send_(std::move(send)) {
    task_ = std::thread([this, spool] {
      Sender(dispatch, retries, events, send_, state, SenderOptions{42, &clock, spool});
      // Finish polls this flag. It is set only after Sender has returned.
      done = true;
    });
  }
  ~SenderRig() { Finish(); }
  // Closes the dispatch queue and waits for the task to end; false on time-out (the queues it
  // may wait on are then closed so that it ends anyway).
  bool Finish() {
    // Sender returns only once dispatch is closed and drained, so this close is what lets `done`
    // become true.
    dispatch.Close();
    bool ok = WaitFor([&] { return done.load(); });
    if (!ok) {
      retries.Close();
      events.Close();
    }
    // The destructor calls Finish again after a test's own call. By then the thread has been
    // joined, so the join is skipped.
    if (task_.joinable()) task_.join();
    return ok;
  }

  runtime::FakeClock clock;
  RecordingState state;
  BatchChan dispatch{kDispatchCapacity};
  BatchChan retries{RetriesCapacity(5)};
  EventChan events{kEventsCapacity};
  std::atomic<bool> done{false};

 private:
  SendFunc send_;
  std::thread task_;
};

class SenderTest : public ::testing::Test {
 protected:
  // Each test installs its own capture sink, so Messages sees only the lines logged during that
  // test.
  void SetUp() override { sink_ = log::UseCaptureSink(); }
  log::CaptureSink* sink_ = nullptr;
};

TEST_F(SenderTest, SuccessLogsSummaryAndRequestTime) {
  SenderRig* rig_ptr = nullptr;
  // Each upload moves the fake clock 250ms, so both log lines report a request time of 250ms.
  // rig_ptr is set right after construction, and the lambda runs only once a batch is dispatched,
  // which happens later.
  SenderRig rig([&](const Batch&) {
    rig_ptr->clock.Advance(std::chrono::milliseconds(250));
    return api::ApiResult{};
  });
  rig_ptr = &rig;
  rig.dispatch.Send(MakeBatch({{7, 2}}));
  // An empty batch is still uploaded and logged, with the summary "()".
  rig.dispatch.Send(Batch{});
  ASSERT_TRUE(rig.Finish());
  EXPECT_EQ(Messages(*sink_),
            (std::vector<std::string>{"[INFO] sender: sent a set of observations (host 7 has 2 "
                                      "MetricsSeries) to the API with no error [request time: "
                                      "250ms]",
                                      "[INFO] sender: sent a set of observations () to the API "
                                      "with no error [request time: 250ms]"}));
  EXPECT_EQ(rig.state.Reports(), (std::vector<std::string>{"OK", "OK"}));
  EXPECT_EQ(rig.retries.Len(), 0u);
}

// A status error is logged as a WARN line saying it will retry. The state gets "Error:" with
// nothing after it, because no event is raised for this text. The batch goes back on retries. The
// request time is 0s because the clock never moves.
TEST_F(SenderTest, StatusErrorIsRetriedWithoutEvent) {
  SenderRig rig([](const Batch&) {
    return api::ApiResult{std::nullopt, base::Error("HTTP Status Code: 503 Service Unavailable")};
  });
  const Batch batch = MakeBatch({{7, 2}});
  rig.dispatch.Send(batch);
  ASSERT_TRUE(rig.Finish());
  EXPECT_EQ(Messages(*sink_),
            std::vector<std::string>{"[WARN] sender: HTTP Status Code: 503 Service Unavailable "
                                     "(will retry, (host 7 has 2 MetricsSeries)) [request time: "
                                     "0s]"});
  EXPECT_EQ(rig.state.Reports(), std::vector<std::string>{"Error:"});
  EXPECT_EQ(rig.events.Len(), 0u);
  std::optional<Batch> back = rig.retries.TryRecv();
  ASSERT_TRUE(back);
  // Comparing the bodies shows that the batch on retries is not re-encoded.
  EXPECT_EQ(back->Body(), batch.Body());  // the very same bytes go out again
}

// Each upload moves the clock 30s and fails with "i/o timeout" in its text, so each failed batch
// raises its own event. Event i starts at t0 + 30(i + 1) seconds, which is t0+30s and then t0+60s.
TEST_F(SenderTest, TimeoutRaisesOneEventPerFailedBatch) {
  const std::string text =
      "Post \"https://127.0.0.1:1/api/v2/metrics/series\": dial tcp 127.0.0.1:1: i/o timeout";
  SenderRig* rig_ptr = nullptr;
  SenderRig rig([&](const Batch&) {
    rig_ptr->clock.Advance(std::chrono::seconds(30));
    return api::ApiResult{std::nullopt, base::Error(text)};
  });
  rig_ptr = &rig;
  // Read before any upload, so the event times can be checked against it.
  const auto t0 = rig.clock.Now();
  rig.dispatch.Send(MakeBatch({{1, 1}}));
  rig.dispatch.Send(MakeBatch({{2, 1}}));
  ASSERT_TRUE(rig.Finish());
  std::vector<records::Event> events;
  while (std::optional<records::Event> e = rig.events.TryRecv()) events.push_back(*e);
  ASSERT_EQ(events.size(), 2u);
  std::vector<std::string> reports = rig.state.Reports();
  ASSERT_EQ(reports.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const records::Event& e = events[i];
    EXPECT_EQ(e.UUID.size(), 32u);
    EXPECT_EQ(e.UUID.find_first_not_of("0123456789abcdef"), std::string::npos) << e.UUID;
    // The identifier reported to the state is the event's UUID, 32 lowercase hex characters, so
    // "Error:" is followed by it.
    EXPECT_EQ(reports[i], "Error:" + e.UUID) << "the event's identifier goes to the state";
    EXPECT_EQ(e.Host, 42u);
    EXPECT_EQ(e.Start, telemetry::Ts::FromTime(t0 + std::chrono::seconds(30 * (i + 1))).Seconds());
    EXPECT_EQ(e.Type, "Intermittent Connectivity to Datacenter!");
    EXPECT_EQ(e.Level, "warn");
    EXPECT_EQ(e.Message, "Experiencing connection timeouts against API - missing data may result.");
    EXPECT_TRUE(e.Category.empty() && e.Metric.empty() && e.Meta.empty());
  }
  EXPECT_NE(events[0].UUID, events[1].UUID);
  // The second line belongs to the second batch (host 2). Its request time is the 30s the clock
  // moved during its upload.
  EXPECT_EQ(Messages(*sink_)[1], "[WARN] sender: " + text +
                                     " (will retry, (host 2 has 1 MetricsSeries)) [request time: "
                                     "30s]");
  EXPECT_EQ(rig.retries.Len(), 2u);
}

// The batch is queued before dispatch closes, yet it is still uploaded. Sender drains the queue,
// calls send exactly once without waiting and puts the failed batch on retries.
TEST_F(SenderTest, QueuedBatchIsUploadedAfterDispatchCloses) {
  std::atomic<int> calls{0};
  SenderRig rig([&](const Batch&) {
    ++calls;
    return api::ApiResult{std::nullopt, base::Error("boom")};
  });
  rig.dispatch.Send(MakeBatch({{1, 1}}));
  rig.dispatch.Close();
  ASSERT_TRUE(rig.Finish());
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(rig.retries.Len(), 1u);
}

// After a successful upload the sender sends spooled batches, oldest first, at most three,
// and stops at the first that fails; a batch that fails once the dispatch queue is closed is
// kept in the spool.
TEST_F(SenderTest, SpooledBatchesFollowASuccessfulUploadWhileUploadsSucceed) {
  testing::TestSpool test_spool("hv-sender-spool");
  ASSERT_TRUE(test_spool.spool);
  Spool& spool = *test_spool.spool;
  stats::Registry& registry = test_spool.registry;
  // Five spooled batches are written in the order 15, 11, 14, 12, 13, each starting at 60 × host.
  // The expected uploads show them handed out by start minute, not by write order: 11 (660), 12,
  // 13, 14, 15 (900).
  for (uint64_t host : {15, 11, 14, 12, 13}) {
    HostMetricsList m{{host, {{"m", static_cast<uint32_t>(60 * host), {{1, 2}}}}}};
    ASSERT_TRUE(spool.Write(Batch::Pack(m)).ok());
  }
  std::mutex mu;
  std::vector<uint64_t> uploads;
  SenderRig* rig_ptr = nullptr;
  SenderRig rig(
      [&](const Batch& b) {
        // Each batch in this test has one host, so the host identifies the upload.
        const uint64_t host = b.Hosts().at(0).host;
        // Host 3 fails only after dispatch is closed, so its failure happens during shutdown.
        if (host == 3) {
          // The last batch at shutdown: it fails once the dispatch queue is closed.
          EXPECT_TRUE(WaitFor([&] { return rig_ptr->dispatch.Closed(); }));
        }
        std::lock_guard<std::mutex> l(mu);
        uploads.push_back(host);
        api::ApiResult r;
        // Only hosts 14 and 3 fail; every other upload succeeds.
        if (host == 14 || host == 3)
          r.error = base::Error("HTTP Status Code: 503 Service Unavailable");
        return r;
      },
      &spool);
  rig_ptr = &rig;
  auto uploaded = [&](size_t n) {
    return WaitFor([&] {
      std::lock_guard<std::mutex> l(mu);
      return uploads.size() >= n;
    });
  };
  // Batch 1 succeeds, and then spooled 11, 12 and 13 follow, three resends that make four uploads.
  // Batches 14 and 15 stay in the spool.
  rig.dispatch.Send(MakeBatch({{1, 1}}));
  ASSERT_TRUE(uploaded(4));
  // Batch 2 succeeds, then spooled 14 fails and the resend stops. That makes six uploads. Batch 14
  // stays in the spool and is not put on retries, so two files remain: 14 and 15.
  rig.dispatch.Send(MakeBatch({{2, 1}}));
  ASSERT_TRUE(uploaded(6));
  EXPECT_TRUE(WaitFor([&] { return rig.retries.Len() == 0 && spool.Files() == 2; }));
  // Batch 3 fails after dispatch closes. It is written to the spool, giving three files, and it is
  // also put on retries.
  rig.dispatch.Send(MakeBatch({{3, 1}}));
  ASSERT_TRUE(rig.Finish());
  {
    std::lock_guard<std::mutex> l(mu);
    EXPECT_EQ(uploads, (std::vector<uint64_t>{1, 11, 12, 13, 2, 14, 3}));
  }
  EXPECT_EQ(spool.Files(), 3u);  // 14 and 15 wait, and 3 was kept
  // Only 11, 12 and 13 were uploaded and removed, so the resent counter is 3.
  EXPECT_EQ(registry.GetCounter("hv_aggregator_spool_batches_resent_total", "").Value(), 3u);
  std::optional<Batch> back = rig.retries.TryRecv();
  ASSERT_TRUE(back);
  // The batch returned on retries carries the path of the spool file written for it at shutdown.
  EXPECT_FALSE(back->SpoolFile().empty());
  const std::vector<std::string> lines = Messages(*sink_);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           // This line comes from KeepInSpool with "sender" as its `who`, when the
                           // shutdown batch is written.
                           return l.rfind("[INFO] sender: sample spooled (", 0) == 0;
                         }),
            lines.end());
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.find("(spooled sample kept in ") != std::string::npos;
                         }),
            lines.end());
}

// A spooled batch goes out as the bytes of its file, and its log line counts its records:
// those kept when this process wrote it, or those read from the file found at start.
TEST_F(SenderTest, SpooledBatchesGoOutAsTheirFileBytesWithTheirCounts) {
  // The test runs twice. One round uses the spool that wrote the file. The other opens a second
  // Spool on the same directory, which finds the file while scanning.
  for (bool found_at_start : {false, true}) {
    SCOPED_TRACE(found_at_start ? "found at start" : "written by this process");
    // Each round gets a new sink, so its log lines stand alone.
    sink_ = log::UseCaptureSink();
    testing::TestSpool test_spool("hv-sender-bytes");
    ASSERT_TRUE(test_spool.spool);
    // Host 22 has no series but still appears in the summary, with a count of 0.
    const std::string path =
        test_spool.spool->Write(MakeBatch({{21, 3}, {22, 0}, {23, 1}})).value();
    const std::string file = test_support::ReadFile(path);
    ASSERT_FALSE(file.empty());
    std::unique_ptr<Spool> reopened;
    if (found_at_start) {
      SpoolOptions o;
      o.dir = test_spool.spool->Dir();
      o.stats = &test_spool.registry;
      // The file's minute comes from a start of 60 seconds after the epoch. The age bound of a
      // century keeps Open's and Next's expiry from removing it.
      o.max_age = std::chrono::hours(24 * 365 * 100);
      reopened = std::make_unique<Spool>(o);
      // Open returns an empty Error on success, so false here means the directory scan succeeded.
      ASSERT_FALSE(reopened->Open());
    }
    std::mutex mu;
    std::vector<std::string> bodies;
    {
      SenderRig rig(
          [&](const Batch& b) {
            std::lock_guard<std::mutex> l(mu);
            bodies.push_back(b.Body());
            return api::ApiResult{};
          },
          found_at_start ? reopened.get() : test_spool.spool.get());
      // The successful upload of this batch triggers the spool resend, so bodies[1] is the spooled
      // file.
      rig.dispatch.Send(MakeBatch({{1, 1}}));
      EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> l(mu);
        return bodies.size() >= 2;
      })) << "the spooled batch was not sent";
      ASSERT_TRUE(rig.Finish());
    }
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_TRUE(bodies[1] == file) << "the spooled bytes go out unchanged";
    const std::vector<std::string> lines = Messages(*sink_);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO] sender: sent spooled sample " + path +
                            " (host 21 has 3 MetricsSeries; host 22 has 0 MetricsSeries; host 23 "
                            "has 1 MetricsSeries) to the API with no error [request time: 0s]"),
              lines.end());
    // Once its upload succeeds, the spooled file is deleted.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

// The dispatcher's last batch at shutdown, its minutes written ahead to the spool, fails
// before the dispatch queue is closed: it is still handled as the shutdown's, its file kept and
// said so.
TEST_F(SenderTest, LastBatchThatFailsIsKeptInTheSpoolWhileTheQueueIsStillOpen) {
  testing::TestSpool test_spool("hv-sender-last");
  ASSERT_TRUE(test_spool.spool);
  Spool& spool = *test_spool.spool;
  Batch last = MakeBatch({{4, 1}});
  // With hold=true the file is written ahead. It is held, so Next skips it, and it is counted as
  // spooled only once it is released.
  base::Result<std::string> ahead = spool.Write(last, /*hold=*/true);
  ASSERT_TRUE(ahead.ok()) << ahead.error().message();
  last.AddSpoolFile(*ahead);
  // Marked as the dispatcher's last batch. Together with its spool file, this lets the sender
  // treat its failure as a shutdown failure.
  last.SetLast();
  SenderRig rig(
      [](const Batch&) {
        return api::ApiResult{std::nullopt,
                              base::Error("HTTP Status Code: 503 Service Unavailable")};
      },
      &spool);
  rig.dispatch.Send(std::move(last));
  ASSERT_TRUE(WaitFor([&] { return rig.retries.Len() == 1; }));
  // Dispatch is still open, so keeping the file is decided by SetLast and the spool file, not by a
  // closed queue.
  EXPECT_FALSE(rig.dispatch.Closed());
  const std::vector<std::string> lines = Messages(*sink_);
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "[INFO] sender: sample kept in spool (" + *ahead + ")"),
      lines.end());
  // Next hands out the file again, so the failure released it from the held set. Otherwise Next
  // would skip it.
  std::optional<Batch> again = spool.Next();  // released: handed out to a later start
  ASSERT_TRUE(again);
  EXPECT_EQ(again->SpoolFile(), *ahead);
}

}  // namespace
}  // namespace hv::delivery
