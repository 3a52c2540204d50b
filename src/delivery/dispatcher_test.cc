#include "delivery/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "delivery/recording_state.h"
#include "delivery/sender.h"
#include "delivery/testing.h"
#include "log/capture_sink.h"
#include "runtime/robustly.h"

namespace hv::delivery {
namespace {

using testing::Messages;
using testing::RecordingState;
using testing::WaitFor;

// A snapshot whose batch has one entry, host `id`: the host tells the batches apart.
telemetry::ObservationMatrix Snapshot(uint64_t id) {
  telemetry::ObservationMatrix m;
  telemetry::DataPoint p{1, telemetry::Ts(120)};
  m.AddPoints({id, "app.requests"}, 'c', {&p, 1});
  return m;
}

Batch BatchOf(std::initializer_list<uint64_t> hosts) {
  HostMetricsList b;
  for (uint64_t h : hosts) b.push_back({h, {{"app.requests", 120, {{0, 1}}}}});
  return Batch::Pack(b);
}

std::vector<uint64_t> Hosts(const Batch& b) {
  std::vector<uint64_t> out;
  for (const HostCount& h : b.Hosts()) out.push_back(h.host);
  return out;
}

// The dispatcher on its own task, with every queue it reads and writes.
class Rig {
 public:
  explicit Rig(int64_t backlog, ArchiveFunc archive = {}, Spool* spool = nullptr)
      : retries(RetriesCapacity(backlog)),
        dispatcher({send_tick, outbound, dispatch, retries, close_dispatch}, state,
                   DispatcherOptions{backlog, {}, std::move(archive), &clock, -1, spool}) {}
  ~Rig() {
    // Whatever happened, the task ends: a closed tick queue ends it, closed output queues
    // release a flush that waits for room.
    send_tick.Close();
    dispatch.Close();
    retries.Close();
    if (task.joinable()) task.join();
  }

  void Start() {
    task = std::thread([this] {
      dispatcher.Run();
      ended = true;
    });
  }
  // Puts snapshots on the outbound queue and waits until the dispatcher has taken them all;
  // anything offered afterwards is served after they have been queued.
  void Snapshots(std::initializer_list<uint64_t> ids) {
    for (uint64_t id : ids) outbound.Send(Snapshot(id));
    ASSERT_TRUE(WaitFor([&] { return outbound.Len() == 0; })) << "snapshots not taken";
  }
  void Retry(Batch b) {
    retries.Send(std::move(b));
    ASSERT_TRUE(WaitFor([&] { return retries.Len() == 0; })) << "retry not taken";
  }
  // A send tick; returns once the dispatcher has taken it.
  void Tick() {
    send_tick.Send(telemetry::Ts(1));
    ASSERT_TRUE(WaitFor([&] { return send_tick.Len() == 0; })) << "tick not taken";
  }
  // Ends the task with the shutdown signal and then a tick; true when it ended.
  // REQUIRES: the batches flushed at shutdown find room on the dispatch queue or a reader.
  bool Shutdown() {
    close_dispatch.Close();
    if (!WaitFor([&] { return dispatch.Closed(); })) return false;
    send_tick.Send(telemetry::Ts(2));
    return WaitFor([&] { return ended.load(); });
  }
  // Receives from the dispatch queue with a deadline.
  std::optional<Batch> Take() {
    std::optional<Batch> got;
    bool closed = false;
    WaitFor([&] {
      const bool was_closed = dispatch.Closed();  // checked first: nothing is sent after it
      got = dispatch.TryRecv();
      closed = !got && was_closed;
      return got.has_value() || closed;
    });
    return got;
  }

  runtime::FakeClock clock;
  RecordingState state;
  SendTickChan send_tick{1};
  OutboundChan outbound{1024};
  BatchChan dispatch{kDispatchCapacity};
  BatchChan retries;
  runtime::Signal close_dispatch;
  Dispatcher dispatcher;
  std::atomic<bool> ended{false};
  std::thread task;
};

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::UseCaptureSink();
    log::SetLevel(log::kDebug);
  }
  void TearDown() override { log::SetLevel(log::kInfo); }
  // Waits until `n` lines were logged.
  void AwaitLines(size_t n) {
    ASSERT_TRUE(sink_->WaitForLines(n, std::chrono::seconds(10)))
        << "expected " << n << " log lines, have:\n"
        << ::testing::PrintToString(Messages(*sink_));
  }
  log::CaptureSink* sink_ = nullptr;
};

TEST(RetriesCapacityTest, BacklogBelowOneActsAsOne) {
  EXPECT_EQ(BacklogLimit(5), 5u);
  EXPECT_EQ(BacklogLimit(0), 1u);
  EXPECT_EQ(BacklogLimit(-3), 1u);
  EXPECT_EQ(RetriesCapacity(5), 7u);
  EXPECT_EQ(RetriesCapacity(0), 3u);
  EXPECT_EQ(RetriesCapacity(-3), 3u);
}

TEST_F(DispatcherTest, SixthSnapshotPushesOutTheOldest) {
  struct Case {
    const char* what;
    ArchiveFunc archive;
    std::string line;
  } cases[] = {
      {"no archive",
       {},
       "[INFO] queuePending: discarding oldest sample: upload error: dumpster not configured "
       "[request time: 0s]"},
      {"archive that fails",
       [](const Batch&) -> base::Result<std::string> { return base::Error("empty metrics array"); },
       "[INFO] queuePending: discarding oldest sample: upload error: empty metrics array "
       "[request time: 0s]"},
  };
  for (Case& c : cases) {
    sink_->Clear();
    std::vector<std::vector<uint64_t>> archived;
    ArchiveFunc archive;
    if (c.archive) {
      archive = [&](const Batch& b) {
        archived.push_back(Hosts(b));
        return c.archive(b);
      };
    }
    Rig rig(5, archive);
    rig.Start();
    rig.Snapshots({1, 2, 3, 4, 5, 6});
    AwaitLines(5);
    EXPECT_EQ(Messages(*sink_), (std::vector<std::string>{
                                    "[INFO] queuePending: 1 sample(s) in backlog",
                                    "[INFO] queuePending: 2 sample(s) in backlog",
                                    "[INFO] queuePending: 3 sample(s) in backlog",
                                    "[INFO] queuePending: 4 sample(s) in backlog",
                                    c.line,
                                }))
        << c.what;
    if (c.archive) {
      EXPECT_EQ(archived, (std::vector<std::vector<uint64_t>>{{1}}));
    }
    // The backlog holds batches 2 to 6: the shutdown hands them over as one batch.
    rig.close_dispatch.Close();
    std::optional<Batch> flushed = rig.Take();
    ASSERT_TRUE(flushed);
    EXPECT_EQ(Hosts(*flushed), (std::vector<uint64_t>{2, 3, 4, 5, 6}));
    EXPECT_FALSE(rig.Take()) << "dispatch not closed after the flush";
  }
}

// With a spool, a batch the archive did not take is kept there, named by a line after the
// usual one; at shutdown the batches the sender had not taken yet come back into the final
// batch, and each batch it joins is written to the spool before the join.
TEST_F(DispatcherTest, WithASpoolNothingLeavesTheBacklogUnkept) {
  testing::TestSpool test_spool("hv-dispatcher-spool");
  ASSERT_TRUE(test_spool.spool);
  Spool& spool = *test_spool.spool;
  Rig rig(2, {}, &spool);
  rig.Start();
  rig.Snapshots({1, 2, 3});
  AwaitLines(3);
  const std::vector<std::string> lines = Messages(*sink_);
  EXPECT_EQ(lines[1],
            "[INFO] queuePending: discarding oldest sample: upload error: dumpster not configured "
            "[request time: 0s]");
  ASSERT_EQ(
      lines[2].rfind("[INFO] queuePending: sample spooled (" + spool.Dir() + "/0000000120-", 0), 0u)
      << lines[2];
  ASSERT_EQ(spool.Files(), 1u);
  std::optional<Batch> first = spool.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(Hosts(*first), std::vector<uint64_t>{1});
  spool.Remove(first->SpoolFile());

  rig.Tick();  // 2 and 3 wait on the dispatch queue, the sender has taken neither
  rig.Snapshots({4});
  rig.close_dispatch.Close();
  // The flush has taken 2 and 3 back once the queue is closed, with the final batch in it.
  ASSERT_TRUE(WaitFor([&] { return rig.dispatch.Closed(); }));
  std::optional<Batch> flushed = rig.Take();
  ASSERT_TRUE(flushed);
  EXPECT_EQ(Hosts(*flushed), (std::vector<uint64_t>{2, 3, 4}));
  ASSERT_EQ(flushed->SpoolFiles().size(), 3u);
  for (const std::string& file : flushed->SpoolFiles()) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  EXPECT_FALSE(rig.Take()) << "dispatch not closed after the flush";
  EXPECT_EQ(spool.Files(), 3u);
  // The files are held for the final upload; once it failed they are the spool's again, each
  // with one of the batches the final batch joined.
  EXPECT_FALSE(spool.Next()) << "a file written ahead was handed out before its upload ended";
  for (const std::string& file : flushed->SpoolFiles()) spool.Release(file);
  std::vector<uint64_t> kept;
  while (std::optional<Batch> b = spool.Next()) {
    for (uint64_t h : Hosts(*b)) kept.push_back(h);
    spool.Remove(b->SpoolFile());
  }
  std::sort(kept.begin(), kept.end());  // these batches share a minute: written in any order
  EXPECT_EQ(kept, (std::vector<uint64_t>{2, 3, 4}));
}

TEST_F(DispatcherTest, ArchivedBatchLogsItsLocationAndRequestTime) {
  Rig* rig_ptr = nullptr;
  Rig rig(1, [&](const Batch& b) -> base::Result<std::string> {
    rig_ptr->clock.Advance(std::chrono::milliseconds(1500));
    return "dump-" + std::to_string(b.Hosts()[0].host) + "-x.json.gz";
  });
  rig_ptr = &rig;
  rig.Start();
  rig.Snapshots({1, 2});
  AwaitLines(1);
  rig.Retry(BatchOf({9}));
  AwaitLines(2);
  EXPECT_EQ(Messages(*sink_),
            (std::vector<std::string>{
                "[INFO] queuePending: sample archived (dump-1-x.json.gz) [request time: 1.5s]",
                "[INFO] pushToFront: sample archived (dump-9-x.json.gz) [request time: 1.5s]"}));
}

TEST_F(DispatcherTest, StalledSenderGetsTwoAndTheRestWaits) {
  Rig rig(5);
  rig.Start();
  rig.Snapshots({1, 2, 3, 4});
  AwaitLines(3);
  sink_->Clear();
  rig.Tick();
  AwaitLines(3);
  EXPECT_EQ(Messages(*sink_),
            (std::vector<std::string>{
                "[INFO] dispatcher: dispatch queue is full, will re-attempt observations "
                "dispatch later",
                "[INFO] pushToFront: 1 sample(s) in backlog",
                "[INFO] dispatcher: 2 samples remaining in queue after dispatch"}));
  EXPECT_EQ(rig.state.Reports(), std::vector<std::string>{"Error:"});
  EXPECT_EQ(rig.dispatch.Len(), 2u);
  std::vector<uint64_t> got;
  for (int i = 0; i < 2; ++i) got.push_back(rig.Take()->Hosts().at(0).host);
  EXPECT_EQ(got, (std::vector<uint64_t>{1, 2}));
  // The next tick hands over the rest, in backlog order.
  rig.Tick();
  ASSERT_TRUE(WaitFor([&] { return rig.state.Reports().size() == 2; }));
  EXPECT_EQ(rig.state.Reports().back(), "OK");
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{3});
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{4});
}

TEST_F(DispatcherTest, EmptyTicksInARowAndRecovery) {
  Rig rig(5);
  rig.Start();
  for (int i = 0; i < 3; ++i) rig.Tick();
  AwaitLines(1);
  EXPECT_EQ(rig.state.Reports(), (std::vector<std::string>{"OK", "OK", "Error:"}));
  rig.Tick();
  AwaitLines(2);
  rig.Snapshots({1});
  rig.Tick();
  AwaitLines(3);
  ASSERT_TRUE(WaitFor([&] { return rig.state.Reports().size() == 5; }));
  EXPECT_EQ(Messages(*sink_), (std::vector<std::string>{
                                  "[WARN] dispatcher: pending empty 3 ticks in a row",
                                  "[WARN] dispatcher: pending empty 4 ticks in a row",
                                  "[INFO] dispatcher: pending no longer empty",
                              }));
  EXPECT_EQ(rig.state.Reports().back(), "OK");
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{1});
  // The counter starts again: one empty tick is fine.
  rig.Tick();
  ASSERT_TRUE(WaitFor([&] { return rig.state.Reports().size() == 6; }));
  EXPECT_EQ(rig.state.Reports().back(), "OK");
}

TEST_F(DispatcherTest, RetryGoesToTheFrontOrIsArchivedWhenTheBacklogIsFull) {
  Rig rig(2);
  rig.Start();
  rig.Snapshots({1});
  rig.Retry(BatchOf({7}));
  AwaitLines(1);
  rig.Retry(BatchOf({8}));  // backlog full: archived itself, the waiting ones untouched
  AwaitLines(2);
  EXPECT_EQ(Messages(*sink_),
            (std::vector<std::string>{"[INFO] pushToFront: 1 sample(s) in backlog",
                                      "[INFO] pushToFront: discarding oldest sample: upload "
                                      "error: dumpster not configured [request time: 0s]"}));
  rig.Tick();
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{7});
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{1});
}

TEST_F(DispatcherTest, ShutdownFlushesTheBacklogAsOneBatch) {
  Rig rig(5);
  rig.Start();
  rig.Snapshots({1, 2, 3});
  AwaitLines(2);
  sink_->Clear();
  rig.close_dispatch.Close();
  std::optional<Batch> flushed = rig.Take();
  ASSERT_TRUE(flushed);
  EXPECT_EQ(Hosts(*flushed), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_FALSE(rig.Take());
  // After the flush new snapshots and returned batches are discarded; a tick ends the task.
  rig.Snapshots({4});
  rig.retries.Send(BatchOf({5}));
  AwaitLines(3);
  rig.send_tick.Send(telemetry::Ts(3));
  rig.task.join();
  std::vector<std::string> got = Messages(*sink_);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "[DEBUG] dispatcher: closeDispatch closed");
  std::sort(got.begin() + 1, got.end());
  EXPECT_EQ(got[1], "[WARN] dispatcher: newMatrix discarded");
  EXPECT_EQ(got[2], "[WARN] dispatcher: retry discarded");
}

TEST_F(DispatcherTest, ShutdownWithEmptyBacklogSendsNothing) {
  Rig rig(5);
  rig.Start();
  rig.close_dispatch.Close();
  EXPECT_FALSE(rig.Take());  // closed, nothing before it
  EXPECT_TRUE(rig.dispatch.Closed());
  rig.send_tick.Send(telemetry::Ts(3));
  rig.task.join();
}

TEST_F(DispatcherTest, ClosedTickQueueEndsTheTaskAndClosesDispatch) {
  Rig rig(5);
  rig.Start();
  rig.Snapshots({1});
  rig.outbound.Close();
  AwaitLines(1);
  rig.send_tick.Close();
  rig.task.join();
  EXPECT_EQ(Messages(*sink_), (std::vector<std::string>{
                                  "[DEBUG] dispatcher: outbound closed",
                                  "[WARN] dispatcher: ticker closed before dispatch",
                              }));
  EXPECT_TRUE(rig.dispatch.Closed());
}

TEST_F(DispatcherTest, BacklogOfZeroStillUploads) {
  Rig rig(0);
  rig.Start();
  rig.Snapshots({1});
  rig.Snapshots({2});
  AwaitLines(1);
  EXPECT_EQ(Messages(*sink_),
            std::vector<std::string>{"[INFO] queuePending: discarding oldest sample: upload "
                                     "error: dumpster not configured [request time: 0s]"});
  rig.Tick();
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{2});
  EXPECT_EQ(rig.retries.Cap(), 3u);
}

TEST_F(DispatcherTest, FaultKeepsBacklogAndDispatchForTheRestartedBody) {
  Rig rig(5);
  std::vector<std::string> faults;
  runtime::RunHooks hooks;
  hooks.clock = &rig.clock;
  hooks.report = [&](const std::string& r) { faults.push_back(r.substr(0, r.find('\n'))); };
  hooks.give_up = [](const std::string&) {};
  runtime::RunOptions options;
  options.rate_limit = 100;
  options.timeout = std::chrono::seconds(60);
  options.print_stack = true;
  rig.task = std::thread([&] {
    runtime::Run([&] { rig.dispatcher.Run(); }, options, hooks);
    rig.ended = true;
  });
  rig.Snapshots({1, 2, 3});
  rig.state.FaultAtCondOk(1);
  rig.Tick();  // hands over 1 and 2, keeps 3, then faults
  ASSERT_TRUE(WaitFor([&] { return rig.state.Reports().size() == 1; }));
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{1});
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{2});
  EXPECT_FALSE(rig.dispatch.Closed());
  // The restarted body still has batch 3 and still delivers.
  rig.Snapshots({4});
  rig.Tick();
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{3});
  EXPECT_EQ(Hosts(*rig.Take()), std::vector<uint64_t>{4});
  EXPECT_EQ(faults, std::vector<std::string>{"[robustly] injected fault"});
  ASSERT_TRUE(rig.Shutdown()) << "the restarted body did not end at shutdown";
}

// The dispatcher and the sender through their queues: a failed upload goes back to the front
// of the backlog and the same batch is uploaded again at the next tick.
TEST_F(DispatcherTest, FailedUploadIsSentAgainAtTheNextTick) {
  Rig rig(5);
  rig.Start();
  EventChan events(kEventsCapacity);
  RecordingState sender_state;
  std::mutex mu;
  std::vector<std::vector<uint64_t>> uploads;
  SendFunc send = [&](const Batch& b) {
    std::lock_guard<std::mutex> l(mu);
    uploads.push_back(Hosts(b));
    return api::ApiResult{
        std::nullopt, uploads.size() == 1 ? base::Error("HTTP Status Code: 503 Service Unavailable")
                                          : base::Error()};
  };
  std::atomic<bool> sender_done{false};
  std::thread sender([&] {
    Sender(rig.dispatch, rig.retries, events, send, sender_state, SenderOptions{42, &rig.clock});
    sender_done = true;
  });
  rig.Snapshots({1});
  rig.Tick();
  ASSERT_TRUE(WaitFor([&] { return sender_state.Reports().size() == 1; }));
  // The returned batch reaches the backlog at some point after the failure: the ticks that
  // come before it find the backlog empty.
  bool resent = false;
  for (int i = 0; i < 100 && !resent; ++i) {
    rig.Tick();
    resent =
        WaitFor([&] { return sender_state.Reports().size() == 2; }, std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(resent) << "the failed batch was not uploaded again";
  EXPECT_EQ(sender_state.Reports(), (std::vector<std::string>{"Error:", "OK"}));
  {
    std::lock_guard<std::mutex> l(mu);
    EXPECT_EQ(uploads, (std::vector<std::vector<uint64_t>>{{1}, {1}}));
  }
  EXPECT_EQ(events.Len(), 0u);
  ASSERT_TRUE(rig.Shutdown());
  ASSERT_TRUE(WaitFor([&] { return sender_done.load(); })) << "the sender did not end";
  sender.join();
}

}  // namespace
}  // namespace hv::delivery
