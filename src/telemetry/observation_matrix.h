#pragma once

// ObservationMatrix: a snapshot of series keyed by ObservationKey, each with its type letter
// and its points in the order added. The accumulator fills one and hands it over whole; the
// receiver owns it from then on.

#include <boost/unordered/unordered_flat_map.hpp>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "telemetry/observation.h"
#include "telemetry/observation_vector.h"
#include "telemetry/sample.h"
#include "telemetry/ts.h"

namespace hv::telemetry {

class ObservationMatrix {
 public:
  struct Series {
    char Type = 0;
    // StatsD series keep points of 0 and below (telemetry::Origin); never reaches the API.
    Origin Source = Origin::kOwn;
    std::vector<DataPoint> Points;
  };
  using Table =
      boost::unordered_flat_map<ObservationKey, Series, ObservationKeyHash, ObservationKeyEqual>;

  // Appends the observation's (value, second) to its series, creating the series when absent,
  // and sets the series' type letter to the observation's (a later letter overwrites an
  // earlier one). A value that is not greater than zero is nothing to report and is skipped.
  void AddObservation(const Observation& o) { AddObservation(ObservationView(o)); }
  void AddObservation(const ObservationView& o);

  // Appends `points` (all greater than zero, or for a StatsD series finite) to the series `key`
  // with type letter `type`; the flush moves a run of a vector's points in one call.
  void AddPoints(ObservationKeyView key, char type, std::span<const DataPoint> points,
                 Origin source = Origin::kOwn);
  // The same for a whole vector of points, which is moved into the matrix without a copy when
  // the series is new; the minute flush hands over each series' points this way.
  void TakePoints(ObservationKeyView key, char type, std::vector<DataPoint>&& points,
                  Origin source = Origin::kOwn);
  // Makes room for `n` series in all.
  void Reserve(size_t n) { series_.reserve(n); }

  // Every key, in no particular order.
  std::vector<ObservationKey> GetObservationKeys() const;
  // The series as a vector: the key's host and name, its type letter (0 when absent) and a
  // copy of its points (none when absent).
  ObservationVector GetObservationVector(const ObservationKey& key) const;
  // The points of a series, shared with the matrix; nullptr when absent.
  const std::vector<DataPoint>* GetPoints(ObservationKeyView key) const;
  // The type letter of a series; 0 when absent.
  char GetType(ObservationKeyView key) const;
  // One observation per point of every series; series in no particular order, points of a
  // series in order.
  std::vector<Observation> GetObservations() const;
  // The values of `host` at second `t`, one entry per series of that host with a point at `t`
  // (the last such point when there are several).
  Sample GetSample(uint64_t host, Ts t) const;

  // The series themselves, for a pass over the whole snapshot.
  const Table& GetAll() const { return series_; }
  size_t Len() const { return series_.size(); }
  bool Empty() const { return series_.empty(); }

 private:
  Series& Slot(ObservationKeyView key);

  Table series_;
};

}  // namespace hv::telemetry
