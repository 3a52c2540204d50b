#pragma once

// The statistics of a StatsD timer (ms, h, d) over the values of one second: how many, how long
// typically, how long at worst. Each chosen statistic becomes a gauge series
// "<name>.<statistic>" with one point per second that had values (option statsd-timer-stats).
//
//   count   the values received, each counted 1 / its sample rate
//   min, max, mean       exact over every value of the second, as sent (milliseconds)
//   median  the middle value (the mean of the two middle ones for an even number)
//   p90, p95, p99        nearest rank: the smallest value with at least that share of the
//                        values at or below it
//
// The median and the percentiles are exact up to kExactValues values of a series in a second;
// beyond that they are taken from a uniform sample of that many values (a reservoir: each value
// of the second has the same chance to be in it). Sample rates scale count only.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace hv::ingest {

enum class TimerStatistic : uint8_t { kCount, kMin, kMax, kMean, kMedian, kP90, kP95, kP99 };

// The default of option statsd-timer-stats.
inline constexpr std::string_view kDefaultTimerStatistics = "count,max,p95";

// The statistic's name, the suffix of its series.
std::string_view TimerStatisticName(TimerStatistic s);

// Parses a comma list of statistic names (empty: none; a name given twice counts once).
// An unknown name is an error: `statsd-timer-stats: unknown statistic "p42" (one of count, min,
// max, mean, median, p90, p95, p99)`.
base::Result<std::vector<TimerStatistic>> ParseTimerStatistics(std::string_view list);

// The values of one timer series in one second.
class TimerValues {
 public:
  static constexpr size_t kExactValues = 1024;

  // Adds one value sent with sample rate `rate`. A value beyond kExactValues replaces a stored
  // one at random (or none). `room` says whether the caller's bound lets one more value be
  // stored; without room the stored values are sampled as if they were the limit. `random`
  // is the caller's generator state. Returns whether one more value is stored.
  bool Add(double value, double rate, bool room, uint64_t& random);

  // The statistic over the values added since the last Clear; NaN when there is none (no
  // value, or for the median and percentiles no value stored). Reorders the stored values.
  double Statistic(TimerStatistic s);

  bool empty() const { return received_ == 0; }
  // The values stored.
  size_t stored() const { return values_.size(); }
  // Drops the values. A large buffer is kept while the seconds keep a quarter of it busy and
  // released when they do not, so a series that once had a busy second does not keep its
  // memory, and a busy series does not grow its buffer anew every second.
  void Clear();

 private:
  // The value of rank i (from 0) among the stored ones; the others are reordered around it.
  double Ranked(size_t i);

  std::vector<double> values_;
  uint64_t received_ = 0;
  double count_ = 0;
  double sum_ = 0;
  double min_ = 0;
  double max_ = 0;
};

}  // namespace hv::ingest
