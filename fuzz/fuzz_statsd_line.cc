// Feeds arbitrary bytes to the StatsD decoder (without and with tag keys for the series names)
// as two datagrams a second apart and checks what it promises: no crash, every observation
// handed on legal (a legal name, the agent's own host, a counter, timer or gauge letter, a
// finite value, a second that is set), every failure explained by one of the known messages,
// and nothing held once everything is flushed.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ingest/batch.h"
#include "ingest/statsd_line.h"
#include "telemetry/observation.h"

namespace {

bool KnownMessage(std::string_view m) {
  static constexpr std::string_view kPrefixes[] = {
      "statsd line has no value: ",
      "statsd line has no type: ",
      "statsd type isn't c, g, ms, h, d or s: ",
      "statsd value isn't a number: ",
      "statsd value is empty: ",
      "statsd value out of range: ",
      "statsd sample rate isn't legal: ",
      "statsd timestamp isn't legal: ",
      "statsd name isn't a legal metric name: ",
      "statsd gauge and set table full, value dropped: ",
      "statsd timer table full, statistics dropped: ",
      "statsd timer table full, value left out of the percentiles: "};
  for (std::string_view p : kPrefixes) {
    if (m.substr(0, p.size()) == p) return true;
  }
  return false;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckBatch(const hv::ingest::Batch& batch) {
  using namespace hv;
  for (const telemetry::ObservationView o : batch) {
    Check(telemetry::ValidMetricName(o.Name));
    Check(o.Host == 0);
    Check(o.Type == telemetry::kCounter || o.Type == telemetry::kTimer ||
          o.Type == telemetry::kGauge);
    Check(std::isfinite(o.Value));
    Check(!o.Timestamp.IsZero());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hv;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const ingest::StatsdDecoder::OnError on_error = [](const base::Error& err) {
    Check(KnownMessage(err.message()));
  };
  // Without tag keys, and with keys the seeds' tags use, so tags written into names are checked
  // against the name rule too; every timer statistic, so the timers' state is exercised too.
  static const ingest::StatsdTagKeys kKeys = *ingest::StatsdTagKeys::Parse("env,status,a");
  static const std::vector<ingest::TimerStatistic> kStatistics =
      ingest::ParseTimerStatistics("count,min,max,mean,median,p90,p95,p99").value();
  for (const ingest::StatsdTagKeys* keys :
       {static_cast<const ingest::StatsdTagKeys*>(nullptr), &kKeys}) {
    ingest::StatsdDecoder decoder(keys != nullptr ? *keys : ingest::StatsdTagKeys(), "statsd",
                                  kStatistics);
    ingest::Batch batch;
    // The same bytes twice, in two seconds: the second pass meets the state the first one left.
    decoder.DecodeDatagram(input, telemetry::Ts(7), batch, on_error);
    decoder.Flush(telemetry::Ts(8), batch);
    decoder.DecodeDatagram(input, telemetry::Ts(8), batch, on_error);
    // The accumulate loop's hand-off takes the values of second 7 (and those displaced by 8's).
    decoder.HandOn(telemetry::Ts(9), batch);
    CheckBatch(batch);
    batch.Clear();
    decoder.Flush(telemetry::Ts(8), batch, /*all=*/true);
    CheckBatch(batch);
    // Nothing is left held: a later flush hands on nothing.
    batch.Clear();
    decoder.Flush(telemetry::Ts(100), batch, /*all=*/true);
    Check(batch.empty());
    Check(decoder.SeriesCount() <= ingest::StatsdDecoder::kMaxSeries);
  }
  return 0;
}
