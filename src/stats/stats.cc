/*
 * Implements the metric types and the registry. Counters and gauges are single atomics; a
 * histogram keeps one non-cumulative count per bucket and sums them on read. The registry finds or
 * creates a family by name, then a metric by labels, under one lock, and hands out references that
 * stay valid because both levels are deques that are only appended to.
 */
#include "stats/stats.h"

#include <algorithm>
#include <stdexcept>

namespace hv::stats {

namespace {

void AddDouble(std::atomic<double>& a, double d) noexcept {
  double cur = a.load(std::memory_order_relaxed);
  // compare_exchange_weak reloads cur on failure and may fail spuriously, so the loop retries
  // until one add lands without losing any other thread's add.
  while (!a.compare_exchange_weak(cur, cur + d, std::memory_order_relaxed)) {
  }
}

}  // namespace

void Gauge::Add(double d) noexcept { AddDouble(value_, d); }

Histogram::Histogram(std::vector<double> bounds)
    : bounds_(std::move(bounds)),
      buckets_(std::make_unique<std::atomic<uint64_t>[]>(bounds_.size() + 1)) {
  for (size_t i = 0; i <= bounds_.size(); ++i) buckets_[i].store(0, std::memory_order_relaxed);
}

void Histogram::Observe(double v) noexcept {
  // lower_bound finds the first bound not below v, so a value equal to a bound counts in that
  // bound's bucket; with bounds {0.1, 1, 10}, v = 1 goes to index 1 and v = 50 to index 3, the
  // overflow bucket.
  size_t i = std::lower_bound(bounds_.begin(), bounds_.end(), v) - bounds_.begin();
  buckets_[i].fetch_add(1, std::memory_order_relaxed);
  AddDouble(sum_, v);
}

Histogram::Snapshot Histogram::Read() const {
  Snapshot s;
  s.bounds = bounds_;
  uint64_t running = 0;
  for (size_t i = 0; i <= bounds_.size(); ++i) {
    // Turns per-bucket counts into cumulative ones; the last running total takes in every bucket
    // and is therefore the count.
    running += buckets_[i].load(std::memory_order_relaxed);
    s.cumulative.push_back(running);
  }
  s.count = running;
  s.sum = sum_.load(std::memory_order_relaxed);
  return s;
}

Registry::Metric& Registry::Find(std::string_view name, std::string_view help, Kind kind,
                                 Labels labels) {
  auto fam = std::find_if(families_.begin(), families_.end(),
                          [&](const Family& f) { return f.name == name; });
  if (fam == families_.end()) {
    // Help and kind are fixed by the first registration; later calls with other help text leave it
    // unchanged.
    families_.push_back(Family{std::string(name), std::string(help), kind, {}});
    // push_back on a deque keeps existing elements in place, so references handed out earlier stay
    // valid.
    fam = families_.end() - 1;
  } else if (fam->kind != kind) {
    throw std::logic_error("stats: " + std::string(name) + " registered with another kind");
  }
  for (Metric& m : fam->metrics) {
    // Labels compare as ordered lists: the same pairs in another order make a distinct metric.
    if (m.labels == labels) return m;
  }
  fam->metrics.push_back(Metric{std::move(labels), nullptr, nullptr, nullptr});
  return fam->metrics.back();
}

Counter& Registry::GetCounter(std::string_view name, std::string_view help, Labels labels) {
  std::lock_guard lock(mu_);
  Metric& m = Find(name, help, Kind::kCounter, std::move(labels));
  // Created on first request for this name and labels; later calls return the same object.
  if (!m.counter) m.counter = std::make_unique<Counter>();
  return *m.counter;
}

Gauge& Registry::GetGauge(std::string_view name, std::string_view help, Labels labels) {
  std::lock_guard lock(mu_);
  Metric& m = Find(name, help, Kind::kGauge, std::move(labels));
  if (!m.gauge) m.gauge = std::make_unique<Gauge>();
  return *m.gauge;
}

Histogram& Registry::GetHistogram(std::string_view name, std::string_view help,
                                  std::vector<double> bounds, Labels labels) {
  std::lock_guard lock(mu_);
  Metric& m = Find(name, help, Kind::kHistogram, std::move(labels));
  // Bounds apply only when the histogram is created; bounds passed on later calls are ignored.
  if (!m.histogram) m.histogram = std::make_unique<Histogram>(std::move(bounds));
  return *m.histogram;
}

void Registry::Visit(const std::function<void(const FamilyView&)>& fn) const {
  std::lock_guard lock(mu_);
  for (const Family& f : families_) {
    // The view points into the registry's own storage and is rebuilt for each family while mu_ is
    // held.
    FamilyView view{f.name, f.help, f.kind, {}};
    view.metrics.reserve(f.metrics.size());
    for (const Metric& m : f.metrics) {
      view.metrics.push_back(MetricView{&m.labels, m.counter.get(), m.gauge.get(),
                                        m.histogram.get()});
    }
    fn(view);
  }
}

Registry& Default() {
  static Registry* registry = new Registry();  // never destroyed: tasks may count until exit
  return *registry;
}

}  // namespace hv::stats
