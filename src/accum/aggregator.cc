#include "accum/aggregator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace hv::accum {

using telemetry::DataPoint;
using telemetry::Deriver;
using telemetry::ObservationKeyView;
using telemetry::ObservationMatrix;
using telemetry::ObservationView;
using telemetry::Ts;

namespace {

// A value worth a point: greater than zero (at least the smallest positive double) and finite.
inline bool Reportable(double v) { return v > 0 && v <= std::numeric_limits<double>::max(); }

// Scans from the last point towards the first: true at a point at `t`, false at the first
// point before `t`.
inline bool ContainsTimestamp(const std::vector<DataPoint>& points, Ts t) {
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    if (it->Timestamp == t) return true;
    if (it->Timestamp < t) return false;
  }
  return false;
}

}  // namespace

Aggregator::Aggregator(runtime::Clock& clock) : clock_(&clock) {}

Ts Aggregator::WallSecond() const { return Ts::FromTime(clock_->Now()); }

Aggregator::Entry& Aggregator::Slot(ObservationKeyView key, char type, bool* created) {
  auto it = series_.find(key);
  if (it != series_.end()) {
    *created = false;
    return it->second;
  }
  *created = true;
  Entry e;
  e.type = type;
  switch (type) {
    case telemetry::kCounter:
    case telemetry::kTimer:
      e.kind = Kind::kCounter;
      break;
    case telemetry::kDerivative:
      e.kind = Kind::kDeriver;
      break;
    default:
      e.kind = Kind::kGauge;
  }
  return series_.emplace(Key{key.Host, names_.Store(key.Name)}, std::move(e)).first->second;
}

void Aggregator::AddOne(const ObservationView& o, uint64_t host, Ts now) {
  // A value that is not finite would poison a counter for good and make the whole snapshot
  // unencodable: it is ignored entirely, as if it never arrived.
  if (!std::isfinite(o.Value)) return;
  const ObservationKeyView key{o.Host != 0 ? o.Host : host, o.Name};
  bool created;
  Entry& e = Slot(key, o.Type, &created);
  e.last_seen = now;
  if (created) {
    if (e.kind == Kind::kDeriver) {
      // The first reading only primes the deriver.
      e.prev_val = o.Value;
      e.prev_ts = o.Timestamp;
      return;
    }
    // The first value of a gauge creates the series and is not stored.
    if (e.kind == Kind::kGauge) return;
  }
  switch (o.Type) {
    case telemetry::kCounter:
    case telemetry::kTimer: {
      // A letter the series has no counter for, or an increment that would overflow the
      // total, changes nothing.
      if (e.kind != Kind::kCounter) return;
      const double total = e.total + o.Value;
      if (!std::isfinite(total)) return;
      e.total = total;
      if (!e.has_deriver) {
        e.prev_val = 0;
        e.prev_ts = o.Timestamp;
        e.has_deriver = true;
      }
      return;
    }
    case telemetry::kDerivative: {
      if (e.kind != Kind::kDeriver) return;
      if (ContainsTimestamp(e.points, o.Timestamp)) return;
      Deriver d{e.prev_val, e.prev_ts};
      const double rate = d.Add(o.GetDataPoint());
      e.prev_val = d.PrevVal;
      e.prev_ts = d.PrevTs;
      if (Reportable(rate)) e.points.push_back(DataPoint{rate, o.Timestamp});
      return;
    }
    default:
      // A gauge: the first value of a second wins.
      if (ContainsTimestamp(e.points, o.Timestamp)) return;
      if (Reportable(o.Value)) e.points.push_back(o.GetDataPoint());
      return;
  }
}

std::vector<ObservationMatrix> Aggregator::Snapshot(Ts now) {
  if (last_snapshot_ < now) {
    // Counter rates for the second that has just ended.
    const Ts ended = now.Sub(Ts(1));
    for (auto& [key, e] : series_) {
      if (e.kind != Kind::kCounter || !e.has_deriver) continue;
      Deriver d{e.prev_val, e.prev_ts};
      const double rate = d.Add(DataPoint{e.total, now});
      e.prev_val = d.PrevVal;
      e.prev_ts = d.PrevTs;
      if (Reportable(rate)) e.points.push_back(DataPoint{rate, ended});
    }
    last_snapshot_ = now;
  }

  std::vector<ObservationMatrix> out;
  // An interval of 0 never flushes (there is no multiple of it to wait for).
  if (Interval.IsZero() || now.Seconds() % Interval.Seconds() != 0 || last_flush_ >= now) {
    return out;
  }
  if (logger_ != nullptr) logger_->Printf("flushing observations at timestamp %d", now.Seconds());

  // Each pass moves the oldest remaining interval of every series into one matrix.
  for (;;) {
    ObservationMatrix m;
    bool again = false;
    size_t longest = 0;
    for (auto& [key, e] : series_) {
      std::vector<DataPoint>& points = e.points;
      if (points.empty()) continue;
      const Ts window = points.front().Timestamp.Floor(Interval);
      size_t run = 1;
      while (run < points.size() && points[run].Timestamp.Floor(Interval) == window) ++run;
      m.AddPoints(ObservationKeyView{key.host, key.name}, e.type,
                  std::span<const DataPoint>(points.data(), run));
      if (points.size() - run >= 2) again = true;
      if (run == points.size()) {
        // Give the storage back: a series between flushes costs no point memory.
        std::vector<DataPoint>().swap(points);
      } else {
        points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(run));
      }
      longest = std::max(longest, run);
    }
    if (longest == 0) break;
    out.push_back(std::move(m));
    if (!again) break;
  }

  Expire(now);
  last_flush_ = now;
  return out;
}

void Aggregator::Expire(Ts now) {
  // Series not seen since before now - 2 * Interval go. Near the epoch, where that second
  // would wrap around, nothing expires.
  const uint64_t keep = 2 * uint64_t{Interval.Seconds()};
  if (now.Seconds() < keep) return;
  const Ts limit(static_cast<uint32_t>(now.Seconds() - keep));
  boost::unordered::erase_if(series_, [&](const auto& kv) {
    if (kv.second.last_seen < limit) {
      names_.Release(kv.first.name);
      return true;
    }
    return false;
  });
  if (names_.ShouldCompact()) {
    names_.Compact([&](auto&& repoint) {
      for (auto& kv : series_) repoint(kv.first.name);
    });
  }
}

bool Aggregator::Get(ObservationKeyView key, SeriesState* out) const {
  auto it = series_.find(key);
  if (it == series_.end()) return false;
  const Entry& e = it->second;
  SeriesState s;
  s.Type = e.type;
  s.Points = e.points;
  s.LastSeen = e.last_seen;
  const Deriver d{e.prev_val, e.prev_ts};
  if (e.kind == Kind::kCounter) {
    s.HasCounter = true;
    s.Counter = telemetry::Counter(e.total, e.has_deriver ? &d : nullptr);
  } else if (e.kind == Kind::kDeriver) {
    s.HasDeriver = true;
    s.Deriver = d;
  }
  *out = std::move(s);
  return true;
}

}  // namespace hv::accum
