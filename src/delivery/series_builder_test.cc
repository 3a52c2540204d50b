/*
 * Tests BuildSeries on ObservationMatrix snapshots. The cases cover where points are placed within
 * the minute of the first point, which values are kept, the exception for StatsD series, grouping
 * by host, leaving out empty series with a DEBUG line, the empty snapshot, and ranking through
 * max_query_metrics. BuildSeries returns hosts and series in no particular order, so Sorted orders
 * both and Json encodes the sorted batch; whole batches can then be compared as text. The fixture
 * captures the log at debug level so the DEBUG line can be checked, and TearDown restores the info
 * level.
 */
#include "delivery/series_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "delivery/testing.h"
#include "log/capture_sink.h"

namespace hv::delivery {
namespace {

using records::HostMetrics;
using records::MetricPoint;
using records::MetricSeries;
using telemetry::DataPoint;
using telemetry::ObservationMatrix;
using telemetry::Ts;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Points (value, second) of one series.
void Add(ObservationMatrix& m, uint64_t host, std::string_view name,
         std::initializer_list<std::pair<double, uint32_t>> points) {
  // Each pair is (value, second) and becomes one DataPoint. The series is added as type 'g' with
  // the default origin, not StatsD.
  std::vector<DataPoint> list;
  for (auto [v, t] : points) list.push_back(DataPoint{v, Ts(t)});
  m.AddPoints({host, name}, 'g', list);
}

// Hosts ascending, series by name, so a batch compares regardless of table order.
HostMetricsList Sorted(HostMetricsList b) {
  std::sort(b.begin(), b.end(),
            [](const HostMetrics& x, const HostMetrics& y) { return x.Host < y.Host; });
  for (HostMetrics& h : b) {
    std::sort(h.Metrics.begin(), h.Metrics.end(),
              [](const MetricSeries& x, const MetricSeries& y) { return x.Name < y.Name; });
  }
  return b;
}

std::string Json(const HostMetricsList& b) {
  base::Result<std::string> text = records::EncodeJson(Sorted(b));
  // An encoding failure comes back as "error: <message>" text. A failing case then shows the
  // message in the mismatch instead of stopping the test.
  return text.ok() ? *text : "error: " + text.error().message();
}

class SeriesBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::UseCaptureSink();
    // The "zero-length vector" line is logged at DEBUG, so it is captured only at this level.
    log::SetLevel(log::kDebug);
  }
  void TearDown() override { log::SetLevel(log::kInfo); }
  log::CaptureSink* sink_ = nullptr;
};

TEST_F(SeriesBuilderTest, PointsArePlacedInTheMinuteOfTheFirstPoint) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<double, uint32_t>> points;
    std::string json;
  } cases[] = {
      {"values 0, 2, -1, NaN, 3 at seconds 100..104",
       {{0, 100}, {2, 101}, {-1, 102}, {std::nan(""), 103}, {3, 104}},
       R"([{"host":7,"metrics":[{"name":"s","startts":60,"points":[{"X":41,"Y":2},{"X":44,"Y":3}]}]}])"},
      {"first point on a whole minute",
       {{1.5, 120}, {2, 179}},
       R"([{"host":7,"metrics":[{"name":"s","startts":120,"points":[{"X":0,"Y":1.5},{"X":59,"Y":2}]}]}])"},
      {"infinite values are left out, the smallest positive double is kept",
       {{kInf, 120}, {4.9406564584124654e-324, 121}, {5, 122}},
       R"([{"host":7,"metrics":[{"name":"s","startts":120,"points":[{"X":1,"Y":5e-324},{"X":2,"Y":5}]}]}])"},
      {"the largest double is kept, minus infinity is left out",
       {{-kInf, 120}, {std::numeric_limits<double>::max(), 121}, {0.5, 122}},
       R"([{"host":7,"metrics":[{"name":"s","startts":120,"points":[{"X":1,"Y":1.7976931348623157e+308},{"X":2,"Y":0.5}]}]}])"},
      {"a series whose points are all left out is still built",
       {{kInf, 120}},
       R"([{"host":7,"metrics":[{"name":"s","startts":120,"points":[]}]}])"},
      {"unsigned 32-bit arithmetic across the wrap of the second counter",
       {{1, 4294967295u}, {2, 4}},
       R"([{"host":7,"metrics":[{"name":"s","startts":4294967280,"points":[{"X":15,"Y":1},{"X":20,"Y":2}]}]}])"},
  };
  for (const Case& c : cases) {
    ObservationMatrix m;
    Add(m, 7, "s", c.points);
    EXPECT_EQ(Json(BuildSeries(m)), c.json) << c.what;
  }
}

// A series received over StatsD keeps its values of 0 and below; what cannot be encoded is
// still left out.
TEST_F(SeriesBuilderTest, StatsdSeriesKeepZeroAndNegativeValues) {
  ObservationMatrix m;
  const std::vector<DataPoint> points = {
      {0, Ts(120)}, {-2.5, Ts(121)}, {std::nan(""), Ts(122)}, {kInf, Ts(123)}, {3, Ts(124)}};
  // Both series get identical points. The StatsD one keeps 0 and -2.5 and drops NaN and infinity,
  // while "own" keeps only 3, at X 4.
  m.AddPoints({7, "statsd"}, 'g', points, telemetry::Origin::kStatsd);
  m.AddPoints({7, "own"}, 'g', points);
  EXPECT_EQ(
      Json(BuildSeries(m)),
      R"([{"host":7,"metrics":[{"name":"own","startts":120,"points":[{"X":4,"Y":3}]},)"
      R"({"name":"statsd","startts":120,"points":[{"X":0,"Y":0},{"X":1,"Y":-2.5},{"X":4,"Y":3}]}]}])");
}

TEST_F(SeriesBuilderTest, SeriesAreGroupedByHost) {
  ObservationMatrix m;
  Add(m, 1, "a", {{1, 60}});
  Add(m, 1, "b", {{2, 61}});
  Add(m, 2, "a", {{3, 62}});
  HostMetricsList b = Sorted(BuildSeries(m));
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].Host, 1u);
  ASSERT_EQ(b[0].Metrics.size(), 2u);
  EXPECT_EQ(b[0].Metrics[1].Name, "b");
  EXPECT_EQ(b[0].Metrics[1].Points[0].X, 1u);
  EXPECT_EQ(b[1].Host, 2u);
  ASSERT_EQ(b[1].Metrics.size(), 1u);
  EXPECT_EQ(b[1].Metrics[0].Points[0].Y, 3);
  // Room for a minute of points is made even for a series with a single point.
  EXPECT_GE(b[1].Metrics[0].Points.capacity(), kPointsPerSeries);
}

TEST_F(SeriesBuilderTest, SeriesWithoutPointsIsLeftOutWithDebugLine) {
  ObservationMatrix m;
  Add(m, 9, "gone", {{0, 60}});  // the snapshot keeps the series with no point
  Add(m, 8, "kept", {{1, 60}});
  // Host 9 is left out entirely. No empty HostMetrics entry is made for it.
  EXPECT_EQ(Json(BuildSeries(m)),
            R"([{"host":8,"metrics":[{"name":"kept","startts":60,"points":[{"X":0,"Y":1}]}]}])");
  EXPECT_EQ(testing::Messages(*sink_),
            std::vector<std::string>{"[DEBUG] zero-length vector arrived for gone at host 9"});
}

TEST_F(SeriesBuilderTest, EmptySnapshotGivesEmptyBatch) {
  // With no series there is no host entry, and the batch encodes as "[]".
  EXPECT_EQ(Json(BuildSeries(ObservationMatrix())), "[]");
}

TEST_F(SeriesBuilderTest, RankingOnlyWhenMaxQueryMetricsIsPositive) {
  ObservationMatrix m;
  Add(m, 1, "host.queries.s.a.tput", {{1, 60}});
  Add(m, 1, "host.queries.s.b.tput", {{2, 60}});
  Add(m, 1, "cpu.user", {{3, 60}});
  Add(m, 2, "host.queries.s.a.tput", {{1, 60}});
  auto names = [&](int64_t limit) {
    std::vector<std::string> out;
    for (const HostMetrics& h : BuildSeries(m, SeriesOptions{limit, nullptr})) {
      for (const MetricSeries& s : h.Metrics) out.push_back(std::to_string(h.Host) + ":" + s.Name);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> all = {"1:cpu.user", "1:host.queries.s.a.tput",
                                        "1:host.queries.s.b.tput", "2:host.queries.s.a.tput"};
  // Limits below 1 skip ranking and build every series.
  EXPECT_EQ(names(-1), all);
  EXPECT_EQ(names(0), all);
  // With limit 1, only cpu.user and s.b.tput are kept for host 1, and host 2 disappears. Limit 2
  // keeps all four.
  EXPECT_EQ(names(1), (std::vector<std::string>{"1:cpu.user", "1:host.queries.s.b.tput"}));
  EXPECT_EQ(names(2), all);
  // A tree of its own is used when given.
  PatternTree only_cpu;
  only_cpu.AddPattern("cpu.*ID", "processlist_callers");
  std::vector<std::string> got;
  // With this tree and limit 1 all four series are built, where the default tree keeps two.
  for (const HostMetrics& h : BuildSeries(m, SeriesOptions{1, &only_cpu})) {
    for (const MetricSeries& s : h.Metrics) got.push_back(s.Name);
  }
  EXPECT_EQ(got.size(), 4u);  // cpu.user has no dimension segment but is its only series
}

}  // namespace
}  // namespace hv::delivery
