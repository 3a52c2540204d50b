/*
 * Checks MatchPattern against a table of names and patterns. Then it checks Sample: Add replacing
 * by name, a zero specimen for absent names, observations stamped with host and second, wildcard
 * matches, and equality over entries only.
 */
#include "telemetry/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv::telemetry {
namespace {

// Tracing "aa.bbb.c" against "%.%.c": the first '%' covers "aa" and '.' matches. The second '%'
// starts at index 3 and covers "bbb", then ".c" matches, so the capture is "bbb". With ".."
// against ".%%.", both '%' meet a '.' and cover nothing, which leaves "".
TEST(MatchPatternTest, Table) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
    const char* substring;
  } cases[] = {
      {"app.db1.count", "app.%.count", true, "db1"},
      {"app..count", "app.%.count", true, ""},
      {"app.db1.x.count", "app.%.count", false, ""},
      {"a.", "a.%", false, ""},  // a '%' reached at the end of the name does not match
      {"a.b", "a.%", true, "b"},
      {"a.b", "a.b", true, ""},
      {"a.b", "a.c", false, ""},
      {"a.bc", "a.b", false, ""},
      {"a.b", "a.bc", false, ""},
      {"", "", true, ""},
      {"x", "", false, ""},
      {"", "%", false, ""},
      {"db1", "%", true, "db1"},
      // Several wildcards: the run of the last one, taken where it met the name.
      {"aa.bbb.c", "%.%.c", true, "bbb"},
      {"..", ".%%.", true, ""},
  };
  for (const Case& c : cases) {
    // The output is seeded with a non-empty value, so a match that yields "" proves MatchPattern
    // wrote it.
    std::string sub = "unset";
    EXPECT_EQ(MatchPattern(c.name, c.pattern, &sub), c.match) << c.name << " ~ " << c.pattern;
    if (c.match) {
      EXPECT_EQ(sub, c.substring) << c.name << " ~ " << c.pattern;
    }
  }
}

TEST(SampleTest, AddGetHas) {
  Sample s(1, Ts(10));
  EXPECT_FALSE(s.Has("a"));
  const Specimen absent = s.Get("a");
  EXPECT_EQ(absent.Name, "");
  EXPECT_EQ(absent.Value, 0);
  EXPECT_EQ(absent.Type, 0);

  s.Add({"a", 1, kGauge});
  // The whole specimen is replaced, so the type changes with the value and the count stays at two.
  s.Add({"a", 2, kCounter});  // replaces
  s.Add({"b", 3, kGauge});
  EXPECT_EQ(s.GetNumMetrics(), 2u);
  EXPECT_EQ(s.Get("a").Value, 2);
  EXPECT_EQ(s.Get("a").Type, kCounter);
  EXPECT_EQ(s.GetAll().size(), 2u);

  const std::vector<Observation> obs = s.GetObservations();
  ASSERT_EQ(obs.size(), 2u);
  for (const Observation& o : obs) {
    EXPECT_EQ(o.Host, 1u);
    EXPECT_EQ(o.Timestamp, Ts(10));
  }
}

TEST(SampleTest, GetMatches) {
  Sample s;
  s.Add({"app.db1.count", 1, kCounter});
  s.Add({"app.db2.count", 2, kCounter});
  s.Add({"app.db2.time", 3, kTimer});
  std::vector<SpecimenMatch> m = s.GetMatches("app.%.count");
  ASSERT_EQ(m.size(), 2u);
  // Matches come back in unordered_map order, so they are sorted by captured run before being
  // indexed.
  std::sort(m.begin(), m.end(),
            [](const auto& x, const auto& y) { return x.Substring < y.Substring; });
  EXPECT_EQ(m[0].Substring, "db1");
  EXPECT_EQ(m[0].Match.Value, 1);
  EXPECT_EQ(m[1].Substring, "db2");
  EXPECT_EQ(m[1].Match.Name, "app.db2.count");
}

TEST(SampleTest, Equal) {
  const auto make = [](uint64_t host, uint32_t ts, double b) {
    Sample s(host, Ts(ts));
    s.Add({"a", 1, kGauge});
    s.Add({"b", b, kGauge});
    return s;
  };
  EXPECT_TRUE(make(1, 10, 2).Equal(make(2, 20, 2)));  // host and second are not compared
  EXPECT_FALSE(make(1, 10, 2).Equal(make(1, 10, 3)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Values are compared with ==, so a NaN entry makes two otherwise identical samples unequal.
  EXPECT_FALSE(make(1, 10, nan).Equal(make(1, 10, nan)));

  Sample fewer(1, Ts(10));
  fewer.Add({"a", 1, kGauge});
  EXPECT_FALSE(make(1, 10, 2).Equal(fewer));
  // This is checked in both directions, and the size test rejects either one before any lookup.
  EXPECT_FALSE(fewer.Equal(make(1, 10, 2)));
  Sample other_type = make(1, 10, 2);
  // This keeps the name and value of "b" from make and changes only its type, replacing the
  // existing entry.
  other_type.Add({"b", 2, kCounter});
  EXPECT_FALSE(make(1, 10, 2).Equal(other_type));
}

}  // namespace
}  // namespace hv::telemetry
