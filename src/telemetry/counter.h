#pragma once

// Counter: the running total of a series' increments and the deriver that turns the total
// into a per-second rate each second. These are the only counter rules of the agent: the
// accumulator keeps its counters in its own compact records and runs them through this type
// (every operation is inline, so that costs nothing).

#include <cmath>
#include <string>
#include <string_view>

#include "base/error.h"
#include "telemetry/cbor.h"
#include "telemetry/deriver.h"
#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::telemetry {

class Counter {
 public:
  Counter() = default;
  // A counter with total `total` and, when `deriver` is not null, that deriver (state kept
  // elsewhere, turned back into a counter).
  Counter(double total, const Deriver* deriver)
      : total_(total), deriver_(deriver ? *deriver : Deriver{}), has_deriver_(deriver != nullptr) {}

  // Adds an increment to the total. The first increment also gives the counter its deriver,
  // primed with (0, the increment's second): the first rate is the growth from 0 since then.
  // An increment that is not finite, or that would make the total so, changes nothing and
  // returns false: a total that is not finite would stop the counter's rates for good.
  bool Add(DataPoint p) {
    const double total = total_ + p.Value;
    if (!std::isfinite(total)) return false;
    total_ = total;
    if (!has_deriver_) {
      deriver_ = Deriver{0, p.Timestamp};
      has_deriver_ = true;
    }
    return true;
  }

  // The running total.
  double Value() const { return total_; }

  // Feeds (total, t) to the deriver and returns the rate: the growth of the total since the
  // previous call (or since the first increment). 0 before the first increment, which leaves
  // the counter as it is.
  double Derivative(Ts t) {
    if (!has_deriver_) return 0;
    return deriver_.Add(DataPoint{total_, t});
  }

  // As Derivative, but a total that fell gives its negative change (Deriver::AddSigned).
  double SignedDerivative(Ts t) {
    if (!has_deriver_) return 0;
    return deriver_.AddSigned(DataPoint{total_, t});
  }

  bool HasDeriver() const { return has_deriver_; }
  // The deriver, or nullptr before the first increment.
  const Deriver* GetDeriver() const { return has_deriver_ ? &deriver_ : nullptr; }

  // A stream holding one CounterWrap record; the deriver is nested as its own stream.
  std::string MarshalBinary() const;
  // Replaces total and deriver with those of the stream in `data` (no deriver when the stream
  // has none); unchanged on failure.
  base::Error UnmarshalBinary(std::string_view data);

  // One CounterWrap record inside a larger stream; Decode leaves the counter unchanged on
  // failure.
  void Encode(cbor::Writer& w) const;
  base::Error Decode(cbor::Reader& r);

  friend bool operator==(const Counter& a, const Counter& b) {
    return a.total_ == b.total_ && a.has_deriver_ == b.has_deriver_ &&
           (!a.has_deriver_ || a.deriver_ == b.deriver_);
  }

 private:
  double total_ = 0;
  Deriver deriver_;
  bool has_deriver_ = false;
};

}  // namespace hv::telemetry
