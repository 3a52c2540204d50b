#include "delivery/sender.h"

#include <chrono>
#include <utility>

#include "base/text.h"
#include "base/uuid.h"
#include "log/log.h"

namespace hv::delivery {

SendFunc MetricsSendFunc(api::Client& client, bool compress) {
  if (compress) {
    return [&client](const Batch& b) { return client.Metrics().AddSeriesCompressed(b); };
  }
  return [&client](const Batch& b) { return client.Metrics().AddSeries(b); };
}

std::string BatchSummary(const Batch& batch) {
  std::string out = "(";
  std::string_view separator;
  for (const records::HostMetrics& h : batch) {
    out += base::Sprintf("%shost %d has %d MetricsSeries", separator, h.Host, h.Metrics.size());
    separator = "; ";
  }
  out += ")";
  return out;
}

records::Event ConnectivityEvent(uint64_t host, std::string uuid, telemetry::Ts start) {
  records::Event e;
  e.Start = start.Seconds();
  e.UUID = std::move(uuid);
  e.Host = host;
  e.Type = std::string(kConnectivityEventType);
  e.Level = "warn";
  e.Message = std::string(kConnectivityEventMessage);
  return e;
}

void Sender(BatchChan& dispatch, BatchChan& retries, EventChan& events, const SendFunc& send,
            agent::checkin::State& state, const SenderOptions& options) {
  runtime::Clock& clock = *options.clock;
  while (std::optional<Batch> batch = dispatch.Recv()) {
    const auto started = clock.Now();
    const std::string summary = BatchSummary(*batch);
    api::ApiResult result = send(*batch);
    if (!result.error) {
      state.Ok();
      log::Printf(
          "sender: sent a set of observations %s to the API with no error [request time: %v]",
          summary, std::chrono::nanoseconds(clock.Now() - started));
      continue;
    }
    const std::string& text = result.error.message();
    std::string event_id;
    if (text.find("i/o timeout") != std::string::npos) {
      event_id = base::uuid::Rand();
      events.Send(
          ConnectivityEvent(options.host_id, event_id, telemetry::Ts::FromTime(clock.Now())));
    }
    state.Error(event_id);
    log::Warnf("sender: %s (will retry, %s) [request time: %v]", text, summary,
               std::chrono::nanoseconds(clock.Now() - started));
    retries.Send(std::move(*batch));
  }
}

}  // namespace hv::delivery
