#include "delivery/dispatcher.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "log/log.h"
#include "runtime/select.h"
#include "stats/stats.h"

namespace hv::delivery {

namespace {

stats::Counter& ArchiveOutcome(const char* name, const char* help) {
  return stats::Default().GetCounter(name, help);
}

stats::Gauge& BacklogDepth() {
  static stats::Gauge& g = stats::Default().GetGauge(
      "hv_aggregator_backlog_batches", "Batches waiting in the retry backlog for upload.");
  return g;
}

}  // namespace

size_t BacklogLimit(int64_t backlog) { return backlog < 1 ? 1 : static_cast<size_t>(backlog); }

size_t RetriesCapacity(int64_t backlog) { return BacklogLimit(backlog) + 2; }

Dispatcher::Dispatcher(const DispatcherQueues& queues, agent::checkin::State& state,
                       DispatcherOptions options)
    : q_(queues),
      state_(state),
      options_(std::move(options)),
      limit_(BacklogLimit(options_.backlog)) {}

void Dispatcher::Archive(const Batch& batch, std::string_view prefix) {
  runtime::Clock& clock = *options_.clock;
  const auto started = clock.Now();
  base::Result<std::string> where =
      options_.archive ? options_.archive(batch)
                       : base::Result<std::string>(base::Error("dumpster not configured"));
  const std::chrono::nanoseconds took = clock.Now() - started;
  if (where.ok()) {
    ArchiveOutcome("hv_aggregator_batches_archived_total",
                   "Batches pushed out of the full backlog and archived.")
        .Add();
    log::Printf("%s: sample archived (%s) [request time: %v]", prefix, *where, took);
  } else {
    ArchiveOutcome("hv_aggregator_batches_discarded_total",
                   "Batches pushed out of the full backlog and lost (archive off or failed).")
        .Add();
    log::Printf("%s: discarding oldest sample: upload error: %s [request time: %v]", prefix,
                where.error().message(), took);
    SpoolBatch(batch, prefix);
  }
}

void Dispatcher::SpoolBatch(const Batch& batch, std::string_view prefix) {
  if (options_.spool != nullptr) KeepInSpool(*options_.spool, batch, prefix);
}

void Dispatcher::QueuePending(Batch batch) {
  const size_t n = pending_.size();
  if (n < limit_) {
    pending_.push_back(std::move(batch));
    if (n >= 1) log::Println("queuePending:", n, "sample(s) in backlog");
    return;
  }
  Batch oldest = std::move(pending_.front());
  pending_.pop_front();
  // The new batch is in place before the archive call, so a fault there cannot lose it.
  pending_.push_back(std::move(batch));
  Archive(oldest, "queuePending");
}

void Dispatcher::PushToFront(Batch batch) {
  const size_t n = pending_.size();
  if (n < limit_) {
    pending_.push_front(std::move(batch));
    if (n >= 1) log::Println("pushToFront:", n, "sample(s) in backlog");
    return;
  }
  Archive(batch, "pushToFront");
}

void Dispatcher::Flush() {
  closing_ = true;
  if (options_.spool != nullptr) {
    // What the sender has not taken yet was at the front of the backlog.
    std::deque<Batch> queued;
    while (std::optional<Batch> b = q_.dispatch.TryRecv()) queued.push_back(std::move(*b));
    pending_.insert(pending_.begin(), std::make_move_iterator(queued.begin()),
                    std::make_move_iterator(queued.end()));
  }
  // Each waiting batch is written ahead to the spool as it is, before the join: writing costs
  // milliseconds, joining a large backlog may take longer than the shutdown window, and a
  // batch on disk is kept whatever happens to the final upload. The files go with the final
  // batch: removed once its upload succeeded, released to the spool when it failed.
  std::vector<std::string> ahead;
  if (options_.spool != nullptr) {
    for (const Batch& b : pending_) {
      if (!b.SpoolFile().empty()) {
        ahead.push_back(b.SpoolFile());  // a spooled batch being re-sent: already on disk
        continue;
      }
      if (!b.HasSeries() || b.EncodeError()) continue;
      base::Result<std::string> path = options_.spool->Write(b, /*hold=*/true);
      if (path.ok()) {
        ahead.push_back(std::move(path.value()));
      } else {
        log::Warnf("dispatcher: sample not spooled: %s", path.error().message());
      }
    }
  }
  // Made once, inside the shutdown window: compressed at the fastest level.
  Batch combined = Batch::Join(pending_, kFinalBatchLevel);
  pending_.clear();
  for (std::string& file : ahead) combined.AddSpoolFile(std::move(file));
  combined.SetLast();
  if (!combined.Hosts().empty()) {
    // Waits for room on the dispatch queue, still taking returned batches off the retries
    // queue (and discarding them): a sender waiting for room there would otherwise never make
    // room here.
    bool done = false;
    bool retries_open = true;
    while (!done) {
      auto send = runtime::SendCase(q_.dispatch, combined, [&] { done = true; });
      auto retry = runtime::RecvCase(q_.retries, [&](std::optional<Batch> b) {
        if (!b) {
          log::Debugln("dispatcher: retries closed");
          retries_open = false;
        } else {
          log::Warnln("dispatcher: retry discarded");
          if (b->SpoolFile().empty()) SpoolBatch(*b, "dispatcher");
        }
      });
      if (retries_open) {
        runtime::Select(send, retry);
      } else {
        runtime::Select(send);
      }
    }
  }
  q_.dispatch.Close();
}

bool Dispatcher::Tick(bool closed) {
  if (closing_) return false;
  if (closed) {
    log::Warnln("dispatcher: ticker closed before dispatch");
    q_.dispatch.Close();
    return false;
  }
  const bool was_empty = pending_.empty();
  if (!was_empty) {
    if (empty_ticks_ >= 3) log::Println("dispatcher: pending no longer empty");
    empty_ticks_ = 0;
  } else {
    ++empty_ticks_;
  }
  bool delivered = was_empty;
  while (!pending_.empty()) {
    Batch batch = std::move(pending_.front());
    pending_.pop_front();
    if (q_.dispatch.TrySend(std::move(batch))) {  // a refused batch stays in `batch`
      delivered = true;
      continue;
    }
    log::Println("dispatcher: dispatch queue is full, will re-attempt observations dispatch later");
    PushToFront(std::move(batch));
    delivered = false;
    break;
  }
  // With nothing of its own to send and no upload failed since the last tick, the oldest
  // spooled batch goes; once it is uploaded the sender follows it with a few more.
  if (options_.spool != nullptr && was_empty && !retry_seen_) {
    if (std::optional<Batch> spooled = options_.spool->Next()) {
      const std::string path = spooled->SpoolFile();
      if (!q_.dispatch.TrySend(std::move(*spooled))) options_.spool->Release(path);
    }
  }
  retry_seen_ = false;
  state_.CondOk(delivered && empty_ticks_ < 3);
  if (!pending_.empty()) {
    log::Printf("dispatcher: %d samples remaining in queue after dispatch", pending_.size());
  } else if (empty_ticks_ >= 3) {
    log::Warnln("dispatcher: pending empty", empty_ticks_, "ticks in a row");
  }
  return true;
}

void Dispatcher::Run() {
  // A dispatch queue closed by an earlier run stays closed; nothing may be offered on it.
  closing_ = q_.dispatch.Closed();
  empty_ticks_ = 0;
  bool outbound_open = true;
  bool retries_open = true;
  bool close_pending = true;  // close_dispatch not yet seen closed
  bool running = true;
  while (running) {
    auto matrix =
        runtime::RecvCase(q_.outbound, [&](std::optional<telemetry::ObservationMatrix> m) {
          if (!m) {
            log::Debugln("dispatcher: outbound closed");
            outbound_open = false;
          } else if (closing_) {
            log::Warnln("dispatcher: newMatrix discarded");
          } else {
            QueuePending(Batch::Pack(BuildSeries(*m, options_.series), options_.compression_level));
          }
        });
    auto retry = runtime::RecvCase(q_.retries, [&](std::optional<Batch> b) {
      if (!b) {
        log::Debugln("dispatcher: retries closed");
        retries_open = false;
      } else if (closing_) {
        log::Warnln("dispatcher: retry discarded");
        if (b->SpoolFile().empty()) SpoolBatch(*b, "dispatcher");
      } else {
        retry_seen_ = true;
        // A spooled batch whose upload failed stays in its file, not in the backlog.
        if (b->SpoolFile().empty()) PushToFront(std::move(*b));
      }
    });
    auto shutdown = runtime::RecvCase(q_.close_dispatch, [&] {
      log::Debugln("dispatcher: closeDispatch closed");
      close_pending = false;
      if (!closing_) Flush();
    });
    auto tick = runtime::RecvCase(
        q_.send_tick, [&](std::optional<telemetry::Ts> t) { running = Tick(!t.has_value()); });
    // A queue found closed is no longer waited on; the tick queue always is.
    runtime::internal::SelectCase* cases[4];
    size_t n = 0;
    if (outbound_open) cases[n++] = &matrix;
    if (retries_open) cases[n++] = &retry;
    if (close_pending) cases[n++] = &shutdown;
    cases[n++] = &tick;
    runtime::internal::SelectImpl(cases, n);
    BacklogDepth().Set(static_cast<double>(pending_.size()));
  }
}

}  // namespace hv::delivery
