#include "accum/aggregator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

#include "base/text.h"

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

namespace {

stats::Counter& RefusedObservations(std::string_view reason) {
  return stats::Default().GetCounter(
      "hv_aggregator_observations_refused_total",
      "Observations the accumulator refused: for a new series beyond the series limit, or "
      "stamped outside the accepted window around the agent's clock",
      {{"reason", std::string(reason)}});
}

}  // namespace

Aggregator::Aggregator(runtime::Clock& clock)
    : clock_(&clock),
      series_refused_(stats::Default().GetCounter(
          "hv_aggregator_series_refused_total",
          "New series refused because the series limit was reached (distinct series per "
          "minute, estimated)")),
      refused_cap_(RefusedObservations("series_cap")),
      refused_window_(RefusedObservations("timestamp_window")) {}

Ts Aggregator::WallSecond() const { return Ts::FromTime(clock_->Now()); }

int64_t Aggregator::Find(uint64_t hash, uint64_t host, std::string_view name) const {
  const uint64_t tag = hash >> 32;
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const uint64_t s = slots_[i];
    if (s == 0) return -1;
    if ((s >> 32) == tag) {
      const size_t index = static_cast<uint32_t>(s) - 1;
      const Entry& e = entries_[index];
      if (e.host == host && e.name() == name) return static_cast<int64_t>(index);
    }
  }
}

bool Aggregator::Reindex(size_t capacity) {
  size_t size = 16;
  while (size < 2 * capacity) size *= 2;
  slots_.assign(size, 0);
  mask_ = size - 1;
  // The slot of each entry is fetched kAhead entries before it is filled, so the cache misses
  // of the pass overlap.
  const size_t n = entries_.size();
  uint64_t hashes[kAhead];
  for (size_t k = 0; k < n + kAhead; ++k) {
    if (k >= kAhead) {
      const size_t index = k - kAhead;
      const uint64_t hash = hashes[index % kAhead];
      const uint64_t tag = hash >> 32;
      const Entry& e = entries_[index];
      size_t i = hash & mask_;
      for (; slots_[i] != 0; i = (i + 1) & mask_) {
        if ((slots_[i] >> 32) != tag) continue;
        const Entry& other = entries_[static_cast<uint32_t>(slots_[i]) - 1];
        if (other.host == e.host && other.name() == e.name()) return false;
      }
      slots_[i] = tag << 32 | (index + 1);
    }
    if (k < n) {
      const Entry& e = entries_[k];
      const uint64_t hash = telemetry::HashObservationKey(e.host, e.name());
      hashes[k % kAhead] = hash;
      __builtin_prefetch(&slots_[hash & mask_], 1);
    }
  }
  return true;
}

Aggregator::Entry& Aggregator::NewEntry(ObservationKeyView key, char type) {
  Entry e;
  e.host = key.Host;
  const std::string_view name = names_.Store(key.Name);
  e.name_data = name.data();
  e.name_size = static_cast<uint32_t>(name.size());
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
  return entries_.push_back(std::move(e));
}

Aggregator::Entry& Aggregator::Slot(ObservationKeyView key, uint64_t hash, char type,
                                    bool* created) {
  const int64_t found = Find(hash, key.Host, key.Name);
  if (found >= 0) {
    *created = false;
    return entries_[static_cast<size_t>(found)];
  }
  *created = true;
  return Insert(key, hash, type);
}

Aggregator::Entry& Aggregator::Insert(ObservationKeyView key, uint64_t hash, char type) {
  // The keys are distinct: rebuilding the index cannot fail.
  if (2 * (entries_.size() + 1) > slots_.size()) (void)Reindex(entries_.size() + 1);
  size_t i = hash & mask_;
  while (slots_[i] != 0) i = (i + 1) & mask_;
  slots_[i] = (hash >> 32) << 32 | (entries_.size() + 1);
  return NewEntry(key, type);
}

void Aggregator::AddOne(const ObservationView& o, uint64_t hash, Ts now) {
  // A value that is not finite would poison a counter for good and make the whole snapshot
  // unencodable: it is ignored entirely, as if it never arrived.
  if (!std::isfinite(o.Value)) return;
  if (window_on_ && !InWindow(o.Timestamp, now)) {
    ++refused_.pending_window;
    return;
  }
  const int64_t found = Find(hash, o.Host, o.Name);
  const bool created = found < 0;
  if (created && entries_.size() >= max_series_) {
    Refuse(o, hash);
    return;
  }
  Entry& e = created ? Insert(o.GetObservationKeyView(), hash, o.Type)
                     : entries_[static_cast<size_t>(found)];
  e.last_seen = now;
  if (o.Source == telemetry::Origin::kStatsd) e.statsd = true;
  if (created) {
    if (e.kind == Kind::kDeriver) {
      // The first reading only primes the deriver.
      e.prev_val = o.Value;
      e.prev_ts = o.Timestamp;
      return;
    }
    // The first value of a gauge creates the series and is not stored; a StatsD gauge's is.
    if (e.kind == Kind::kGauge && o.Source != telemetry::Origin::kStatsd) return;
  }
  switch (o.Type) {
    case telemetry::kCounter:
    case telemetry::kTimer: {
      // A letter the series has no counter for, or an increment that would overflow the
      // total, changes nothing.
      if (e.kind != Kind::kCounter) return;
      telemetry::Counter c = e.counter();
      if (c.Add(o.GetDataPoint())) e.set_counter(c);
      return;
    }
    case telemetry::kDerivative: {
      if (e.kind != Kind::kDeriver) return;
      if (ContainsTimestamp(e.points, o.Timestamp)) return;
      Deriver d{e.prev_val, e.prev_ts};
      const double rate = d.Add(o.GetDataPoint());
      e.prev_val = d.PrevVal;
      e.prev_ts = d.PrevTs;
      if (Reportable(rate)) Append(e, DataPoint{rate, o.Timestamp});
      return;
    }
    default:
      // A gauge: the first value of a second wins.
      if (ContainsTimestamp(e.points, o.Timestamp)) return;
      // A StatsD gauge's value is a point whatever its sign (it is finite already).
      if (o.Source != telemetry::Origin::kStatsd && !Reportable(o.Value)) return;
      Append(e, o.GetDataPoint());
      // The per-second step appends to a counter without looking at its last point: a point
      // of another letter may be later than the step's next one.
      if (e.kind == Kind::kCounter) e.unsorted = true;
      return;
  }
}

std::vector<ObservationMatrix> Aggregator::Snapshot(Ts now) {
  if (last_snapshot_ < now) {
    // Seconds can pass without a step: no tick comes in the first second after the start, a
    // step or a flush can take longer than a second, and the agent may have been stopped (its
    // state saved and loaded) in between. What a counter gained since the last step was added
    // in that step's second, and nothing was added in the seconds after it: the counter first
    // takes its rate for that second, whole, then the rate for the second that just ended. One
    // rate over the whole gap would put the increments at its last second, divided by its
    // length, and their sum would fall short.
    const bool missed = !last_snapshot_.IsZero() && now.Seconds() - last_snapshot_.Seconds() > 1;
    const Ts after_last = last_snapshot_.Add(Ts(1));
    // Every counter appends to its own point buffer: the buffers of the entries kStepAhead
    // ahead are fetched early, so those cache misses overlap instead of adding up.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + kStepAhead < n) {
        const std::vector<DataPoint>& ahead = entries_[i + kStepAhead].points;
        __builtin_prefetch(ahead.data() + ahead.size(), 1);
      }
      Entry& e = entries_[i];
      if (e.kind != Kind::kCounter || !e.has_deriver) continue;
      telemetry::Counter c = e.counter();
      // A counter primed at a later second (a stamped first increment) is stepped at `now` only.
      if (missed && e.prev_ts < after_last) StepCounter(e, c, after_last);
      StepCounter(e, c, now);
      e.set_counter(c);
    }
    last_snapshot_ = now;
  }

  std::vector<ObservationMatrix> out;
  // An interval of 0 never flushes (there is no multiple of it to wait for).
  if (Interval.IsZero() || now.Seconds() % Interval.Seconds() != 0 || last_flush_ >= now) {
    return out;
  }
  if (logger_ != nullptr) logger_->Printf("flushing observations at timestamp %d", now.Seconds());

  // Each pass moves the oldest remaining interval of every series into one matrix. A series
  // whose points all fall in that interval (the usual case) hands its vector over whole.
  for (bool first = true;; first = false) {
    ObservationMatrix m;
    if (first) {
      size_t with_points = 0;
      for (const Entry& e : entries_) with_points += e.points.empty() ? 0 : 1;
      m.Reserve(with_points);
    }
    bool again = false;
    size_t longest = 0;
    for (Entry& e : entries_) {
      std::vector<DataPoint>& points = e.points;
      if (points.empty()) continue;
      const Ts window = points.front().Timestamp.Floor(Interval);
      // Points in order that end in the first one's interval are all in it.
      size_t run = points.size();
      if (e.unsorted || points.back().Timestamp.Floor(Interval) != window) {
        run = 1;
        while (run < points.size() && points[run].Timestamp.Floor(Interval) == window) ++run;
      }
      const ObservationKeyView key{e.host, e.name()};
      longest = std::max(longest, run);
      if (run == points.size()) {
        // The vector goes with the matrix: a series between flushes costs no point memory.
        e.last_count = static_cast<uint8_t>(std::min<size_t>(run, UINT8_MAX));
        m.TakePoints(key, e.type, std::move(points), Origin(e));
        points = std::vector<DataPoint>();
        e.unsorted = false;
        continue;
      }
      m.AddPoints(key, e.type, std::span<const DataPoint>(points.data(), run), Origin(e));
      if (points.size() - run >= 2) again = true;
      points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(run));
    }
    if (longest == 0) break;
    out.push_back(std::move(m));
    if (!again) break;
  }

  Expire(now);
  last_flush_ = now;
  if (refused_.minute != 0) ReportRefused();
  return out;
}

void Aggregator::StepCounter(Entry& e, telemetry::Counter& c, Ts now) {
  // A StatsD counter (not a timer) reports its seconds below 0 too.
  const bool signed_rates = e.statsd && e.type == telemetry::kCounter;
  const double rate = signed_rates ? c.SignedDerivative(now) : c.Derivative(now);
  if (signed_rates ? rate == 0 : !Reportable(rate)) return;
  // The step's seconds only grow, and a counter's points come from the step alone unless it is
  // marked unsorted already: no need to look at the last point.
  // A counter new this minute starts with room for a few rates rather than one.
  const size_t room = e.last_count != 0 ? e.last_count : kFirstCounterPoints;
  if (e.points.capacity() < room) e.points.reserve(room);
  e.points.push_back(DataPoint{rate, now.Sub(Ts(1))});
}

bool Aggregator::InWindow(Ts t, Ts now) const {
  const uint64_t interval = Interval.Seconds();
  const uint64_t s = t.Seconds();
  const uint64_t n = now.Seconds();
  return s + interval * window_past_ >= n && s <= n + interval * window_ahead_;
}

void Aggregator::Refuse(const ObservationView& o, uint64_t hash) {
  ++refused_.pending_cap;
  if (refused_.minute++ == 0) {
    refused_.example_host = o.Host;
    refused_.example.assign(o.Name.substr(0, kExampleBytes));
  }
  if (refused_.seen.empty()) refused_.seen.assign(kRefusedBuckets / 64, 0);
  const size_t bucket = hash & (kRefusedBuckets - 1);
  refused_.seen[bucket / 64] |= uint64_t{1} << (bucket % 64);
}

void Aggregator::PublishRefused() {
  if (refused_.pending_cap != 0) refused_cap_.Add(refused_.pending_cap);
  if (refused_.pending_window != 0) refused_window_.Add(refused_.pending_window);
  refused_.pending_cap = 0;
  refused_.pending_window = 0;
}

void Aggregator::ReportRefused() {
  size_t set = 0;
  for (uint64_t w : refused_.seen) set += static_cast<size_t>(std::popcount(w));
  // Linear counting: with z of m buckets still empty, about m ln(m / z) distinct hashes fell
  // in; a full bitmap says only "at least m ln m".
  const double m = static_cast<double>(kRefusedBuckets);
  const double empty = std::max(1.0, m - static_cast<double>(set));
  const auto series = static_cast<uint64_t>(std::llround(m * std::log(m / empty)));
  series_refused_.Add(std::max<uint64_t>(series, 1));
  log::Warnf(
      "accumulate: series limit of %d reached: refused %d observations of about %d new series "
      "since the last flush, e.g. host %d name %s",
      max_series_, refused_.minute, std::max<uint64_t>(series, 1), refused_.example_host,
      base::Quote(refused_.example));
  std::fill(refused_.seen.begin(), refused_.seen.end(), 0);
  refused_.minute = 0;
}

void Aggregator::Expire(Ts now) {
  // Series not seen since before now - 2 * Interval go. Near the epoch, where that second
  // would wrap around, nothing expires.
  const uint64_t keep = 2 * uint64_t{Interval.Seconds()};
  if (now.Seconds() < keep) return;
  const Ts limit(static_cast<uint32_t>(now.Seconds() - keep));
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.last_seen < limit) {
      names_.Release(e.name());
      continue;
    }
    if (kept != i) entries_[kept] = std::move(e);
    ++kept;
  }
  if (kept == entries_.size()) return;
  entries_.truncate(kept);
  if (names_.ShouldCompact()) {
    names_.Compact([&](auto&& repoint) {
      for (Entry& e : entries_) {
        std::string_view name = e.name();
        repoint(name);
        e.name_data = name.data();
      }
    });
  }
  (void)Reindex(kept);
}

void Aggregator::SetPoints(Entry& e, std::vector<DataPoint>&& points) {
  e.points = std::move(points);
  e.unsorted = !std::is_sorted(
      e.points.begin(), e.points.end(),
      [](const DataPoint& a, const DataPoint& b) { return a.Timestamp < b.Timestamp; });
}

bool Aggregator::Get(ObservationKeyView key, SeriesState* out) const {
  const int64_t found = Find(telemetry::HashObservationKey(key.Host, key.Name), key.Host, key.Name);
  if (found < 0) return false;
  const Entry& e = entries_[static_cast<size_t>(found)];
  SeriesState s;
  s.Type = e.type;
  s.Points = e.points;
  s.LastSeen = e.last_seen;
  if (e.kind == Kind::kCounter) {
    s.HasCounter = true;
    s.Counter = e.counter();
  } else if (e.kind == Kind::kDeriver) {
    s.HasDeriver = true;
    s.Deriver = Deriver{e.prev_val, e.prev_ts};
  }
  *out = std::move(s);
  return true;
}

}  // namespace hv::accum
