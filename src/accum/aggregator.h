#pragma once

// Aggregator: turns observations into one-second series. Counters and timers are summed and
// reported as per-second rates, derivative readings as per-second rates of increase, gauges as
// their first value of each second. Rates and gauge values of 0 or below are no points, and a
// gauge series' first value only creates it; observations received as StatsD
// (telemetry::Origin::kStatsd) differ: a StatsD gauge's every value is a point, and a counter
// that received StatsD increments has a point for every second whose sum is not 0. At every flush
// second the collected points move into ObservationMatrix snapshots. Series not seen for two flush
// intervals are forgotten. The whole state can be saved to a gzip stream and loaded back, so
// counters and derivatives survive a restart.
//
// Not safe for concurrent use: the accumulate task is its only user.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "accum/chunked_vector.h"
#include "accum/name_arena.h"
#include "base/error.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "stats/stats.h"
#include "telemetry/counter.h"
#include "telemetry/deriver.h"
#include "telemetry/observation.h"
#include "telemetry/observation_matrix.h"
#include "telemetry/ts.h"

namespace hv::accum {

class Content;
class GzipMemberReader;
namespace state_codec {
class ByteReader;
}  // namespace state_codec

class Aggregator {
 public:
  // `clock` gives the wall-clock second of LastSeen; it must outlive the aggregator.
  explicit Aggregator(runtime::Clock& clock = runtime::SystemClock());
  Aggregator(const Aggregator&) = delete;
  Aggregator& operator=(const Aggregator&) = delete;

  // Flush interval in seconds; the accumulate task uses 60.
  telemetry::Ts Interval{60};

  // Accumulates one batch: any range of telemetry::ObservationView or telemetry::Observation
  // whose names stay valid for the whole call (a container, an ingest batch). `host` replaces
  // a Host of 0. Nothing in a batch can fail; a value that is not finite
  // changes nothing at all.
  template <typename Range>
  void Add(const Range& batch, uint64_t host) {
    const telemetry::Ts now = WallSecond();
    // A short pipeline: each observation's index slot is fetched kAhead observations before
    // it is served and its entry kAhead / 2 before, so the cache misses of a batch overlap
    // instead of adding up.
    Pending ring[kAhead];
    size_t n = 0;
    for (const auto& o : batch) {
      Pending& p = ring[n % kAhead];
      if (n >= kAhead) AddOne(p.o, p.hash, now);
      if constexpr (std::is_same_v<std::decay_t<decltype(o)>, telemetry::Observation>) {
        p.o = telemetry::ObservationView(o);
      } else {
        p.o = o;
      }
      if (p.o.Host == 0) p.o.Host = host;
      p.hash = telemetry::HashObservationKey(p.o.Host, p.o.Name);
      __builtin_prefetch(&slots_[p.hash & mask_]);
      if (n >= kAhead / 2) PrefetchEntry(ring[(n - kAhead / 2) % kAhead].hash);
      ++n;
    }
    for (size_t i = n > kAhead ? n - kAhead : 0; i < n; ++i) {
      AddOne(ring[i % kAhead].o, ring[i % kAhead].hash, now);
    }
    if (refused_.pending_cap != 0 || refused_.pending_window != 0) PublishRefused();
  }

  // The most live series, over all hosts: an observation that would create one more is
  // refused and counted, and once a minute a warning says how many were refused. Series that
  // exist keep flowing; series that expire free their room. Unlimited unless set.
  void SetMaxSeries(size_t n) { max_series_ = n; }

  // Observations stamped more than `past` intervals before the wall-clock second, or more than
  // `ahead` intervals after it, are refused and counted. This bounds the seconds (and so the
  // points) a series can gain between two flushes, and the intervals a flush can find. Off
  // (every second accepted) unless set.
  void SetTimestampWindow(uint32_t past, uint32_t ahead) {
    window_past_ = past;
    window_ahead_ = ahead;
    window_on_ = true;
  }

  // Advances to second `now`: counter rates for the second that just ended, and at a flush
  // second the matrices of the flush (empty otherwise). When seconds passed without a step, what
  // the counters gained since the last step is the rate of that step's second, whole.
  std::vector<telemetry::ObservationMatrix> Snapshot(telemetry::Ts now);

  // Receives the flush line; may be null. Must outlive the aggregator.
  void SetLogger(log::CoreLogger* logger) { logger_ = logger; }

  // Writes the state as gzip members: every series once with its name, points, counter or
  // deriver state and last second (the format is described in state.cc).
  base::Error Save(std::ostream& out) const;
  // Reads a state written by Save, or by the agent's previous releases. REQUIRES: the
  // aggregator holds no series. The input is untrusted: any damage yields an error, after
  // which the caller discards the aggregator.
  base::Error Load(std::istream& in);

  // The gzip level of Save: -1 (the default, 1: fastest) unless set; 0 stores, 12 is smallest.
  void SetCompressionLevel(int level) { compression_level_ = level; }

  // Largest decompressed state Load accepts, so a small hostile file cannot claim memory
  // without bound.
  void SetMaxStateBytes(size_t n) { max_state_bytes_ = n; }

  // ---- Inspection, for the accumulate task's tests and diagnostics. ----

  // What the aggregator knows about one series.
  struct SeriesState {
    char Type = 0;                             // letter of the observation that created it
    std::vector<telemetry::DataPoint> Points;  // not yet flushed
    telemetry::Ts LastSeen;
    bool HasCounter = false;  // counter or timer series
    telemetry::Counter Counter;
    bool HasDeriver = false;  // derivative series
    telemetry::Deriver Deriver;
  };
  // The state of series `key`, or false when there is none.
  bool Get(telemetry::ObservationKeyView key, SeriesState* out) const;
  size_t Len() const { return entries_.size(); }
  telemetry::Ts LastFlush() const { return last_flush_; }
  telemetry::Ts LastSnapshot() const { return last_snapshot_; }

 private:
  enum class Kind : uint8_t { kGauge, kCounter, kDeriver };
  static constexpr size_t kAhead = 16;
  static constexpr size_t kStepAhead = 32;
  static constexpr size_t kFirstCounterPoints = 8;

  // One live series: its key (the name's bytes live in the arena), its points, counter or
  // deriver state and the second it was last seen. A counter keeps its total in `total` and
  // its deriver in (prev_val, prev_ts); a derivative series keeps its deriver in (prev_val,
  // prev_ts). 72 bytes.
  struct Entry {
    uint64_t host = 0;
    const char* name_data = nullptr;
    std::vector<telemetry::DataPoint> points;
    double total = 0;
    double prev_val = 0;
    uint32_t name_size = 0;
    telemetry::Ts last_seen;
    telemetry::Ts prev_ts;
    char type = 0;
    Kind kind = Kind::kGauge;
    bool has_deriver : 1 = false;  // a counter that has had its first increment
    bool unsorted : 1 = false;     // some point is earlier than the one before it
    // The series received StatsD observations: its gauge values and, for a counter, every
    // second whose sum is not 0 are points, 0 and below included.
    bool statsd : 1 = false;
    // The points the last flush took (at most 255): room for as many is made at the first
    // point after it, so a series that reports every second grows its buffer once a minute.
    uint8_t last_count = 0;

    std::string_view name() const { return {name_data, name_size}; }
    // The counter state as the shared counter type, and back: the counter rules live there.
    telemetry::Counter counter() const {
      const telemetry::Deriver d{prev_val, prev_ts};
      return telemetry::Counter(total, has_deriver ? &d : nullptr);
    }
    void set_counter(const telemetry::Counter& c) {
      total = c.Value();
      if (const telemetry::Deriver* d = c.GetDeriver()) {
        prev_val = d->PrevVal;
        prev_ts = d->PrevTs;
        has_deriver = true;
      }
    }
  };

  struct Pending {
    telemetry::ObservationView o;
    uint64_t hash = 0;
  };

  telemetry::Ts WallSecond() const;
  // A hint: fetches the entry that the first slot of `hash` points at.
  void PrefetchEntry(uint64_t hash) const {
    const uint64_t s = slots_[hash & mask_];
    if (s != 0 && (s >> 32) == (hash >> 32)) {
      __builtin_prefetch(&entries_[static_cast<uint32_t>(s) - 1]);
    }
  }
  void AddOne(const telemetry::ObservationView& o, uint64_t hash, telemetry::Ts now);
  // Feeds the counter `c` of `e` its total at second `now` and appends the rate, when it is a
  // point, at the second that ended. REQUIRES: `c` has its deriver.
  static void StepCounter(Entry& e, telemetry::Counter& c, telemetry::Ts now);
  // Refused observations, counted per call of Add and published at its end; the minute's
  // figures go into the flush's warning line.
  struct Refused {
    uint64_t pending_cap = 0;
    uint64_t pending_window = 0;
    uint64_t minute = 0;  // observations refused by the cap since the last flush
    std::string example;  // one refused series' name, cut to kExampleBytes
    uint64_t example_host = 0;
    // Linear counting of the distinct series refused since the last flush: a bit per hash
    // bucket, allocated at the first refusal.
    std::vector<uint64_t> seen;
  };
  static constexpr size_t kRefusedBuckets = size_t{1} << 20;
  static constexpr size_t kExampleBytes = 80;
  void Refuse(const telemetry::ObservationView& o, uint64_t hash);
  void PublishRefused();
  // Logs the minute's refusals and counts the distinct series refused.
  void ReportRefused();
  bool InWindow(telemetry::Ts t, telemetry::Ts now) const;

  static telemetry::Origin Origin(const Entry& e) {
    return e.statsd ? telemetry::Origin::kStatsd : telemetry::Origin::kOwn;
  }
  // Appends a point to a series.
  static void Append(Entry& e, telemetry::DataPoint p) {
    if (e.points.empty()) {
      if (e.points.capacity() < e.last_count) e.points.reserve(e.last_count);
    } else if (p.Timestamp < e.points.back().Timestamp) {
      e.unsorted = true;
    }
    e.points.push_back(p);
  }
  // Replaces the points of a series.
  static void SetPoints(Entry& e, std::vector<telemetry::DataPoint>&& points);
  // The index of the entry of (host, name) with hash `hash`, or -1.
  int64_t Find(uint64_t hash, uint64_t host, std::string_view name) const;
  // The entry of `key`, created with `type` when absent; `created` tells which.
  Entry& Slot(telemetry::ObservationKeyView key, uint64_t hash, char type, bool* created);
  // Indexes and creates the entry of `key`. REQUIRES: no entry has this key.
  Entry& Insert(telemetry::ObservationKeyView key, uint64_t hash, char type);
  // A new entry for `key`, not yet in the index.
  Entry& NewEntry(telemetry::ObservationKeyView key, char type);
  // Rebuilds the index for the current entries, sized for `capacity` of them. False when two
  // entries have the same key (the index is then incomplete).
  [[nodiscard]] bool Reindex(size_t capacity);
  void Expire(telemetry::Ts now);

  // The steps of Load, after the gzip members are joined: the content of this format or of
  // the previous releases' format, then the fix-ups every loaded state gets.
  struct SeriesReader;
  base::Error LoadContent(GzipMemberReader& members, Content& window, uint64_t most);
  // One series record; changes nothing unless it succeeds. `damaged` is set when more
  // content would not help.
  base::Error ReadSeries(state_codec::ByteReader& r, SeriesReader& s, bool& damaged);
  base::Error LoadPreviousFormat(std::string_view bytes);
  void FinishLoad();

  runtime::Clock* clock_;
  log::CoreLogger* logger_ = nullptr;
  // The series, densely, and an open-addressing index over them: each slot is 0 when empty,
  // else the high 32 bits of the key's hash and the entry's index + 1. Linear probing; at most
  // half the slots are used.
  ChunkedVector<Entry> entries_;
  std::vector<uint64_t> slots_ = std::vector<uint64_t>(16);
  size_t mask_ = 15;
  NameArena names_;
  telemetry::Ts last_flush_;
  telemetry::Ts last_snapshot_;
  size_t max_state_bytes_ = size_t{4} << 30;
  int compression_level_ = -1;
  size_t max_series_ = SIZE_MAX;
  bool window_on_ = false;
  uint32_t window_past_ = 0;
  uint32_t window_ahead_ = 0;
  Refused refused_;
  stats::Counter& series_refused_;
  stats::Counter& refused_cap_;
  stats::Counter& refused_window_;
};

}  // namespace hv::accum
