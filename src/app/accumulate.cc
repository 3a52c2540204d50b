#include "app/accumulate.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "accum/aggregator.h"
#include "log/log.h"
#include "runtime/select.h"
#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::app {

namespace {

// Batches handled in a row before the loop looks at the ticker again.
constexpr int kBatchesPerWake = 64;

// Under steady traffic the loop naps this long after a busy wake-up instead of waiting on the
// queue at once. The receivers then fill batches without waking it for each one: on a host where
// they share a CPU with this task, a wake-up per batch costs two context switches, more than the
// decoding itself. A nap delays an observation by at most this long, well inside its second.
constexpr auto kBusyNap = std::chrono::milliseconds(2);
// A wake-up that took at least this many batches, or observations, counts as busy.
constexpr int kBusyBatches = 2;
constexpr size_t kBusyObservations = 256;

class AccumulateLoop {
 public:
  AccumulateLoop(ingest::BatchQueue& incoming, OutboundChan& outbound, agent::checkin::State& state,
                 const AccumulateOptions& options)
      : incoming_(incoming), outbound_(outbound), state_(state), options_(options) {}

  void Run(runtime::polytick::TickChan& ticks) {
    aggregator_ = RestoreState(options_.save_file, *options_.clock, &flush_logger_);
    aggregator_->Interval = telemetry::Ts(options_.interval);
    aggregator_->SetMaxSeries(options_.max_series);
    aggregator_->SetTimestampWindow(kWindowPastIntervals, kWindowAheadIntervals);
    bool done = false;
    bool busy = false;
    while (!done) {
      runtime::Select(runtime::RecvCase(ticks,
                                        [&](std::optional<runtime::polytick::TickTime> t) {
                                          if (!t) {
                                            log::Println("accumulate: ticker closed; saving state");
                                            done = true;
                                            return;
                                          }
                                          const telemetry::Ts now = telemetry::Ts::FromTime(*t);
                                          if (now == last_second_) return;
                                          last_second_ = now;
                                          Step(now);
                                        }),
                      runtime::RecvCase(incoming_.chan(), [&](std::optional<ingest::Batch> b) {
                        if (!b) {
                          log::Println("accumulate: incoming closed; saving state");
                          done = true;
                          return;
                        }
                        size_t observations = AddBatch(std::move(*b));
                        // Batches that are already waiting are taken without a new wait.
                        int taken = 1;
                        for (; taken < kBatchesPerWake; ++taken) {
                          std::optional<ingest::Batch> more = incoming_.chan().TryRecv();
                          if (!more) break;
                          observations += AddBatch(std::move(*more));
                        }
                        busy = taken >= kBusyBatches || observations >= kBusyObservations;
                      }));
      if (busy) {
        busy = false;
        std::this_thread::sleep_for(kBusyNap);
      }
    }
    SaveState(*aggregator_, options_.save_file);
  }

 private:
  // Returns the number of observations the batch held.
  size_t AddBatch(ingest::Batch&& batch) {
    // The step of a new second runs before anything received in that second is added.
    const telemetry::Ts now = telemetry::Ts::FromTime(options_.clock->Now());
    if (now != last_second_) {
      last_second_ = now;
      Step(now);
    }
    const size_t size = batch.size();
    metrics_seen_ += static_cast<int64_t>(size);
    aggregator_->Add(batch, options_.host);
    incoming_.Done(std::move(batch));
    if (options_.batch_done) options_.batch_done();
    return size;
  }

  void Step(telemetry::Ts now) {
    const std::array<telemetry::ObservationView, 1> self = {
        telemetry::ObservationView(options_.host, kMetricsSeenName,
                                   static_cast<double>(metrics_seen_), telemetry::kGauge, now)};
    aggregator_->Add(self, options_.host);

    if (metrics_seen_ != 0) {
      state_.Ok();
      ticks_without_metrics_ = 0;
      metrics_seen_ = 0;
    } else {
      ++ticks_without_metrics_;
      if (ticks_without_metrics_ < 60) {
        state_.Warn("");
      } else {
        if (ticks_without_metrics_ % 60 == 0) {
          log::Warnln("accumulate: no metrics in the past", ticks_without_metrics_, "seconds");
        }
        state_.Error("");
      }
    }

    for (telemetry::ObservationMatrix& m : aggregator_->Snapshot(now)) {
      if (!outbound_.Send(std::move(m))) break;
    }
  }

  ingest::BatchQueue& incoming_;
  OutboundChan& outbound_;
  agent::checkin::State& state_;
  const AccumulateOptions& options_;
  log::Logger flush_logger_;  // flush lines at INFO

  std::unique_ptr<accum::Aggregator> aggregator_;
  int64_t metrics_seen_ = 0;
  uint32_t ticks_without_metrics_ = 0;
  telemetry::Ts last_second_;
};

}  // namespace

void Accumulate(runtime::polytick::TickChan& ticks, ingest::BatchQueue& incoming,
                OutboundChan& outbound, agent::checkin::State& state,
                const AccumulateOptions& options) {
  AccumulateLoop(incoming, outbound, state, options).Run(ticks);
}

}  // namespace hv::app
