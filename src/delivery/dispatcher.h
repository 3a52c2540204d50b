#pragma once

// The dispatcher: the task between accumulation and upload. It turns every snapshot from the
// outbound queue into a batch and keeps the batches in a bounded backlog; at every send tick it
// offers the waiting batches to the sender on the dispatch queue without ever waiting for it.
// Batches whose upload failed come back on the retries queue and go to the front of the
// backlog. A batch that would overflow the backlog is archived (when an archive is set up) and
// dropped, or kept in the spool when one is set up and the archive is not or fails. At shutdown
// (close_dispatch closed) the whole backlog goes to the sender as one batch and the dispatch
// queue is closed, which ends the sender; with a spool, that batch also takes back what the
// sender had not taken yet and is written to the spool before it is handed over, so that it
// survives a failed last upload, the end of the shutdown window or a kill. A tick with nothing
// waiting and no failed upload since the one before hands the oldest spooled batch over.
//
//   Dispatcher d(queues, *state, options);          // made once at start-up
//   runtime::Run([&] { d.Run(); }, run_options);    // the task body, restarted after a fault
//
// The backlog belongs to the Dispatcher object, not to one run of its body, so a body that
// ends by a task fault loses nothing: the restarted body finds the backlog and the queues as
// they were, and the dispatch queue stays open (closing it would end the sender for good).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "agent/task_state.h"
#include "base/error.h"
#include "delivery/batch.h"
#include "delivery/series_builder.h"
#include "delivery/spool.h"
#include "runtime/chan.h"
#include "runtime/clock.h"
#include "runtime/signal.h"
#include "telemetry/observation_matrix.h"
#include "telemetry/ts.h"

namespace hv::delivery {

using BatchChan = runtime::Chan<Batch>;
using OutboundChan = runtime::Chan<telemetry::ObservationMatrix>;
using SendTickChan = runtime::Chan<telemetry::Ts>;

inline constexpr size_t kDispatchCapacity = 2;
// The gzip level of the final batch at shutdown, joined from the whole backlog.
inline constexpr int kFinalBatchLevel = 1;
inline constexpr int64_t kDefaultBacklog = 5;

// The number of batches the backlog holds: `backlog`, at least 1.
size_t BacklogLimit(int64_t backlog);
// The capacity of the retries queue: BacklogLimit(backlog) + 2, so that every batch that can
// still fail after the dispatcher stopped reading it fits.
size_t RetriesCapacity(int64_t backlog);

// Archives one batch and returns its location, or the error ("dumpster not configured" when
// no archive is set up).
using ArchiveFunc = std::function<base::Result<std::string>(const Batch&)>;

// The queues the dispatcher works on; all are made at start-up and outlive it.
struct DispatcherQueues {
  SendTickChan& send_tick;                // send ticks (the value is not used)
  OutboundChan& outbound;                 // snapshots from the accumulate task
  BatchChan& dispatch;                    // to the sender, kDispatchCapacity
  BatchChan& retries;                     // failed batches back from the sender
  const runtime::Signal& close_dispatch;  // closed at shutdown
};

struct DispatcherOptions {
  int64_t backlog = kDefaultBacklog;  // below 1 acts as 1
  SeriesOptions series;
  // Where batches that leave the backlog go; empty acts as "dumpster not configured".
  ArchiveFunc archive;
  runtime::Clock* clock = &runtime::SystemClock();  // times the archive calls
  int compression_level = -1;                       // gzip level of the batches' bodies
  // Where batches go that the archive did not take; none when null. Must outlive the
  // dispatcher.
  Spool* spool = nullptr;
};

class Dispatcher {
 public:
  // `state` reports the task's health ("dispatcher" task); it and the queues must outlive the
  // dispatcher.
  Dispatcher(const DispatcherQueues& queues, agent::checkin::State& state,
             DispatcherOptions options);
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // The task body: serves the four queues until a tick arrives after the shutdown flush or
  // the tick queue is closed. Every run starts with a clear closing flag and empty-tick
  // counter and keeps the backlog of the runs before it.
  void Run();

  // Adds a new batch at the back of the backlog; when it is full the oldest batch is archived
  // and dropped first.
  void QueuePending(Batch batch);
  // Puts a returned batch back at the front; when the backlog is full that batch itself is
  // archived and dropped and the backlog is left as it was.
  void PushToFront(Batch batch);

  // The backlog, front first. REQUIRES: Run is not running on another task.
  const std::deque<Batch>& Pending() const { return pending_; }

 private:
  // Archives a batch that leaves the backlog and logs the outcome after `prefix`; one the
  // archive did not take goes to the spool.
  void Archive(const Batch& batch, std::string_view prefix);
  // Writes a batch to the spool (when there is one) and logs where, after `prefix`.
  void SpoolBatch(const Batch& batch, std::string_view prefix);
  // Hands the whole backlog over as one batch and closes the dispatch queue.
  void Flush();
  // One send tick; false when the task is to end.
  bool Tick(bool closed);

  DispatcherQueues q_;
  agent::checkin::State& state_;
  DispatcherOptions options_;
  size_t limit_;

  std::deque<Batch> pending_;  // the backlog: front is the next to send
  // State of one run of the body.
  bool closing_ = false;
  uint32_t empty_ticks_ = 0;
  bool retry_seen_ = false;  // an upload failed since the last tick
};

}  // namespace hv::delivery
