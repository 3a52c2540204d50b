#pragma once

// The sender: the task that uploads batches. It posts every batch from the dispatch queue to
// the metrics endpoint and reports the outcome to its task state and the log; a failed batch
// goes back, unchanged, to the dispatcher on the retries queue, and a connect or read/write
// time-out ("i/o timeout" in the error text) also raises a connectivity event. It never drops
// a batch and never waits between attempts: the dispatcher's send ticks set the pace.

#include <cstdint>
#include <functional>
#include <string>

#include "agent/task_state.h"
#include "api/client.h"
#include "delivery/dispatcher.h"
#include "delivery/spool.h"
#include "runtime/chan.h"
#include "runtime/clock.h"
#include "stats/stats.h"
#include "telemetry/ts.h"

namespace hv::delivery {

using EventChan = runtime::Chan<records::Event>;
inline constexpr size_t kEventsCapacity = 10;

// Uploads one batch (its body as it is); only the error is looked at.
using SendFunc = std::function<api::ApiResult(const Batch&)>;

// The metrics upload of `client`: the batch's gzip JSON body when `compress`, its plain JSON
// text otherwise; a batch that could not be encoded fails with its encoding error. `client`
// must outlive the function.
SendFunc MetricsSendFunc(api::Client& client, bool compress);

// "(host 12 has 3 MetricsSeries; host 13 has 5 MetricsSeries)"; "()" for an empty batch.
std::string BatchSummary(const Batch& batch);

inline constexpr std::string_view kConnectivityEventType =
    "Intermittent Connectivity to Datacenter!";
inline constexpr std::string_view kConnectivityEventMessage =
    "Experiencing connection timeouts against API - missing data may result.";

// The event raised when an upload times out.
records::Event ConnectivityEvent(uint64_t host, std::string uuid, telemetry::Ts start);

// The Unix times of the last successful and the last failed upload (0: none yet), which the
// sender keeps up to date; the health of the agent is judged by them.
stats::Gauge& LastUploadSuccess();
stats::Gauge& LastUploadError();

struct SenderOptions {
  uint64_t host_id = 0;                             // put into events
  runtime::Clock* clock = &runtime::SystemClock();  // request times and event times
  // When set: after a successful upload, up to kSpoolResendPerTick spooled batches are sent,
  // oldest first, while their uploads succeed; a spooled batch is removed once uploaded and
  // stays in the spool when its upload fails; a batch whose upload fails once the dispatch
  // queue is closed (the shutdown) is kept in the spool.
  Spool* spool = nullptr;
};

// The task body: uploads every batch from `dispatch` in arrival order and returns once it is
// closed and drained. Waits while `retries` or `events` is full. The caller closes `retries`
// (and signals its exit) after it returns.
void Sender(BatchChan& dispatch, BatchChan& retries, EventChan& events, const SendFunc& send,
            agent::checkin::State& state, const SenderOptions& options);

}  // namespace hv::delivery
