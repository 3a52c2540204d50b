// Decodes every record kind of the telemetry codec from the input. Whatever decodes must
// re-encode to bytes that decode to an equal value and encode to the same bytes again; whatever
// fails must leave the receiver as it was.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "telemetry/cbor.h"
#include "telemetry/counter.h"
#include "telemetry/deriver.h"
#include "telemetry/key_codec.h"
#include "telemetry/observation_vector.h"

namespace {

using hv::telemetry::Counter;
using hv::telemetry::DataPoint;
using hv::telemetry::Deriver;
using hv::telemetry::ObservationKey;
using hv::telemetry::ObservationVector;
using hv::telemetry::Ts;
namespace cbor = hv::telemetry::cbor;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_record_codec: %s\n", what);
    std::abort();
  }
}

// Equal, or both NaN: a decoded NaN reads back as a NaN.
bool SameDouble(double a, double b) { return a == b || (a != a && b != b); }

bool SameDeriver(const Deriver& a, const Deriver& b) {
  return SameDouble(a.PrevVal, b.PrevVal) && a.PrevTs == b.PrevTs;
}

bool SameCounter(const Counter& a, const Counter& b) {
  if (!SameDouble(a.Value(), b.Value()) || a.HasDeriver() != b.HasDeriver()) return false;
  return !a.HasDeriver() || SameDeriver(*a.GetDeriver(), *b.GetDeriver());
}

void FuzzVector(std::string_view data) {
  ObservationVector v(9, "sentinel", 'g');
  v.AddDataPoint(DataPoint{1, Ts(1)});
  const ObservationVector before = v;
  if (v.UnmarshalBinary(data)) {
    Check(v.Equal(before), "vector changed by a failed decode");
    return;
  }
  for (const DataPoint& p : v.GetPoints()) Check(p.Value > 0, "vector holds an empty point");
  const std::string once = v.MarshalBinary();
  ObservationVector again;
  Check(!again.UnmarshalBinary(once), "re-encoded vector does not decode");
  Check(again.Equal(v), "vector differs after a round trip");
  Check(again.MarshalBinary() == once, "vector encoding is not stable");
}

void FuzzCounter(std::string_view data) {
  Counter c;
  c.Add(DataPoint{3, Ts(7)});
  const Counter before = c;
  if (c.UnmarshalBinary(data)) {
    Check(SameCounter(c, before), "counter changed by a failed decode");
    return;
  }
  const std::string once = c.MarshalBinary();
  Counter again;
  Check(!again.UnmarshalBinary(once), "re-encoded counter does not decode");
  Check(SameCounter(again, c), "counter differs after a round trip");
  Check(again.MarshalBinary() == once, "counter encoding is not stable");
}

void FuzzDeriver(std::string_view data) {
  Deriver d{5, Ts(6)};
  const Deriver before = d;
  if (d.UnmarshalBinary(data)) {
    Check(SameDeriver(d, before), "deriver changed by a failed decode");
    return;
  }
  const std::string once = d.MarshalBinary();
  Deriver again;
  Check(!again.UnmarshalBinary(once), "re-encoded deriver does not decode");
  Check(SameDeriver(again, d), "deriver differs after a round trip");
  Check(again.MarshalBinary() == once, "deriver encoding is not stable");
}

void FuzzKey(std::string_view data) {
  ObservationKey key{4, "sentinel"};
  cbor::Reader r(data);
  r.BeginStream();
  if (hv::telemetry::DecodeObservationKey(r, key)) {
    Check(key == ObservationKey{4, "sentinel"}, "key changed by a failed decode");
    return;
  }
  std::string once;
  cbor::Writer w(once);
  hv::telemetry::EncodeObservationKey(w, key.View());
  ObservationKey again;
  cbor::Reader r2(once);
  Check(!hv::telemetry::DecodeObservationKey(r2, again) && again == key && r2.AtEnd(),
        "key differs after a round trip");
}

// Skips items one after another until the input is used up or fails.
void FuzzSkip(std::string_view data) {
  cbor::Reader r(data);
  while (!r.AtEnd()) {
    const size_t at = r.Position();
    if (r.Skip()) return;
    Check(r.Position() > at && r.Position() <= data.size(), "skip did not advance");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  FuzzVector(in);
  FuzzCounter(in);
  FuzzDeriver(in);
  FuzzKey(in);
  FuzzSkip(in);
  return 0;
}
