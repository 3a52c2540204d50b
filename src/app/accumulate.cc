#include "app/accumulate.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "accum/aggregator.h"
#include "log/log.h"
#include "runtime/select.h"
#include "stats/stats.h"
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

// Unix seconds of the last second in which observations from a listener were added.
std::atomic<double> last_observation{0};

}  // namespace

stats::Gauge& AccumulatorSeries() {
  return stats::Default().GetGauge("hv_aggregator_accumulator_series",
                                   "Series the accumulator holds.");
}

double LastObservationTime() { return last_observation.load(std::memory_order_relaxed); }

namespace {

// The accumulator's own counters.
struct AccumulateCounters {
  stats::Registry& r = stats::Default();
  stats::Counter& observations = r.GetCounter("hv_aggregator_accumulator_observations_total",
                                              "Observations added to the accumulator.");
  stats::Gauge& series = AccumulatorSeries();
  stats::Counter& points = r.GetCounter("hv_aggregator_accumulator_points_flushed_total",
                                        "Points handed on by minute flushes.");
  stats::Counter& minutes = r.GetCounter("hv_aggregator_accumulator_flushes_total",
                                         "Minute flushes handed on for upload.");
  stats::Gauge& step_seconds = r.GetGauge("hv_aggregator_accumulator_step_duration_seconds",
                                          "Duration of the last per-second step.");
  stats::Gauge& flush_seconds = r.GetGauge("hv_aggregator_accumulator_flush_duration_seconds",
                                           "Duration of the last minute flush.");
  // Series of the last flushed minute by type letter (c, d, g, t).
  stats::Gauge* flushed_by_type[4] = {&FlushedSeries("c"), &FlushedSeries("d"), &FlushedSeries("g"),
                                      &FlushedSeries("t")};

  stats::Gauge& FlushedSeries(const char* type) {
    return r.GetGauge("hv_aggregator_accumulator_flushed_series",
                      "Series in the last flushed minute, by type.", {{"type", type}});
  }
  void CountFlushed(const telemetry::ObservationMatrix& m) {
    static constexpr char kTypes[] = "cdgt";
    size_t by_type[4] = {0, 0, 0, 0};
    uint64_t n = 0;
    for (const auto& [key, s] : m.GetAll()) {
      n += s.Points.size();
      for (size_t i = 0; i < 4; ++i) {
        if (s.Type == kTypes[i]) ++by_type[i];
      }
    }
    points.Add(n);
    minutes.Add();
    for (size_t i = 0; i < 4; ++i) flushed_by_type[i]->Set(static_cast<double>(by_type[i]));
  }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    counters_.series.Set(static_cast<double>(aggregator_->Len()));
    if (options_.restored) options_.restored();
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
    counters_.observations.Add(size);
    aggregator_->Add(batch, options_.host);
    incoming_.Done(std::move(batch));
    if (options_.batch_done) options_.batch_done();
    return size;
  }

  void Step(telemetry::Ts now) {
    const auto started = std::chrono::steady_clock::now();
    if (options_.hand_on_held) {
      held_.Clear();
      options_.hand_on_held(now, held_);
      metrics_seen_ += static_cast<int64_t>(held_.size());
      counters_.observations.Add(held_.size());
      aggregator_->Add(held_, options_.host);
    }
    const std::array<telemetry::ObservationView, 1> self = {
        telemetry::ObservationView(options_.host, kMetricsSeenName,
                                   static_cast<double>(metrics_seen_), telemetry::kGauge, now)};
    aggregator_->Add(self, options_.host);

    if (metrics_seen_ != 0) {
      last_observation.store(runtime::UnixSeconds(options_.clock->Now()),
                             std::memory_order_relaxed);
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

    const auto flush_started = std::chrono::steady_clock::now();
    std::vector<telemetry::ObservationMatrix> minutes = aggregator_->Snapshot(now);
    if (!minutes.empty()) counters_.flush_seconds.Set(SecondsSince(flush_started));
    counters_.series.Set(static_cast<double>(aggregator_->Len()));
    for (telemetry::ObservationMatrix& m : minutes) {
      counters_.CountFlushed(m);
      if (!outbound_.Send(std::move(m))) break;
    }
    counters_.step_seconds.Set(SecondsSince(started));
  }

  ingest::BatchQueue& incoming_;
  OutboundChan& outbound_;
  agent::checkin::State& state_;
  const AccumulateOptions& options_;
  log::Logger flush_logger_;  // flush lines at INFO

  std::unique_ptr<accum::Aggregator> aggregator_;
  ingest::Batch held_;  // the listeners' held observations of one step
  AccumulateCounters counters_;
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
