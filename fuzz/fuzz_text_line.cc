// Feeds arbitrary bytes to the text line decoder as one datagram and checks what it promises:
// no crash, every decoded observation legal, every failure explained by one of the known
// messages, the decoder's name check agreeing with the name rule, and the datagram's batch holding
// exactly the lines that decode on their own.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ingest/batch.h"
#include "ingest/proto_line.h"
#include "ingest/text_scan.h"
#include "telemetry/observation.h"

namespace {

bool KnownMessage(std::string_view m) {
  static constexpr std::string_view kPrefixes[] = {"field isn't a legal metric name: ",
                                                   "field isn't a legal timer value: ",
                                                   "field isn't a legal metric value: ",
                                                   "field must be t (Timer), but is: ",
                                                   "sampling rate is illegal for Type=",
                                                   "field isn't a legal sampling rate: ",
                                                   "too many fields: "};
  if (m == "not enough fields" || m == "timer (t) expected") return true;
  for (std::string_view p : kPrefixes) {
    if (m.substr(0, p.size()) == p) return true;
  }
  return false;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hv;
  const std::string_view datagram(reinterpret_cast<const char*>(data), size);
  ingest::Batch batch;
  size_t decoded = 0;
  size_t failed_lines = 0;
  ingest::ForEachLine(datagram, [&](std::string_view line) {
    Check(ingest::LegalMetricName(line) == telemetry::ValidMetricName(line));
    base::Result<telemetry::Observation> r = ingest::DecodeProtoLine(line);
    if (!r.ok()) {
      ++failed_lines;
      Check(KnownMessage(r.error().message()));
      return;
    }
    ++decoded;
    Check(telemetry::ValidMetricName(r->Name));
    Check(telemetry::ValidMetricType(r->Type));
    Check(std::isfinite(r->Value));
    Check(r->Timestamp.IsZero() && r->Rate == 0);
  });
  const size_t failed =
      ingest::DecodeDatagram(datagram, telemetry::Ts(7), batch,
                             [](const base::Error& err) { Check(KnownMessage(err.message())); });
  Check(failed == failed_lines);
  Check(batch.size() == decoded);
  for (const telemetry::ObservationView o : batch) {
    Check(o.Timestamp == telemetry::Ts(7));
    Check(telemetry::ValidMetricName(o.Name));
  }
  return 0;
}
