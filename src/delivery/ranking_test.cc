/*
 * Tests the ranking code: how names split into identifiers and dimensions, the categories of the
 * table, how Categorize groups keys, and which keys FilterTop keeps. MakeMatrix builds snapshots
 * from Series values with points one second apart from second 120. Results are compared as sorted
 * "host:name" strings, because FilterTop returns keys in no set order.
 */
#include "delivery/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace hv::delivery {
namespace {

using telemetry::DataPoint;
using telemetry::ObservationKey;
using telemetry::ObservationMatrix;
using telemetry::Ts;

// One series of the snapshot. Its values become consecutive points whose sum is the series total.
struct Series {
  uint64_t host;
  std::string name;
  std::vector<double> values;  // at seconds 120, 121, ...
};

// Each series gets its own points, so a duplicate host and name pair would depend on what
// AddPoints does with it.
ObservationMatrix MakeMatrix(const std::vector<Series>& series) {
  ObservationMatrix m;
  for (const Series& s : series) {
    std::vector<DataPoint> points;
    for (size_t i = 0; i < s.values.size(); ++i) {
      points.push_back(DataPoint{s.values[i], Ts(120 + static_cast<uint32_t>(i))});
    }
    m.AddPoints({s.host, s.name}, 'g', points);
  }
  return m;
}

// Sorting makes the comparison independent of the order FilterTop and Categorize produce.
std::vector<std::string> Names(const std::vector<ObservationKey>& keys) {
  std::vector<std::string> out;
  for (const ObservationKey& k : keys) out.push_back(std::to_string(k.Host) + ":" + k.Name);
  std::sort(out.begin(), out.end());
  return out;
}

// The dimension span takes the two segments after the identifier whatever their text, so
// "rows.sent" also matches tags_affected_rows. The key is filled even for an unknown pattern, and
// only the identifier and dimension stay empty.
TEST(NewKeyAndPatternTest, IdentifierAndDimensionFollowThePatternTable) {
  struct Case {
    std::string_view name, pattern, id, dimension;
  } cases[] = {
      {"host.queries.abc.q1.tput", "queries", "q1", "tput"},
      {"host.queries.abc.q1.rows.affected", "queries_affected_rows", "q1", "rows.affected"},
      {"host.queries.tagged.t1.t2.tput", "tags", "t1.t2", "tput"},
      {"host.queries.tagged.t1.t2.rows.sent", "tags_affected_rows", "t1.t2", "rows.sent"},
      {"mysql.processlist.callers.c1.count", "processlist_callers", "c1", "count"},
      {"host.queries.abc.q1.tput", "unknown", "", ""},
  };
  for (const Case& c : cases) {
    KeyAndPattern kp = NewKeyAndPattern(7, c.name, c.pattern);
    EXPECT_EQ(kp.key, (ObservationKey{7, std::string(c.name)}));
    EXPECT_EQ(kp.ID(), c.id) << c.name;
    EXPECT_EQ(kp.Dimension(), c.dimension) << c.name;
  }
}

TEST(PatternsTest, TableNamesCategories) {
  EXPECT_EQ(Patterns().size(), 5u);
  EXPECT_EQ(PatternCategory("queries_affected_rows"), "queries");
  EXPECT_EQ(PatternCategory("tags_affected_rows"), "tags");
  EXPECT_EQ(PatternCategory("processlist_callers"), "processlist_callers");
  EXPECT_EQ(PatternCategory("nope"), "");
}

// "host.queries.tagged.a.b" follows the literal "tagged" branch and ends where no pattern does, so
// it is listed with the unmatched keys next to "cpu.user".
TEST(CategorizeTest, GroupsByCategoryAndListsTheRest) {
  ObservationMatrix m = MakeMatrix({
      {1, "host.queries.abc.q1.tput", {1}},
      {1, "host.queries.abc.q1.rows.affected", {1}},
      {2, "host.queries.tagged.a.b.tput", {1}},
      {1, "mysql.processlist.callers.c.count", {1}},
      {1, "cpu.user", {1}},
      {1, "host.queries.tagged.a.b", {1}},
  });
  Categories c = Categorize(m, QueryFilterTree());
  EXPECT_EQ(Names(c.unmatched),
            (std::vector<std::string>{"1:cpu.user", "1:host.queries.tagged.a.b"}));
  // The size is asserted before the operator[] lookups, which would insert a missing category.
  ASSERT_EQ(c.by_category.size(), 3u);
  EXPECT_EQ(c.by_category["queries"].size(), 2u);
  ASSERT_EQ(c.by_category["tags"].size(), 1u);
  // The tags identifier spans two segments, joined by ".".
  EXPECT_EQ(c.by_category["tags"][0].ID(), "a.b");
  EXPECT_EQ(c.by_category["processlist_callers"].size(), 1u);
}

// Each case traces RankCategory by hand. In the first, the tput totals tie at 5 and "b" beats "a"
// whichever comes first, and b.lat 2 beats a.lat 1. So "a" holds no place, and only b's two series
// survive.
TEST(FilterTopTest, KeepsTopIdentifiersPerDimension) {
  struct Case {
    const char* what;
    int64_t limit;
    std::vector<Series> series;
    std::vector<std::string> kept;
  } cases[] = {
      {"equal totals: the greater identifier ranks first; a loses every dimension",
       1,
       {{1, "host.queries.s.a.tput", {5}},
        {1, "host.queries.s.b.tput", {5}},
        {1, "host.queries.s.a.lat", {1}},
        {1, "host.queries.s.b.lat", {2}}},
       {"1:host.queries.s.b.lat", "1:host.queries.s.b.tput"}},
      {"first place in another dimension keeps every series of the identifier",
       1,
       {{1, "host.queries.s.a.tput", {5}},
        {1, "host.queries.s.b.tput", {5}},
        {1, "host.queries.s.a.lat", {3}},
        {1, "host.queries.s.b.lat", {2}}},
       {"1:host.queries.s.a.lat", "1:host.queries.s.a.tput", "1:host.queries.s.b.lat",
        "1:host.queries.s.b.tput"}},
      {"totals 3, 9, 5 with limit 2 keep y and z",
       2,
       {{1, "host.queries.s.x.tput", {3}},
        {1, "host.queries.s.y.tput", {9}},
        {1, "host.queries.s.z.tput", {5}}},
       {"1:host.queries.s.y.tput", "1:host.queries.s.z.tput"}},
      {"a total covers every point of the series",
       1,
       {{1, "host.queries.s.x.tput", {2, 2}}, {1, "host.queries.s.y.tput", {3}}},
       {"1:host.queries.s.x.tput"}},
      {"entries are per series: one identifier of two hosts takes both places",
       2,
       {{1, "host.queries.s.a.tput", {10}},
        {2, "host.queries.s.a.tput", {9}},
        {1, "host.queries.s.b.tput", {8}}},
       {"1:host.queries.s.a.tput", "2:host.queries.s.a.tput"}},
      {"equal totals of one identifier share places; the greater identifier still first",
       2,
       {{1, "host.queries.s.a.tput", {4}},
        {2, "host.queries.s.a.tput", {4}},
        {3, "host.queries.s.b.tput", {4}},
        {4, "host.queries.s.c.tput", {3}}},
       {"1:host.queries.s.a.tput", "2:host.queries.s.a.tput", "3:host.queries.s.b.tput"}},
      {"an identifier kept in one dimension keeps its series of every host",
       1,
       {{1, "host.queries.s.a.tput", {10}},
        {2, "host.queries.s.a.lat", {1}},
        {3, "host.queries.s.b.lat", {5}}},
       {"1:host.queries.s.a.tput", "2:host.queries.s.a.lat", "3:host.queries.s.b.lat"}},
      {"categories are ranked apart; affected rows are their own dimension",
       1,
       {{1, "host.queries.s.a.tput", {1}},
        {1, "host.queries.s.b.tput", {2}},
        {1, "host.queries.s.a.rows.affected", {1}},
        {1, "host.queries.tagged.t.u.tput", {1}},
        {1, "host.queries.tagged.t.v.tput", {2}},
        {1, "mysql.processlist.callers.c.count", {1}},
        {1, "mysql.processlist.callers.d.count", {3}}},
       {"1:host.queries.s.a.rows.affected", "1:host.queries.s.a.tput", "1:host.queries.s.b.tput",
        "1:host.queries.tagged.t.v.tput", "1:mysql.processlist.callers.d.count"}},
      {"series outside the families are always kept",
       1,
       {{1, "cpu.user", {1}},
        {2, "host.queries.tagged.a.b", {1}},
        {1, "host.queries.s.a.tput", {1}},
        {1, "host.queries.s.b.tput", {2}}},
       {"1:cpu.user", "1:host.queries.s.b.tput", "2:host.queries.tagged.a.b"}},
      {"query series within the limit all stay",
       3,
       {{1, "host.queries.s.a.tput", {1}},
        {1, "host.queries.s.b.tput", {2}},
        {1, "host.queries.s.c.tput", {3}}},
       {"1:host.queries.s.a.tput", "1:host.queries.s.b.tput", "1:host.queries.s.c.tput"}},
  };
  for (const Case& c : cases) {
    ObservationMatrix m = MakeMatrix(c.series);
    // The same shared tree is used for every case.
    EXPECT_EQ(Names(FilterTop(m, QueryFilterTree(), c.limit)), c.kept) << c.what;
  }
}

// With no series matching a family, every key is unmatched, so FilterTop returns the whole
// snapshot even with limit 1.
TEST(FilterTopTest, SnapshotWithoutQuerySeriesComesBackWhole) {
  std::vector<Series> series;
  for (int i = 0; i < 50; ++i) {
    // Hosts cycle through 0, 1 and 2, so several hosts carry distinct names.
    series.push_back({static_cast<uint64_t>(i % 3), "app.metric" + std::to_string(i), {1.5}});
  }
  ObservationMatrix m = MakeMatrix(series);
  EXPECT_EQ(Names(FilterTop(m, QueryFilterTree(), 1)), Names(m.GetObservationKeys()));
}

}  // namespace
}  // namespace hv::delivery
