/*
 * Uploads batches of observations and reports each upload's outcome. MetricsSendFunc returns the
 * upload function: it rejects batches that failed to encode, sends a precompressed body when there
 * is one, and otherwise sends JSON. Sender takes batches from `dispatch` until Recv yields
 * nothing, sends each one, and updates the counters, the log and the task state. After a success
 * it removes the batch's spool files and, unless shutting down, resends backlog from the spool.
 * After a failure it may emit a connectivity event, leaves or puts the batch in the spool, and
 * passes it to `retries`.
 */
#include "delivery/sender.h"

#include <chrono>
#include <utility>

#include "base/text.h"
#include "base/uuid.h"
#include "log/log.h"

namespace hv::delivery {

namespace {

// The upload counters.
struct UploadCounters {
  // Every metric is looked up in the default registry. The two upload counters share a name and
  // differ only by the "result" label.
  stats::Registry& r = stats::Default();
  stats::Counter& ok = r.GetCounter("hv_aggregator_uploads_total",
                                    "Metric uploads to the API, by result.", {{"result", "ok"}});
  stats::Counter& error =
      r.GetCounter("hv_aggregator_uploads_total", "Metric uploads to the API, by result.",
                   {{"result", "error"}});
  stats::Histogram& duration =
      r.GetHistogram("hv_aggregator_upload_duration_seconds", "Duration of metric uploads.",
                     {0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120});
  stats::Counter& bytes = r.GetCounter("hv_aggregator_upload_bytes_total",
                                       "Request body bytes of metric uploads, as sent.");
  // These come through LastUploadSuccess and LastUploadError, which look the gauges up by name.
  stats::Gauge& last_success = LastUploadSuccess();
  stats::Gauge& last_error = LastUploadError();
};

}  // namespace

stats::Gauge& LastUploadSuccess() {
  return stats::Default().GetGauge("hv_aggregator_upload_last_success_timestamp_seconds",
                                   "Unix time of the last successful metric upload.");
}

stats::Gauge& LastUploadError() {
  return stats::Default().GetGauge("hv_aggregator_upload_last_error_timestamp_seconds",
                                   "Unix time of the last failed metric upload.");
}

SendFunc MetricsSendFunc(api::Client& client, bool compress) {
  // The client is captured by reference and must outlive the returned function.
  return [&client, compress](const Batch& b) {
    api::ApiResult failed;
    // A batch that failed to encode is reported as failed without any request.
    if (b.EncodeError()) {
      failed.error = b.EncodeError();
      return failed;
    }
    // A non-empty precompressed body is sent as is, with the flag set to true.
    if (compress && !b.Body().empty()) {
      return client.Metrics().AddSeriesEncoded(b.Body(), true);
    }
    base::Result<std::string> json = b.Json();
    if (!json.ok()) {
      failed.error = json.error();
      return failed;
    }
    // With compression on but an empty body, the JSON is sent without the trailing newline that
    // the uncompressed path adds.
    if (compress) return client.Metrics().AddSeriesEncoded(*json, false);
    json->push_back('\n');
    return client.Metrics().AddSeriesEncoded(std::move(json.value()), false);
  };
}

// An example result is "(host 1 has 3 MetricsSeries; host 2 has 1 MetricsSeries)". A batch with no
// hosts gives "()".
std::string BatchSummary(const Batch& batch) {
  std::string out = "(";
  std::string_view separator;
  for (const HostCount& h : batch.Hosts()) {
    out += base::Sprintf("%shost %d has %d MetricsSeries", separator, h.host, h.series);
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

namespace {

// Sends spooled batches, oldest first, while their uploads succeed; at most
// kSpoolResendPerTick of them.
void ResendSpooled(Spool& spool, const SendFunc& send, agent::checkin::State& state,
                   runtime::Clock& clock) {
  // The loop stops at an empty spool, at the first failed upload, or after kSpoolResendPerTick
  // batches, whichever comes first.
  for (int i = 0; i < kSpoolResendPerTick; ++i) {
    std::optional<Batch> batch = spool.Next();
    if (!batch) return;
    const auto started = clock.Now();
    const std::string summary = BatchSummary(*batch);
    api::ApiResult result = send(*batch);
    const std::chrono::nanoseconds took = clock.Now() - started;
    if (result.error) {
      // A failed file is released rather than removed, so it stays on disk to be tried later. The
      // error is reported with an empty event id.
      spool.Release(batch->SpoolFile());
      log::Warnf("sender: %s (spooled sample kept in %s, %s) [request time: %v]",
                 result.error.message(), batch->SpoolFile(), summary, took);
      state.Error("");
      return;
    }
    // Only a successful upload deletes the spool file.
    spool.Remove(batch->SpoolFile());
    log::Printf("sender: sent spooled sample %s %s to the API with no error [request time: %v]",
                batch->SpoolFile(), summary, took);
    state.Ok();
  }
}

// A batch whose upload failed during the shutdown: kept in the spool (where it may already be,
// as one file or as the files of the batches it joins).
void KeepFailedInSpool(Spool& spool, Batch& batch) {
  // A batch that came from the spool already has files there. Releasing each file leaves it on
  // disk, and no new copy is written.
  if (!batch.SpoolFiles().empty()) {
    for (const std::string& file : batch.SpoolFiles()) {
      spool.Release(file);
      log::Printf("sender: sample kept in spool (%s)", file);
    }
    return;
  }
  // Otherwise the batch is written to the spool, and the new path is recorded on the batch before
  // the caller hands it to `retries`.
  if (std::optional<std::string> path = KeepInSpool(spool, batch, "sender")) {
    batch.SetSpoolFile(std::move(*path));
  }
}

}  // namespace

void Sender(BatchChan& dispatch, BatchChan& retries, EventChan& events, const SendFunc& send,
            agent::checkin::State& state, const SenderOptions& options) {
  runtime::Clock& clock = *options.clock;
  UploadCounters counters;
  // The loop ends only when Recv returns no batch.
  while (std::optional<Batch> batch = dispatch.Recv()) {
    const auto started = clock.Now();
    const std::string summary = BatchSummary(*batch);
    api::ApiResult result = send(*batch);
    const auto ended = clock.Now();
    // The duration goes into the histogram in seconds, measured with the injected clock.
    counters.duration.Observe(std::chrono::duration<double>(ended - started).count());
    counters.bytes.Add(result.sent_bytes);
    (result.error ? counters.last_error : counters.last_success).Set(runtime::UnixSeconds(ended));
    (result.error ? counters.error : counters.ok).Add();
    // Shutting down: the dispatcher's last batch (the queue may not be closed yet when its
    // upload ends), or one taken after the queue was closed.
    const bool closing = batch->Last() || dispatch.Closed();
    if (!result.error) {
      // The line is written before the state says OK, so whoever sees OK finds the line.
      log::Printf(
          "sender: sent a set of observations %s to the API with no error [request time: %v]",
          summary, std::chrono::nanoseconds(ended - started));
      state.Ok();
      // The spool files of a successful batch are removed. The backlog resend is skipped while
      // closing, so a shutdown upload sends nothing beyond its own batch.
      if (options.spool != nullptr) {
        for (const std::string& file : batch->SpoolFiles()) options.spool->Remove(file);
        if (!closing) ResendSpooled(*options.spool, send, state, clock);
      }
      continue;
    }
    const std::string& text = result.error.message();
    std::string event_id;
    // Only an error whose text contains "i/o timeout" gets a fresh UUID and a connectivity event.
    // That UUID is also passed to state.Error, and other errors pass an empty id.
    if (text.find("i/o timeout") != std::string::npos) {
      event_id = base::uuid::Rand();
      events.Send(
          ConnectivityEvent(options.host_id, event_id, telemetry::Ts::FromTime(clock.Now())));
    }
    log::Warnf("sender: %s (will retry, %s) [request time: %v]", text, summary,
               std::chrono::nanoseconds(ended - started));
    state.Error(event_id);
    if (options.spool != nullptr) {
      // While closing, the failed batch is also kept on disk. Otherwise its spool files are only
      // released.
      if (closing) {
        KeepFailedInSpool(*options.spool, *batch);
      } else {
        // Stays in the spool for a later tick.
        for (const std::string& file : batch->SpoolFiles()) options.spool->Release(file);
      }
    }
    // Every failed batch goes to `retries`, after its spool files are handled.
    retries.Send(std::move(*batch));
  }
}

}  // namespace hv::delivery
