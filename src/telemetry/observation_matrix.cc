/*
 * Keeps, for each series key, its points in arrival order together with the type and origin it was
 * last given. Points arrive one at a time, filtered from a span, or moved in whole. The readers
 * copy them out as keys, vectors, flat observations, or one host's sample at one second. Lookups
 * take a key view, so only a new series builds its name string.
 */
#include "telemetry/observation_matrix.h"

#include <cmath>

namespace hv::telemetry {

// Creates an empty series on first use; the name is copied only then.
ObservationMatrix::Series& ObservationMatrix::Slot(ObservationKeyView key) {
  auto it = series_.find(key);
  if (it == series_.end()) {
    it = series_.emplace(ObservationKey{key.Host, std::string(key.Name)}, Series{}).first;
  }
  return it->second;
}

void ObservationMatrix::AddObservation(const ObservationView& o) {
  // Also drops NaN, zero and negatives, and leaves Source as it was.
  if (!(o.Value > 0)) return;
  Series& s = Slot(o.GetObservationKeyView());
  s.Points.push_back(o.GetDataPoint());
  s.Type = o.Type;
}

void ObservationMatrix::AddPoints(ObservationKeyView key, char type,
                                  std::span<const DataPoint> points, Origin source) {
  if (points.empty()) return;
  Series& s = Slot(key);
  s.Points.reserve(s.Points.size() + points.size());
  const bool statsd = source == Origin::kStatsd;
  for (const DataPoint& p : points) {
    // StatsD keeps any finite value, so -2 and 0 stay; other origins keep only positive values.
    // NaN fails both tests.
    if (p.Value > 0 || (statsd && std::isfinite(p.Value))) s.Points.push_back(p);
  }
  // The series exists and takes type and origin even when every point was filtered out.
  s.Type = type;
  s.Source = source;
}

void ObservationMatrix::TakePoints(ObservationKeyView key, char type,
                                   std::vector<DataPoint>&& points, Origin source) {
  if (points.empty()) return;
  Series& s = Slot(key);
  s.Type = type;
  s.Source = source;
  // An empty series takes the caller's buffer without copying; otherwise the points are appended.
  if (s.Points.empty()) {
    s.Points = std::move(points);
  } else {
    s.Points.insert(s.Points.end(), points.begin(), points.end());
  }
  // Leaves the caller's vector empty in both branches.
  points.clear();
}

std::vector<ObservationKey> ObservationMatrix::GetObservationKeys() const {
  std::vector<ObservationKey> keys;
  keys.reserve(series_.size());
  for (const auto& [key, s] : series_) keys.push_back(key);
  return keys;
}

ObservationVector ObservationMatrix::GetObservationVector(const ObservationKey& key) const {
  ObservationVector v(key.Host, key.Name, 0);
  auto it = series_.find(key);
  // An unknown key gives a vector with type 0 and no points.
  if (it == series_.end()) return v;
  v.Type = it->second.Type;
  for (const DataPoint& p : it->second.Points) v.AddDataPoint(p);
  return v;
}

const std::vector<DataPoint>* ObservationMatrix::GetPoints(ObservationKeyView key) const {
  auto it = series_.find(key);
  // Null only for an unknown key, unlike a series that holds no points.
  return it == series_.end() ? nullptr : &it->second.Points;
}

char ObservationMatrix::GetType(ObservationKeyView key) const {
  auto it = series_.find(key);
  return it == series_.end() ? 0 : it->second.Type;
}

std::vector<Observation> ObservationMatrix::GetObservations() const {
  std::vector<Observation> out;
  for (const auto& [key, s] : series_) {
    for (const DataPoint& p : s.Points) {
      out.push_back(Observation{key.Host, key.Name, p.Value, s.Type, p.Timestamp, 0});
    }
  }
  return out;
}

Sample ObservationMatrix::GetSample(uint64_t host, Ts t) const {
  Sample sample(host, t);
  for (const auto& [key, s] : series_) {
    // Only this host's series, each adding at most one specimen.
    if (key.Host != host) continue;
    // The last point at t wins: search from the end.
    for (auto p = s.Points.rbegin(); p != s.Points.rend(); ++p) {
      if (p->Timestamp == t) {
        sample.Add(Specimen{key.Name, p->Value, s.Type});
        break;
      }
    }
  }
  return sample;
}

}  // namespace hv::telemetry
