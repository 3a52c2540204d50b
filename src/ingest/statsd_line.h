#pragma once

// The StatsD / DogStatsD line protocol, for programs that already report with a StatsD client:
//
//     name:value[:value...]|type[|@rate][|#tag:v,tag2][|T<unix seconds>][|c:<container>]
//
// one or more lines per datagram separated by line feeds; empty lines are skipped.
//
//   type  c      counter increment, divided by the rate; a second whose increments sum to
//                anything but 0 is a point, below 0 included          -> counter (c)
//         g      gauge; a value written with a leading + or - is a delta against the last
//                value the series received (from 0 when it has none); every value is a
//                point, the first of a series and 0 or below included -> gauge (g)
//         ms     timer in milliseconds, times 1000, divided by the rate -> timer (t), in us;
//                and the chosen statistics of each second's values (statsd_timer.h)
//         h, d   taken as ms
//         s      set: the number of distinct values the series saw in one second becomes that
//                second's gauge point
//   values several values packed into one line are several observations
//   @rate  only scales counters and timers; accepted and ignored for gauges and sets
//   #tags  ignored, except those whose keys the decoder was given: they become part of the
//          name (statsd_name.h)
//   T      the observation's second; without it, the second the datagram was read
//   c:...  (the container) and any other section a newer client adds are ignored
//
// DogStatsD events (lines starting with "_e{") and service checks ("_sc|") are counted and
// skipped. Names keep the characters the metric name rule allows; runs of blanks become '_',
// '/' becomes '-', and every other character is removed. A name that still breaks the rule is
// an error. Every observation belongs to the agent's own host (host 0).
//
// Gauges, sets and timer statistics are held in the decoder until their second is over, then
// handed on as gauge points per series and second: the last value of a gauge, the distinct
// count of a set, each statistic of a timer. The decoder keeps per-series state for that (the
// last gauge value, the set's members, the timer's values), in a table bounded by kMaxSeries
// series, kMaxSetMembers set members and kMaxTimerValues timer values; a series not seen for
// kForgetAfter seconds is forgotten, so a delta after that starts from 0 again.
//
// Every observation is marked as received over StatsD (telemetry::Origin::kStatsd), so the
// accumulator applies StatsD's gauge and counter rules to it.
//
// Who hands the held points on: the receive loop (Flush) until the accumulate loop takes them
// itself (HandOn) at each of its seconds, so that the points of a minute's last second are in
// that minute's flush. Once HandOn has been called, Flush leaves them to it unless it has not
// come for kPullGrace seconds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "ingest/batch.h"
#include "ingest/statsd_name.h"
#include "ingest/statsd_timer.h"
#include "stats/stats.h"
#include "telemetry/ts.h"

namespace hv::ingest {

// The longest StatsD datagram read whole (DogStatsD clients on a Unix socket send up to 8 KiB).
inline constexpr size_t kStatsdBufferSize = 8192;

// The parts of one metric line, as ParseStatsdLine finds them.
struct StatsdLine {
  enum class Kind { kMetric, kEvent, kServiceCheck };
  enum class Type : char { kCounter = 'c', kGauge = 'g', kTimer = 't', kSet = 's' };

  Kind kind = Kind::kMetric;
  std::string_view name;    // mapped to the name rule; may point into the scratch buffer
  std::string_view values;  // the packed values, separated by ':'
  std::string_view tags;    // the text after '#' ("k:v,k2"); empty when the line has none
  Type type = Type::kCounter;
  double rate = 1;          // 1 when the line names none
  telemetry::Ts timestamp;  // zero when the line names none
};

// Why a line was refused: a fixed word for the error counter.
enum class StatsdError : uint8_t {
  kNone,
  kNoValue,
  kNoType,
  kType,
  kValue,
  kRate,
  kTimestamp,
  kName,
  kStateFull,
  kCount,  // number of reasons
};

// The counter label of a reason.
std::string_view StatsdErrorReason(StatsdError e);

// Splits one line into its parts without looking at the values; `scratch` holds the name when
// it had to be mapped. Returns kNone, or the reason with *message set.
StatsdError ParseStatsdLine(std::string_view line, std::string& scratch, StatsdLine* out,
                            std::string* message);

// Decodes StatsD datagrams into batches, keeping the per-series state gauges and sets need.
// One decoder serves one receive loop; it is not safe for concurrent use.
class StatsdDecoder {
 public:
  static constexpr size_t kMaxSeries = 100000;
  static constexpr size_t kMaxSetMembers = 1 << 18;
  static constexpr uint32_t kForgetAfter = 120;
  // Timer values held over all series (8 bytes each); each series holds at most
  // TimerValues::kExactValues.
  static constexpr size_t kMaxTimerValues = 1 << 18;
  static constexpr uint32_t kPullGrace = 2;

  using OnError = std::function<void(const base::Error&)>;

  // `tag_keys`: the tags that become part of a series' name. `listener`: the label its decode
  // errors are counted under. `timer_statistics`: the statistics handed on for each timer
  // series and second (none: the timers' values are not held).
  explicit StatsdDecoder(StatsdTagKeys tag_keys = {}, std::string_view listener = "statsd",
                         std::vector<TimerStatistic> timer_statistics = {});

  // Appends the observations of every line of `datagram` to `batch`, stamped with `now` unless
  // a line names its second; gauges and sets are held (see Flush). For every line that fails,
  // on_error is called; the other lines are kept. Returns the number of failed lines.
  size_t DecodeDatagram(std::string_view datagram, telemetry::Ts now, Batch& batch,
                        const OnError& on_error);

  // The receive loop: hands on the held gauge, set and timer points as gauge observations once
  // the second in which they were received is over (now later than it), or all of them when
  // `all` is set; while HandOn takes them, only when `all` is set. Forgets idle series once a
  // minute.
  void Flush(telemetry::Ts now, Batch& batch, bool all = false);

  // The accumulate loop, at the start of its second `now`: hands on what Flush would, and from
  // then on takes that over.
  void HandOn(telemetry::Ts now, Batch& batch);

  // Series with state, and set members held (for tests).
  size_t SeriesCount() const { return series_.size(); }

 private:
  // A series' state, laid out by who touches it: every lookup and every gauge line reads and
  // writes its first 64 bytes only, a timer line those and the next 64, a set line those and
  // the last 64.
  struct alignas(64) Series {
    uint64_t hash = 0;     // of the name (the process-keyed series hash)
    telemetry::Ts second;  // the second of the held value
    telemetry::Ts seen;    // the receive second of the last value
    bool pending = false;  // a value is held
    bool set = false;      // the held value is `held`, the size of `members`
    bool timer = false;    // a timer's statistics (a name can have a gauge and a timer)
    double gauge = 0;      // the last gauge value received, the one held when not a set
    std::string name;
    TimerValues values;  // a timer's values of the held second
    double held = 0;     // a set's size as of its last whole line
    std::unordered_set<uint64_t> members;
  };
  static constexpr uint32_t kNoSeries = ~uint32_t{0};

  StatsdError DecodeLine(std::string_view line, telemetry::Ts now, Batch& batch,
                         std::string* message);
  // The index of the state of `name` (a timer's or a gauge's and set's), created when there is
  // room; kNoSeries when the table is full.
  // `suffix`: what the line's listed tags add to `name`.
  uint32_t Find(std::string_view name, std::string_view suffix, telemetry::Ts now,
                bool timer = false);
  // Marks the series' value of `second` as held, handing on one it holds of another second.
  void Hold(uint32_t i, telemetry::Ts second, Batch& batch);
  void Emit(Series& s, Batch& batch);
  // Hands on the held values received before `now`.
  void EmitBefore(telemetry::Ts now, Batch& batch);
  // Keeps a timer line's values for the statistics; returns kNone or kStateFull.
  StatsdError HoldTimer(std::string_view name, std::string_view suffix, double rate,
                        telemetry::Ts now, telemetry::Ts second, Batch& batch,
                        std::string* message);
  // Drops the series not seen for kForgetAfter seconds and holding nothing.
  void Forget(telemetry::Ts now);
  // Rebuilds the index for the series as they stand, with room for twice as many.
  void Reindex();

  StatsdTagNames tag_names_;  // the names of tagged lines
  std::string scratch_;
  // The series in a dense vector and an open-addressing index over it: each slot holds a
  // series' position + 1 (0: empty), probed linearly from the name's hash; at most half full.
  // The process-keyed series hash keeps crafted names from piling into one run of slots.
  std::vector<Series> series_;
  std::vector<uint32_t> slots_;
  std::vector<uint32_t> pending_;  // the series holding a value, in arrival order
  telemetry::Ts pending_since_;    // the earliest receive second of the held values
  telemetry::Ts last_forget_;
  size_t members_ = 0;  // set members held over all series
  const std::vector<TimerStatistic> timer_statistics_;
  size_t timer_values_ = 0;     // timer values held over all series
  std::vector<double> parsed_;  // a timer line's values, kept once the whole line parsed
  uint64_t random_ = 0x5eed;    // the timers' reservoir sampling
  std::string statistic_name_;  // scratch for "<name>.<statistic>"
  telemetry::Ts last_pull_;     // the last HandOn; zero before the first
  Batch ready_;                 // points handed on by Hold while HandOn takes them

  stats::Counter& events_skipped_;
  stats::Counter& checks_skipped_;
  stats::Counter* errors_[static_cast<size_t>(StatsdError::kCount)] = {};
};

}  // namespace hv::ingest
