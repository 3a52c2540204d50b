/*
 * Exercises ObservationMatrix through its public calls: grouping by host and name, point order as
 * added, the type letter rule, defaults for absent keys, appending runs, and per-host samples at
 * one second. Each expectation compares what the matrix hands back with values built by hand.
 */
#include "telemetry/observation_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace hv::telemetry {
namespace {

// Builds an observation whose final field, its Rate, is 0; the name is moved in.
Observation Obs(uint64_t host, std::string name, double value, char type, uint32_t ts) {
  return Observation{host, std::move(name), value, type, Ts(ts), 0};
}

TEST(ObservationMatrixTest, GroupsPointsBySeriesInOrder) {
  ObservationMatrix m;
  m.AddObservation(Obs(1, "a", 1, kCounter, 10));
  m.AddObservation(Obs(2, "a", 2, kGauge, 10));  // same name, other host: another series
  m.AddObservation(Obs(1, "b", 3, kGauge, 10));
  m.AddObservation(Obs(1, "a", 4, kCounter, 11));
  m.AddObservation(Obs(1, "a", 5, kCounter, 9));  // order of adding is kept, not sorted

  EXPECT_EQ(m.Len(), 3u);
  std::vector<ObservationKey> keys = m.GetObservationKeys();
  // GetObservationKeys gives no order, so the keys are sorted by host and then name before the
  // comparison.
  std::sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) {
    return std::tie(x.Host, x.Name) < std::tie(y.Host, y.Name);
  });
  EXPECT_EQ(keys, (std::vector<ObservationKey>{{1, "a"}, {1, "b"}, {2, "a"}}));

  const ObservationVector a = m.GetObservationVector({1, "a"});
  ObservationVector want(1, "a", kCounter);
  for (auto [v, t] : {std::pair{1.0, 10u}, {4.0, 11u}, {5.0, 9u}}) want.AddDataPoint({v, Ts(t)});
  EXPECT_TRUE(a.Equal(want)) << a.String();

  // Every point comes back as an observation; within a series the order holds.
  std::map<std::pair<uint64_t, std::string>, std::vector<double>> seen;
  // Series come back in no fixed order, so values are gathered per key and only the order within a
  // key is checked.
  for (const Observation& o : m.GetObservations()) {
    seen[{o.Host, o.Name}].push_back(o.Value);
    // Every observation carries its series' current type letter, the one GetType reports.
    EXPECT_EQ(o.Type, m.GetType(o.GetObservationKeyView()));
  }
  EXPECT_EQ(seen[std::pair(uint64_t{1}, std::string("a"))], (std::vector<double>{1, 4, 5}));
  EXPECT_EQ(seen.size(), 3u);
}

TEST(ObservationMatrixTest, LaterTypeLetterWins) {
  ObservationMatrix m;
  m.AddObservation(Obs(1, "k", 1, kCounter, 10));
  m.AddObservation(Obs(1, "k", 2, kGauge, 11));
  // The counter letter of the first point is overwritten by the gauge letter, and both points
  // stay, so Len is 2.
  const ObservationVector v = m.GetObservationVector({1, "k"});
  EXPECT_EQ(v.Type, kGauge);
  EXPECT_EQ(v.Len(), 2u);
}

TEST(ObservationMatrixTest, AbsentKeyAndEmptyValues) {
  ObservationMatrix m;
  // Values of 0 and -1 are skipped and an empty run adds nothing, so no series is ever created and
  // the matrix stays empty.
  m.AddObservation(Obs(1, "zero", 0, kGauge, 10));
  m.AddObservation(Obs(1, "neg", -1, kGauge, 10));
  m.AddPoints({1, "nothing"}, kGauge, {});
  EXPECT_TRUE(m.Empty());

  // An absent key still yields a vector with the requested host and name, type 0 and no points,
  // while GetPoints gives nullptr.
  const ObservationVector v = m.GetObservationVector({5, "missing"});
  EXPECT_EQ(v.Host, 5u);
  EXPECT_EQ(v.Name, "missing");
  EXPECT_EQ(v.Type, 0);
  EXPECT_EQ(v.Len(), 0u);
  EXPECT_EQ(m.GetPoints({5, "missing"}), nullptr);
}

TEST(ObservationMatrixTest, AddPointsMovesARun) {
  ObservationMatrix m;
  const DataPoint run[] = {{1, Ts(60)}, {2, Ts(61)}};
  m.AddPoints({3, "x"}, kDerivative, run);
  // The same two-point run added twice goes into one series: 2 + 2 = 4 points.
  m.AddPoints({3, "x"}, kDerivative, run);
  const std::vector<DataPoint>* points = m.GetPoints({3, "x"});
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->size(), 4u);
  EXPECT_EQ(m.GetType({3, "x"}), kDerivative);
}

TEST(ObservationMatrixTest, GetSample) {
  ObservationMatrix m;
  m.AddObservation(Obs(1, "a", 1, kGauge, 10));
  m.AddObservation(Obs(1, "a", 2, kGauge, 11));
  m.AddObservation(Obs(1, "a", 3, kGauge, 10));  // a second point at 10: the last one wins
  m.AddObservation(Obs(1, "b", 4, kCounter, 10));
  m.AddObservation(Obs(1, "c", 5, kGauge, 12));
  m.AddObservation(Obs(2, "a", 6, kGauge, 10));

  // At second 10, host 1 has "a" (points 1 and 3, where the last wins) and "b". "c" sits at 12 and
  // host 2 is another host, so there are two metrics.
  const Sample s = m.GetSample(1, Ts(10));
  EXPECT_EQ(s.Host, 1u);
  EXPECT_EQ(s.Timestamp, Ts(10));
  EXPECT_EQ(s.GetNumMetrics(), 2u);
  EXPECT_EQ(s.Get("a").Value, 3);
  EXPECT_EQ(s.Get("a").Type, kGauge);
  EXPECT_EQ(s.Get("b").Value, 4);
  EXPECT_EQ(s.Get("b").Type, kCounter);
  EXPECT_FALSE(s.Has("c"));

  // A second with no points still gives a sample stamped with the requested host and second,
  // holding no metrics.
  const Sample none = m.GetSample(1, Ts(99));
  EXPECT_EQ(none.GetNumMetrics(), 0u);
  EXPECT_EQ(none.Host, 1u);
  EXPECT_EQ(none.Timestamp, Ts(99));
}

}  // namespace
}  // namespace hv::telemetry
