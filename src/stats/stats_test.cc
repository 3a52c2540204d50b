/*
 * Tests metric identity by name and labels, the kind check, visit order, histogram bucketing and
 * sum, and concurrent counting.
 */
#include "stats/stats.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace hv::stats {
namespace {

TEST(Registry, SameNameAndLabelsIsTheSameMetric) {
  Registry r;
  Counter& a = r.GetCounter("x_total", "help", {{"listener", "text"}});
  // Same name with a different label value is a separate metric.
  Counter& b = r.GetCounter("x_total", "help", {{"listener", "binary"}});
  Counter& a2 = r.GetCounter("x_total", "help", {{"listener", "text"}});
  EXPECT_EQ(&a, &a2);
  EXPECT_NE(&a, &b);
  a.Add(3);
  a2.Add();
  EXPECT_EQ(a.Value(), 4u);
  EXPECT_EQ(b.Value(), 0u);
  // x_total is already a counter, so asking for it as a gauge throws.
  EXPECT_THROW(r.GetGauge("x_total", "help"), std::logic_error);
}

TEST(Registry, VisitsFamiliesAndMetricsInRegistrationOrder) {
  Registry r;
  r.GetGauge("b", "gauge b").Set(2.5);
  r.GetCounter("a_total", "counter a", {{"k", "1"}}).Add(7);
  r.GetCounter("a_total", "counter a", {{"k", "2"}});
  std::vector<std::string> seen;
  r.Visit([&](const FamilyView& f) {
    for (const MetricView& m : f.metrics) {
      std::string line(f.name);
      for (const auto& [k, v] : *m.labels) line += " " + k + "=" + v;
      if (f.kind == Kind::kCounter) line += " " + std::to_string(m.counter->Value());
      if (f.kind == Kind::kGauge) line += " " + std::to_string(m.gauge->Value());
      seen.push_back(line);
    }
  });
  // b is first because it was registered first; std::to_string prints the gauge with six decimals,
  // and the k=2 counter, never added to, reads 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"b 2.500000", "a_total k=1 7", "a_total k=2 0"}));
}

TEST(Histogram, BucketsAreCumulativeAndBoundsInclusive) {
  Histogram h({0.1, 1, 10});
  for (double v : {0.05, 0.1, 0.5, 1.0, 5.0, 50.0}) h.Observe(v);
  Histogram::Snapshot s = h.Read();
  // 0.05 and 0.1 land in the 0.1 bucket (2), 0.5 and 1.0 in the 1 bucket (4), 5.0 in the 10 bucket
  // (5), and 50.0 only in +Inf (6).
  EXPECT_EQ(s.cumulative, (std::vector<uint64_t>{2, 4, 5, 6}));
  EXPECT_EQ(s.count, 6u);
  EXPECT_DOUBLE_EQ(s.sum, 56.65);
}

TEST(Counter, ConcurrentAddsAreAllCounted) {
  Registry r;
  Counter& c = r.GetCounter("c_total", "c");
  Gauge& g = r.GetGauge("g", "g");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        c.Add();
        g.Add(1);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(c.Value(), 40000u);
  // Every partial sum is a whole number far below 2^53, so the double gauge is exact and compares
  // equal.
  EXPECT_EQ(g.Value(), 40000.0);
}

}  // namespace
}  // namespace hv::stats
