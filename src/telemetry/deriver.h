#pragma once

// Deriver: the previous reading of a cumulative series, from which the next reading's rate of
// increase per second is computed.

#include <string>
#include <string_view>

#include "base/error.h"
#include "telemetry/cbor.h"
#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::telemetry {

struct Deriver {
  double PrevVal = 0;  // the previous reading
  Ts PrevTs;           // its second; zero when there is none

  // The rate of `p` against the stored reading; then stores `p` as the previous reading,
  // whatever the rate was.
  double Add(DataPoint p) {
    const double rate = Derivative(p);
    PrevVal = p.Value;
    PrevTs = p.Timestamp;
    return rate;
  }

  // The per-second increase from the stored reading to `p`: 0 when there is no earlier
  // reading, when `p` is not later, or when the value did not grow (a reset or a NaN);
  // otherwise (value - previous) / (seconds between them).
  double Derivative(DataPoint p) const {
    if (PrevTs.IsZero() || PrevTs >= p.Timestamp) return 0;
    if (!(p.Value >= PrevVal)) return 0;
    return (p.Value - PrevVal) / static_cast<double>(p.Timestamp.Sub(PrevTs).Seconds());
  }

  // As Add, but the change per second whatever its sign (0 only without an earlier reading or
  // when `p` is not later): the rate of a StatsD up/down counter.
  double AddSigned(DataPoint p) {
    double rate = 0;
    if (!PrevTs.IsZero() && PrevTs < p.Timestamp) {
      rate = (p.Value - PrevVal) / static_cast<double>(p.Timestamp.Sub(PrevTs).Seconds());
    }
    PrevVal = p.Value;
    PrevTs = p.Timestamp;
    return rate;
  }

  // Moves the previous reading's second to `t`, keeping its value.
  void Advance(Ts t) { PrevTs = t; }

  // A stream holding one DeriverWrap record.
  std::string MarshalBinary() const;
  // Replaces both fields with those of the stream in `data`; unchanged on failure.
  base::Error UnmarshalBinary(std::string_view data);

  // One DeriverWrap record inside a larger stream; Decode leaves the deriver unchanged on
  // failure.
  void Encode(cbor::Writer& w) const;
  base::Error Decode(cbor::Reader& r);

  friend bool operator==(const Deriver&, const Deriver&) = default;
};

}  // namespace hv::telemetry
