#pragma once

// Aggregator: turns observations into one-second series. Counters and timers are summed and
// reported as per-second rates, derivative readings as per-second rates of increase, gauges as
// their first value of each second. At every flush second the collected points move into
// ObservationMatrix snapshots. Series not seen for two flush intervals are forgotten. The
// whole state can be saved to a gzip stream and loaded back, so counters and derivatives
// survive a restart.
//
// Not safe for concurrent use: the accumulate task is its only user.

#include <boost/unordered/unordered_flat_map.hpp>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <vector>

#include "accum/name_arena.h"
#include "base/error.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "telemetry/counter.h"
#include "telemetry/deriver.h"
#include "telemetry/observation.h"
#include "telemetry/observation_matrix.h"
#include "telemetry/ts.h"

namespace hv::accum {

class Aggregator {
 public:
  // `clock` gives the wall-clock second of LastSeen; it must outlive the aggregator.
  explicit Aggregator(runtime::Clock& clock = runtime::SystemClock());
  Aggregator(const Aggregator&) = delete;
  Aggregator& operator=(const Aggregator&) = delete;

  // Flush interval in seconds; the accumulate task uses 60.
  telemetry::Ts Interval{60};

  // Accumulates one batch: any range of telemetry::ObservationView or telemetry::Observation.
  // `host` replaces a Host of 0. Nothing in a batch can fail; a value that is not finite
  // changes nothing at all.
  template <typename Range>
  void Add(const Range& batch, uint64_t host) {
    const telemetry::Ts now = WallSecond();
    for (const auto& o : batch) {
      if constexpr (std::is_same_v<std::decay_t<decltype(o)>, telemetry::Observation>) {
        AddOne(telemetry::ObservationView(o), host, now);
      } else {
        AddOne(o, host, now);
      }
    }
  }

  // Advances to second `now`: counter rates for the second that just ended, and at a flush
  // second the matrices of the flush (empty otherwise).
  std::vector<telemetry::ObservationMatrix> Snapshot(telemetry::Ts now);

  // Receives the flush line; may be null. Must outlive the aggregator.
  void SetLogger(log::CoreLogger* logger) { logger_ = logger; }

  // Writes the state as a gzip stream holding one aggregatorState record.
  base::Error Save(std::ostream& out) const;
  // Reads a state written by Save. REQUIRES: the aggregator holds no series. The input is
  // untrusted: any damage yields an error, after which the caller discards the aggregator.
  base::Error Load(std::istream& in);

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
  size_t Len() const { return series_.size(); }
  telemetry::Ts LastFlush() const { return last_flush_; }
  telemetry::Ts LastSnapshot() const { return last_snapshot_; }

 private:
  enum class Kind : uint8_t { kGauge, kCounter, kDeriver };

  // One live series: its points, counter or deriver state and the second it was last seen.
  // A counter keeps its total in `total` and its deriver in (prev_val, prev_ts); a derivative
  // series keeps its deriver in (prev_val, prev_ts).
  struct Entry {
    std::vector<telemetry::DataPoint> points;
    double total = 0;
    double prev_val = 0;
    telemetry::Ts prev_ts;
    telemetry::Ts last_seen;
    char type = 0;
    Kind kind = Kind::kGauge;
    bool has_deriver = false;  // a counter that has had its first increment
  };

  // The key's name lives in the aggregator's arena; `name` is re-pointed when the arena is
  // compacted, which changes neither hash nor equality.
  struct Key {
    uint64_t host;
    mutable std::string_view name;
  };
  struct KeyHash {
    using is_transparent = void;
    using is_avalanching = void;
    size_t operator()(const Key& k) const { return telemetry::HashObservationKey(k.host, k.name); }
    size_t operator()(const telemetry::ObservationKeyView& k) const {
      return telemetry::HashObservationKey(k.Host, k.Name);
    }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return HostOf(a) == HostOf(b) && NameOf(a) == NameOf(b);
    }
    static uint64_t HostOf(const Key& k) { return k.host; }
    static uint64_t HostOf(const telemetry::ObservationKeyView& k) { return k.Host; }
    static std::string_view NameOf(const Key& k) { return k.name; }
    static std::string_view NameOf(const telemetry::ObservationKeyView& k) { return k.Name; }
  };
  using Table = boost::unordered_flat_map<Key, Entry, KeyHash, KeyEqual>;

  telemetry::Ts WallSecond() const;
  void AddOne(const telemetry::ObservationView& o, uint64_t host, telemetry::Ts now);
  // The entry of `key`, created with `type` when absent; `created` tells which.
  Entry& Slot(telemetry::ObservationKeyView key, char type, bool* created);
  void Expire(telemetry::Ts now);

  runtime::Clock* clock_;
  log::CoreLogger* logger_ = nullptr;
  Table series_;
  NameArena names_;
  telemetry::Ts last_flush_;
  telemetry::Ts last_snapshot_;
  size_t max_state_bytes_ = size_t{4} << 30;
};

}  // namespace hv::accum
