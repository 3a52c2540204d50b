#pragma once

// ObservationVector: the time series of one metric of one host, its points in arrival order.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "telemetry/cbor.h"
#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::telemetry {

class ObservationVector {
 public:
  ObservationVector() = default;
  ObservationVector(uint64_t host, std::string name, char type)
      : Host(host), Name(std::move(name)), Type(type) {}

  uint64_t Host = 0;
  std::string Name;
  char Type = 0;  // metric type letter

  // Appends `p` when its value is greater than zero and returns true. A value of zero or
  // below, or NaN, means nothing to report for that second: it is not stored.
  bool AddDataPoint(DataPoint p);

  // Scans from the last point towards the first: true at the first point at `t`, false at the
  // first point before `t` (points after `t` are passed over). Assumes timestamps do not
  // decrease along the vector.
  bool ContainsTimestamp(Ts t) const;

  // One observation per point, in point order.
  std::vector<Observation> GetObservations() const;

  // The points themselves, in the order they were appended.
  const std::vector<DataPoint>& GetPoints() const { return points_; }
  size_t Len() const { return points_.size(); }

  // The sum of all point values, first to last, from 0.
  double Sum() const;

  // Removes all points, keeping the storage for reuse.
  void Flush() { points_.clear(); }
  // Removes the first `n` points (all when there are fewer) and returns the number left.
  size_t FlushN(size_t n);

  // Equal identity, type and points (values compared as floats: a NaN is never equal).
  bool Equal(const ObservationVector& other) const;

  // "Host 7, Name cpu, Type g\n" then one "   %3d %d = %f\n" line per point.
  std::string String() const;

  // A stream holding one ObservationVectorWrap record: a Public record (Host, Name, Type) and a
  // Private record whose Points field is one byte string of packed points. Each point is a
  // header, the seconds since the previous point (from 0 for the first, wrapping at 32 bits)
  // times four plus a value code, as an unsigned LEB128 number; then the value: code 0 a whole
  // number as LEB128, code 1 a big-endian IEEE 754 single, code 2 a big-endian double. The
  // decoder also reads Points written as a list of DataPoint records (fields Value and
  // Timestamp).
  std::string MarshalBinary() const;
  // Replaces identity, type and points with those of the stream in `data`. On failure the
  // vector is unchanged. Points that are not greater than zero are not stored.
  base::Error UnmarshalBinary(std::string_view data);

  // Writes / reads one ObservationVectorWrap record inside a larger stream. Decode leaves the
  // vector unchanged on failure.
  void Encode(cbor::Writer& w) const;
  base::Error Decode(cbor::Reader& r);

  // Writes the ObservationVectorWrap record of a series held elsewhere, without building a
  // vector: what Encode writes for a vector with these fields and points.
  static void EncodeSeries(cbor::Writer& w, uint64_t host, std::string_view name, char type,
                           std::span<const DataPoint> points);

  // The points, moved out; the vector keeps its identity and holds no points afterwards.
  std::vector<DataPoint> TakePoints() {
    std::vector<DataPoint> out;
    out.swap(points_);
    return out;
  }

 private:
  std::vector<DataPoint> points_;
};

}  // namespace hv::telemetry
