#include "ingest/statsd_timer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/text.h"

namespace hv::ingest {

namespace {

constexpr std::string_view kNames[] = {"count",  "min", "max", "mean",
                                       "median", "p90", "p95", "p99"};

// A buffer larger than this is released at Clear unless its second filled a quarter of it.
constexpr size_t kKeptCapacity = 64;

// The next value of a splitmix64 sequence.
uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

// A uniform index below `n` (n > 0).
uint64_t Below(uint64_t n, uint64_t& state) {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(NextRandom(state)) * n) >> 64);
}

}  // namespace

std::string_view TimerStatisticName(TimerStatistic s) { return kNames[static_cast<size_t>(s)]; }

base::Result<std::vector<TimerStatistic>> ParseTimerStatistics(std::string_view list) {
  std::vector<TimerStatistic> out;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const auto* it = std::find(std::begin(kNames), std::end(kNames), name);
    if (it == std::end(kNames)) {
      return base::Error(base::Sprintf(
          "statsd-timer-stats: unknown statistic %s (one of count, min, max, mean, median, p90, "
          "p95, p99)",
          base::Quote(name)));
    }
    const auto s = static_cast<TimerStatistic>(it - std::begin(kNames));
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return out;
}

bool TimerValues::Add(double value, double rate, bool room, uint64_t& random) {
  if (received_ == 0) {
    min_ = value;
    max_ = value;
  } else {
    min_ = std::min(min_, value);
    max_ = std::max(max_, value);
  }
  const uint64_t seen = received_++;
  count_ += rate == 1 ? 1 : 1 / rate;  // a division costs more than the rest of the value
  sum_ += value;
  if (values_.size() < kExactValues && room) {
    values_.push_back(value);
    return true;
  }
  // A reservoir over the values of the second: the new one takes a stored value's place with
  // the chance the stored values have of being any one value seen.
  if (values_.empty()) return false;
  const uint64_t j = Below(seen + 1, random);
  if (j < values_.size()) values_[j] = value;
  return false;
}

double TimerValues::Statistic(TimerStatistic s) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  if (received_ == 0) return kNone;
  switch (s) {
    case TimerStatistic::kCount:
      return count_;
    case TimerStatistic::kMin:
      return min_;
    case TimerStatistic::kMax:
      return max_;
    case TimerStatistic::kMean:
      return sum_ / static_cast<double>(received_);
    default:
      break;
  }
  if (values_.empty()) return kNone;
  const size_t n = values_.size();
  if (s == TimerStatistic::kMedian) {
    const double upper = Ranked(n / 2);
    if (n % 2 == 1) return upper;
    // The values below position n / 2 are now the smaller ones: the largest of them is the
    // other middle value.
    return (*std::max_element(values_.begin(), values_.begin() + n / 2) + upper) / 2;
  }
  const double share = s == TimerStatistic::kP90 ? 0.90 : s == TimerStatistic::kP95 ? 0.95 : 0.99;
  // Nearest rank: ceil(share * n), counted from 1. The share times n is rounded first, so
  // 0.95 * 20 is rank 19 and not 20 through the binary fraction's error.
  const double exact = std::round(share * static_cast<double>(n) * 1e9) / 1e9;
  const auto rank = static_cast<size_t>(std::ceil(exact));
  return Ranked(std::clamp<size_t>(rank, 1, n) - 1);
}

double TimerValues::Ranked(size_t i) {
  // A selection rather than a sort: a second's statistics each need one value of the order.
  std::nth_element(values_.begin(), values_.begin() + i, values_.end());
  return values_[i];
}

void TimerValues::Clear() {
  // A series as busy as in the second before keeps its buffer instead of growing it anew every
  // second; one that fell quiet gives it back. What is kept stays within four times what the
  // seconds before stored.
  if (values_.capacity() > kKeptCapacity && values_.size() * 4 < values_.capacity()) {
    std::vector<double>().swap(values_);
  } else {
    values_.clear();
  }
  received_ = 0;
  count_ = 0;
  sum_ = 0;
}

}  // namespace hv::ingest
