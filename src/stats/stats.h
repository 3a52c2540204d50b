// The agent's own counters: a small registry that the listeners, the accumulator and the
// delivery tasks count into, and that the status endpoint reads.
//
// Counting never takes a lock and never allocates: a Counter or Gauge is one relaxed atomic,
// and the process runs pinned to one CPU, so the atomics are uncontended. Callers look a
// metric up once (at construction, under the registry's lock) and keep the reference; on the
// hot path they add per batch, not per observation, where they can.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::stats {

// A count that only goes up.
class Counter {
 public:
  void Add(uint64_t n = 1) noexcept { value_.fetch_add(n, std::memory_order_relaxed); }
  uint64_t Value() const noexcept { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> value_{0};
};

// A value that goes up and down (a depth, a size, a duration of the last run, a time).
class Gauge {
 public:
  void Set(double v) noexcept { value_.store(v, std::memory_order_relaxed); }
  void Add(double d) noexcept;
  double Value() const noexcept { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<double> value_{0};
};

// Observations counted into buckets by upper bound (Prometheus' cumulative histogram).
class Histogram {
 public:
  // REQUIRES: bounds strictly increasing; +Inf is implied and must not be listed.
  explicit Histogram(std::vector<double> bounds);

  void Observe(double v) noexcept;

  struct Snapshot {
    std::vector<double> bounds;
    std::vector<uint64_t> cumulative;  // one per bound, then the +Inf bucket (== count)
    uint64_t count = 0;
    double sum = 0;
  };
  Snapshot Read() const;

 private:
  std::vector<double> bounds_;
  std::unique_ptr<std::atomic<uint64_t>[]> buckets_;  // bounds_.size() + 1, not cumulative
  std::atomic<double> sum_{0};
};

enum class Kind { kCounter, kGauge, kHistogram };

// Label names and values of one metric of a family, fixed when it is registered. Values are
// the program's own fixed words, never bytes from a sender.
using Labels = std::vector<std::pair<std::string, std::string>>;

// One metric of a family as the registry hands it to a reader.
struct MetricView {
  const Labels* labels;
  const Counter* counter;      // kCounter
  const Gauge* gauge;          // kGauge
  const Histogram* histogram;  // kHistogram
};

struct FamilyView {
  std::string_view name;
  std::string_view help;
  Kind kind;
  std::vector<MetricView> metrics;  // in registration order
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Return the metric of family `name` with `labels`, created on first use; later calls with
  // the same name and labels return the same object, which lives as long as the registry.
  // A name registered before with another kind is a programming error (std::logic_error).
  // The name is the full exposition name (e.g. "hv_aggregator_ingest_datagrams_total").
  Counter& GetCounter(std::string_view name, std::string_view help, Labels labels = {});
  Gauge& GetGauge(std::string_view name, std::string_view help, Labels labels = {});
  // `bounds` are used when the metric is created (see Histogram).
  Histogram& GetHistogram(std::string_view name, std::string_view help, std::vector<double> bounds,
                          Labels labels = {});

  // Calls `fn` once per family in registration order, under the registry's lock: a reader
  // must not register from inside it.
  void Visit(const std::function<void(const FamilyView&)>& fn) const;

 private:
  struct Metric {
    Labels labels;
    std::unique_ptr<Counter> counter;
    std::unique_ptr<Gauge> gauge;
    std::unique_ptr<Histogram> histogram;
  };
  struct Family {
    std::string name;
    std::string help;
    Kind kind;
    std::deque<Metric> metrics;
  };
  Metric& Find(std::string_view name, std::string_view help, Kind kind, Labels labels);

  mutable std::mutex mu_;
  std::deque<Family> families_;  // guarded by mu_; elements never move
};

// The process-wide registry the program's tasks count into.
Registry& Default();

}  // namespace hv::stats
