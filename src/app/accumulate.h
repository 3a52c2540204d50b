#pragma once

// The accumulate task: owns the Aggregator, adds every batch from the incoming queue, runs the
// per-second step (self-metric, liveness report, snapshot) once for every new second and
// forwards the snapshots to the dispatcher. The state is restored from the state file at start
// and saved to it at the end.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "agent/task_state.h"
#include "app/state_file.h"
#include "ingest/listener.h"
#include "runtime/chan.h"
#include "runtime/clock.h"
#include "runtime/polytick.h"
#include "stats/stats.h"
#include "telemetry/observation_matrix.h"

namespace hv::app {

using OutboundChan = runtime::Chan<telemetry::ObservationMatrix>;
inline constexpr size_t kOutboundCapacity = 1024;

// The default of option max-series. accum_bench measures about 120 bytes per series (entry,
// index slots, name) and 17 bytes per point, so a series with a minute of per-second points
// holds about 1.2 KB at the flush: 250 000 series are about 0.3 GB in the accumulator. The
// minute's upload batches and the backlog come on top: under a flood of new names the whole
// agent peaked at about 3.8 KB per series (bench/hostile_senders.py), so about 1 GB.
inline constexpr size_t kDefaultMaxSeries = 250'000;
// Observations stamped more than this many intervals before the agent's clock, or more than
// kWindowAheadIntervals after it, are refused (the text protocol stamps the receive second).
inline constexpr uint32_t kWindowPastIntervals = 2;
inline constexpr uint32_t kWindowAheadIntervals = 1;

// The self-metric: a gauge of the observations received since the previous per-second step.
inline constexpr std::string_view kMetricsSeenName = "agents.hv_aggregator.metrics_seen";

struct AccumulateOptions {
  uint64_t host = 0;  // the agent's own host identifier
  std::string save_file = std::string(kDefaultSaveFile);
  runtime::Clock* clock = &runtime::SystemClock();  // must outlive the loop
  uint32_t interval = 60;                           // seconds of one flush interval (the minute)
  // The most live series over all hosts (option max-series); new series beyond it are refused.
  size_t max_series = kDefaultMaxSeries;
  // Called on the loop's thread once the state file has been read (or found missing), before
  // the first batch is taken. May be empty.
  std::function<void()> restored;
  // Called at the start of every second of the loop, before its step: appends the observations
  // the listeners held back until the seconds before `now` were over (StatsD gauges, sets and
  // timer statistics, ingest::Server::HandOnHeld), which are added before the step, so a
  // minute's flush has its last second's. Empty: none.
  std::function<void(telemetry::Ts now, ingest::Batch& batch)> hand_on_held;
  // Called on the loop's thread once a batch has been added and handed back for reuse, so a
  // test knows the loop is done with it. Empty in the program.
  std::function<void()> batch_done;
};

// The gauge of the series the accumulator holds (hv_aggregator_accumulator_series).
stats::Gauge& AccumulatorSeries();
// Unix seconds of the last per-second step that found observations from the listeners; 0 when
// none came since the process started.
double LastObservationTime();

// Runs the accumulate loop until `ticks` or `incoming` is closed, then saves the state and
// returns. Every batch taken from `incoming` is handed back to it for reuse. Reports the
// task's health to `state` once per step: Ok after a second with observations, Warn for up to
// 59 seconds without, Error from the 60th on (with a warning line every 60 seconds).
void Accumulate(runtime::polytick::TickChan& ticks, ingest::BatchQueue& incoming,
                OutboundChan& outbound, agent::checkin::State& state,
                const AccumulateOptions& options);

}  // namespace hv::app
