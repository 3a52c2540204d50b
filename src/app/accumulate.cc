#include "app/accumulate.h"

#include <array>
#include <memory>
#include <optional>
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

class AccumulateLoop {
 public:
  AccumulateLoop(ingest::BatchQueue& incoming, OutboundChan& outbound, agent::checkin::State& state,
                 const AccumulateOptions& options)
      : incoming_(incoming), outbound_(outbound), state_(state), options_(options) {}

  void Run(runtime::polytick::TickChan& ticks) {
    aggregator_ = RestoreState(options_.save_file, *options_.clock, &flush_logger_);
    aggregator_->Interval = telemetry::Ts(options_.interval);
    bool done = false;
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
                        AddBatch(std::move(*b));
                        // Batches that are already waiting are taken without a new wait.
                        for (int i = 1; i < kBatchesPerWake; ++i) {
                          std::optional<ingest::Batch> more = incoming_.chan().TryRecv();
                          if (!more) break;
                          AddBatch(std::move(*more));
                        }
                      }));
    }
    SaveState(*aggregator_, options_.save_file);
  }

 private:
  void AddBatch(ingest::Batch&& batch) {
    // The step of a new second runs before anything received in that second is added.
    const telemetry::Ts now = telemetry::Ts::FromTime(options_.clock->Now());
    if (now != last_second_) {
      last_second_ = now;
      Step(now);
    }
    metrics_seen_ += static_cast<int64_t>(batch.size());
    aggregator_->Add(batch, options_.host);
    incoming_.Recycle(std::move(batch));
    if (options_.batch_done) options_.batch_done();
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
