#include "accum/aggregator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "log/capture_sink.h"
#include "runtime/clock.h"
#include "stats/stats.h"

namespace hv::accum::aggregator_test {
namespace {

using telemetry::DataPoint;
using telemetry::Observation;
using telemetry::ObservationKeyView;
using telemetry::ObservationMatrix;
using telemetry::ObservationView;
using telemetry::Ts;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint64_t kOwnHost = 77;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// (timestamp, value) pairs, for comparing point lists.
using Points = std::vector<std::pair<uint32_t, double>>;

Points Of(const std::vector<DataPoint>& points) {
  Points out;
  for (const DataPoint& p : points) out.emplace_back(p.Timestamp.Seconds(), p.Value);
  return out;
}

// Every (name, timestamp, value) of a matrix, sorted.
std::vector<std::tuple<std::string, uint32_t, double>> Contents(const ObservationMatrix& m) {
  std::vector<std::tuple<std::string, uint32_t, double>> out;
  for (const auto& [key, s] : m.GetAll()) {
    for (const DataPoint& p : s.Points) out.emplace_back(key.Name, p.Timestamp.Seconds(), p.Value);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class AggregatorTest : public ::testing::Test {
 protected:
  // Sets the wall clock to second `s`.
  void At(uint32_t s) { clock_.Set(runtime::Clock::TimePoint(std::chrono::seconds(s))); }

  // Adds one observation of the own host at wall-clock second `ts`, stamped `ts`.
  void Obs(std::string_view name, double value, char type, uint32_t ts, uint64_t host = 0) {
    At(ts);
    const std::vector<ObservationView> batch = {ObservationView(host, name, value, type, Ts(ts))};
    agg_.Add(batch, kOwnHost);
  }

  Points PointsOf(std::string_view name, uint64_t host = kOwnHost) {
    Aggregator::SeriesState s;
    if (!agg_.Get(ObservationKeyView{host, name}, &s)) return {{0, -1}};  // no series
    return Of(s.Points);
  }

  bool Has(std::string_view name, uint64_t host = kOwnHost) {
    Aggregator::SeriesState s;
    return agg_.Get(ObservationKeyView{host, name}, &s);
  }

  runtime::FakeClock clock_{runtime::Clock::TimePoint(std::chrono::seconds(1))};
  Aggregator agg_{clock_};
};

TEST_F(AggregatorTest, GaugeKeepsTheFirstPositiveValueOfEachSecond) {
  Obs("cpu", 5, 'g', 100);  // creates the series, stores nothing
  EXPECT_THAT(PointsOf("cpu"), IsEmpty());
  Obs("cpu", 7, 'g', 101);
  Obs("cpu", 9, 'g', 101);  // same second: the first value wins
  Obs("cpu", 0, 'g', 102);
  Obs("cpu", -3, 'g', 103);
  EXPECT_EQ(PointsOf("cpu"), (Points{{101, 7}}));
  // An unknown letter is a gauge too.
  Obs("odd", 1, 'x', 100);
  Obs("odd", 2, 'x', 101);
  EXPECT_EQ(PointsOf("odd"), (Points{{101, 2}}));
}

// The gauge and counter rules side by side: the own protocols' (no point for 0 or below, a
// gauge's first value only creates its series) and StatsD's (every gauge value, every counter
// second that is not 0). Each case adds its values at their seconds and steps every second.
TEST_F(AggregatorTest, GaugeAndCounterRulesByOrigin) {
  using telemetry::Origin;
  struct Case {
    const char* what;
    Origin source;
    char type;
    std::vector<std::pair<uint32_t, double>> values;  // (second, value)
    Points want;
  };
  const Case cases[] = {
      {"own gauge: first value creates, 0 and below dropped",
       Origin::kOwn,
       'g',
       {{100, 5}, {101, 0}, {102, -2}, {103, 7}, {103, 8}},
       {{103, 7}}},
      {"statsd gauge: every value, first of a second wins",
       Origin::kStatsd,
       'g',
       {{100, 5}, {101, 0}, {102, -2}, {103, 7}, {103, 8}},
       {{100, 5}, {101, 0}, {102, -2}, {103, 7}}},
      {"statsd gauge sent once", Origin::kStatsd, 'g', {{100, 0}}, {{100, 0}}},
      {"own counter: sums at or below 0 dropped",
       Origin::kOwn,
       'c',
       {{100, 3}, {101, -5}, {102, 2}, {102, -2}, {103, 1}},
       {{100, 3}, {103, 1}}},
      {"statsd counter: every sum not 0",
       Origin::kStatsd,
       'c',
       {{100, 3}, {101, -5}, {102, 2}, {102, -2}, {103, 1}},
       {{100, 3}, {101, -5}, {103, 1}}},
      {"statsd counter starting below 0", Origin::kStatsd, 'c', {{100, -1}}, {{100, -1}}},
      {"statsd timer keeps the timer rule",
       Origin::kStatsd,
       't',
       {{100, 3}, {101, -5}, {103, 1}},
       {{100, 3}, {103, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Aggregator agg(clock_);
    uint32_t step = c.values.front().first;
    for (const auto& [second, value] : c.values) {
      for (; step <= second; ++step) agg.Snapshot(Ts(step));
      At(second);
      const std::vector<ObservationView> batch = {
          ObservationView(0, "s", value, c.type, Ts(second), c.source)};
      agg.Add(batch, kOwnHost);
    }
    agg.Snapshot(Ts(step));
    Aggregator::SeriesState s;
    ASSERT_TRUE(agg.Get({kOwnHost, "s"}, &s));
    EXPECT_EQ(Of(s.Points), c.want);
    EXPECT_EQ(s.Type, c.type) << "no other letter reaches the API";
  }
}

TEST_F(AggregatorTest, CounterAndTimerRatesLandOnTheSecondThatEnded) {
  for (char type : {'c', 't'}) {
    SCOPED_TRACE(type);
    Aggregator agg(clock_);
    const auto add = [&](double v, uint32_t ts) {
      At(ts);
      agg.Add(std::vector<Observation>{{0, "req", v, type, Ts(ts), 0}}, kOwnHost);
    };
    Aggregator::SeriesState s;
    add(5, 100);
    EXPECT_THAT(agg.Snapshot(Ts(101)), IsEmpty());
    ASSERT_TRUE(agg.Get({kOwnHost, "req"}, &s));
    EXPECT_EQ(Of(s.Points), (Points{{100, 5}}));
    agg.Snapshot(Ts(102));  // no increment: nothing
    add(2, 102);
    add(4, 102);
    agg.Snapshot(Ts(103));
    agg.Snapshot(Ts(103));  // the same second again computes nothing
    agg.Snapshot(Ts(102));  // nor does a clock that went back
    ASSERT_TRUE(agg.Get({kOwnHost, "req"}, &s));
    EXPECT_EQ(Of(s.Points), (Points{{100, 5}, {102, 6}}));
    EXPECT_EQ(s.Type, type);
    EXPECT_TRUE(s.HasCounter);
    EXPECT_EQ(s.Counter.Value(), 11);
  }
}

// Seconds can pass without a step: the first second after a start has no tick, a step can
// take longer than a second, the agent can be stopped with its state saved and loaded. What a
// counter gained after the last step came in that step's second: it is that second's rate,
// whole, so the points add up to the increments and each lies in a second they came in.
TEST_F(AggregatorTest, IncrementsBeforeSecondsWithoutAStepLandWholeOnTheirSecond) {
  using telemetry::Origin;
  struct Case {
    const char* what;
    uint32_t resume;  // the first step after the one of second 101
    bool restart;     // saved and loaded into a new aggregator before it
    Origin source;
    char type;
    double second_101;  // the increment of second 101
  };
  const Case cases[] = {
      {"every second stepped", 102, false, Origin::kOwn, 'c', 7},
      {"a second without a tick", 103, false, Origin::kOwn, 'c', 7},
      {"StatsD counter", 103, false, Origin::kStatsd, 'c', 7},
      {"StatsD decrement", 103, false, Origin::kStatsd, 'c', -7},
      {"timer, a step five seconds late", 106, false, Origin::kOwn, 't', 7},
      {"restart within the next second", 102, true, Origin::kStatsd, 'c', 7},
      {"restart two seconds later", 103, true, Origin::kStatsd, 'c', 7},
      {"restart a minute later", 161, true, Origin::kOwn, 'c', 7},
      {"restart after a StatsD decrement", 103, true, Origin::kStatsd, 'c', -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto agg = std::make_unique<Aggregator>(clock_);
    const auto add = [&](double v, uint32_t second) {
      At(second);
      const std::vector<ObservationView> batch = {
          ObservationView(0, "hits", v, c.type, Ts(second), c.source)};
      agg->Add(batch, kOwnHost);
    };
    // As the accumulate loop does: the step of a second runs before what it receives.
    agg->Snapshot(Ts(100));
    add(5, 100);
    agg->Snapshot(Ts(101));
    add(c.second_101, 101);
    if (c.restart) {
      std::stringstream state;
      ASSERT_FALSE(agg->Save(state));
      agg = std::make_unique<Aggregator>(clock_);
      ASSERT_FALSE(agg->Load(state));
    }
    agg->Snapshot(Ts(c.resume));
    add(3, c.resume);
    agg->Snapshot(Ts(c.resume + 1));
    Aggregator::SeriesState s;
    ASSERT_TRUE(agg->Get({kOwnHost, "hits"}, &s));
    EXPECT_EQ(Of(s.Points), (Points{{100, 5}, {101, c.second_101}, {c.resume, 3}}));
  }
}

TEST_F(AggregatorTest, DerivativeReadingsBecomeRatesOfIncrease) {
  Obs("net", 100, 'd', 10);  // primes the deriver
  EXPECT_THAT(PointsOf("net"), IsEmpty());
  Obs("net", 160, 'd', 13);
  Obs("net", 999, 'd', 13);  // a second that already has a point is ignored entirely
  Obs("net", 150, 'd', 14);  // a decrease: no point
  EXPECT_EQ(PointsOf("net"), (Points{{13, 20}}));
  Aggregator::SeriesState s;
  ASSERT_TRUE(agg_.Get({kOwnHost, "net"}, &s));
  EXPECT_TRUE(s.HasDeriver);
  EXPECT_EQ(s.Deriver, (telemetry::Deriver{150, Ts(14)}));
  EXPECT_EQ(s.LastSeen, Ts(14));
}

TEST_F(AggregatorTest, HostZeroIsTheOwnHost) {
  Obs("cpu", 1, 'g', 100, 0);
  Obs("cpu", 2, 'g', 101, kOwnHost);
  Obs("cpu", 3, 'g', 102, 0);
  EXPECT_EQ(PointsOf("cpu"), (Points{{101, 2}, {102, 3}}));
  EXPECT_EQ(agg_.Len(), 1u);
  Obs("cpu", 4, 'g', 103, 5);  // another host is another series
  EXPECT_EQ(agg_.Len(), 2u);
}

// A value that is not finite changes nothing: no series, no total, no reading, no point.
TEST_F(AggregatorTest, NonFiniteValuesChangeNoState) {
  for (double bad : {kNaN, kInf, -kInf}) {
    for (char type : {'c', 't', 'd', 'g'}) {
      SCOPED_TRACE(std::string(1, type) + " " + std::to_string(bad));
      Aggregator agg(clock_);
      const auto add = [&](double v, uint32_t ts) {
        At(ts);
        agg.Add(std::vector<Observation>{{0, "m", v, type, Ts(ts), 0}}, kOwnHost);
      };
      add(bad, 100);
      EXPECT_EQ(agg.Len(), 0u);
      add(10, 101);
      add(bad, 102);  // not stored, not summed, not fed to the deriver
      add(bad, 103);
      add(20, 104);
      agg.Snapshot(Ts(105));
      Aggregator::SeriesState s;
      ASSERT_TRUE(agg.Get({kOwnHost, "m"}, &s));
      EXPECT_EQ(s.LastSeen, Ts(104));
      for (const DataPoint& p : s.Points) EXPECT_TRUE(std::isfinite(p.Value));
      if (type == 'c' || type == 't') {
        EXPECT_EQ(s.Counter.Value(), 30);
        EXPECT_EQ(Of(s.Points), (Points{{104, 30.0 / 4}}));
      } else if (type == 'd') {
        EXPECT_EQ(Of(s.Points), (Points{{104, 10.0 / 3}}));
      } else {
        EXPECT_EQ(Of(s.Points), (Points{{104, 20}}));
      }
      // The flush's matrix encodes: nothing in it can be non-finite.
      const auto flushed = agg.Snapshot(Ts(120));
      ASSERT_EQ(flushed.size(), 1u);
    }
  }
}

TEST_F(AggregatorTest, CounterTotalThatWouldOverflowIgnoresTheIncrement) {
  const double big = std::numeric_limits<double>::max();
  Obs("c", big, 'c', 100);
  Obs("c", big, 'c', 100);
  Aggregator::SeriesState s;
  ASSERT_TRUE(agg_.Get({kOwnHost, "c"}, &s));
  EXPECT_EQ(s.Counter.Value(), big);
  agg_.Snapshot(Ts(101));
  ASSERT_TRUE(agg_.Get({kOwnHost, "c"}, &s));
  EXPECT_EQ(Of(s.Points), (Points{{100, big}}));
}

// A letter that needs a counter or deriver the series lacks is ignored; a gauge letter is
// served as a gauge on any series.
TEST_F(AggregatorTest, MismatchedLettersDoNotDisturbTheSeries) {
  Obs("m", 5, 'c', 100);
  Obs("m", 500, 'd', 100);
  Obs("m", 7, 'g', 100);
  Aggregator::SeriesState s;
  ASSERT_TRUE(agg_.Get({kOwnHost, "m"}, &s));
  EXPECT_EQ(s.Type, 'c');
  EXPECT_EQ(s.Counter.Value(), 5);
  EXPECT_EQ(Of(s.Points), (Points{{100, 7}}));

  Obs("n", 5, 'g', 100);
  Obs("n", 5, 'c', 101);
  Obs("n", 9, 'd', 102);
  agg_.Snapshot(Ts(103));
  EXPECT_THAT(PointsOf("n"), IsEmpty());
}

TEST_F(AggregatorTest, FlushAtMultiplesOfTheInterval) {
  Obs("g", 1, 'g', 60);
  for (uint32_t t = 61; t < 120; t += 20) Obs("g", t, 'g', t);
  Obs("c", 3, 'c', 100);
  EXPECT_THAT(agg_.Snapshot(Ts(101)), IsEmpty());
  EXPECT_THAT(agg_.Snapshot(Ts(119)), IsEmpty());
  EXPECT_EQ(agg_.LastSnapshot(), Ts(119));
  const auto out = agg_.Snapshot(Ts(120));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_THAT(Contents(out[0]),
              ElementsAre(std::tuple("c", 100u, 3.0), std::tuple("g", 61u, 61.0),
                          std::tuple("g", 81u, 81.0), std::tuple("g", 101u, 101.0)));
  EXPECT_EQ(out[0].GetType({kOwnHost, "c"}), 'c');
  EXPECT_EQ(out[0].GetType({kOwnHost, "g"}), 'g');
  EXPECT_THAT(PointsOf("g"), IsEmpty());
  EXPECT_THAT(PointsOf("c"), IsEmpty());
  EXPECT_EQ(agg_.LastFlush(), Ts(120));
  EXPECT_THAT(agg_.Snapshot(Ts(120)), IsEmpty());
}

TEST_F(AggregatorTest, FlushPasses) {
  struct Case {
    std::vector<uint32_t> seconds;  // of gauge points
    std::vector<Points> matrices;   // what each matrix holds
    Points left;                    // what stays in the vector
  };
  const Case cases[] = {
      {{70, 125, 126}, {{{70, 70}}, {{125, 125}, {126, 126}}}, {}},
      {{70, 80, 125}, {{{70, 70}, {80, 80}}}, {{125, 125}}},
      {{10, 70, 130, 131}, {{{10, 10}}, {{70, 70}}, {{130, 130}, {131, 131}}}, {}},
      // Out of order: the first and last points share an interval, the middle one does not.
      {{70, 125, 80}, {{{70, 70}}, {{125, 125}}}, {{80, 80}}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.seconds));
    Aggregator agg(clock_);
    At(5);
    agg.Add(std::vector<Observation>{{0, "g", 1, 'g', Ts(5), 0}}, kOwnHost);
    for (uint32_t t : c.seconds) {
      agg.Add(std::vector<Observation>{{0, "g", double(t), 'g', Ts(t), 0}}, kOwnHost);
    }
    const auto out = agg.Snapshot(Ts(120));
    ASSERT_EQ(out.size(), c.matrices.size());
    for (size_t i = 0; i < out.size(); ++i) {
      const std::vector<DataPoint>* got = out[i].GetPoints({kOwnHost, "g"});
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(Of(*got), c.matrices[i]) << "matrix " << i;
    }
    Aggregator::SeriesState s;
    ASSERT_TRUE(agg.Get({kOwnHost, "g"}, &s));
    EXPECT_EQ(Of(s.Points), c.left);
    EXPECT_EQ(agg.LastFlush(), Ts(120));
  }
}

// One series' leftovers cause another pass, in which every series gives its next interval.
TEST_F(AggregatorTest, AnotherSeriesJoinsTheExtraPass) {
  Obs("a", 1, 'g', 5);
  Obs("b", 1, 'g', 5);
  At(10);
  agg_.Add(std::vector<Observation>{{0, "a", 70, 'g', Ts(70), 0},
                                    {0, "a", 125, 'g', Ts(125), 0},
                                    {0, "b", 80, 'g', Ts(80), 0},
                                    {0, "a", 126, 'g', Ts(126), 0},
                                    {0, "b", 130, 'g', Ts(130), 0}},
           kOwnHost);
  const auto out = agg_.Snapshot(Ts(120));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_THAT(Contents(out[0]),
              ElementsAre(std::tuple("a", 70u, 70.0), std::tuple("b", 80u, 80.0)));
  EXPECT_THAT(Contents(out[1]),
              ElementsAre(std::tuple("a", 125u, 125.0), std::tuple("a", 126u, 126.0),
                          std::tuple("b", 130u, 130.0)));
}

TEST_F(AggregatorTest, ExpiryAfterTwoIntervals) {
  Obs("old", 1, 'c', 100);
  Obs("older", 1, 'g', 50);
  At(230);
  agg_.Add(std::vector<Observation>{{0, "new", 1, 'd', Ts(230), 0}}, kOwnHost);
  // A flush with no points anywhere returns nothing but still expires and advances.
  agg_.Snapshot(Ts(101));
  agg_.Snapshot(Ts(120));
  const auto at180 = agg_.Snapshot(Ts(180));
  EXPECT_THAT(at180, IsEmpty());
  EXPECT_EQ(agg_.LastFlush(), Ts(180));
  EXPECT_TRUE(Has("old"));
  EXPECT_FALSE(Has("older"));
  agg_.Snapshot(Ts(240));
  EXPECT_FALSE(Has("old"));
  EXPECT_TRUE(Has("new"));
  EXPECT_EQ(agg_.Len(), 1u);
  // A series that comes back after expiry starts afresh.
  Obs("old", 4, 'c', 241);
  Aggregator::SeriesState s;
  ASSERT_TRUE(agg_.Get({kOwnHost, "old"}, &s));
  EXPECT_EQ(s.Counter.Value(), 4);
}

// Many series come and go: the names of the survivors stay intact while the name storage is
// compacted underneath them.
TEST_F(AggregatorTest, ChurnKeepsSurvivingNames) {
  At(100);
  std::vector<Observation> batch;
  for (int i = 0; i < 20000; ++i) {
    batch.push_back({0, "churn.series.number." + std::to_string(i), 1, 'c', Ts(100), 0});
  }
  agg_.Add(batch, kOwnHost);
  At(200);
  agg_.Add(std::vector<Observation>{{0, "churn.series.number.7", 2, 'c', Ts(200), 0},
                                    {0, "churn.series.number.19999", 2, 'c', Ts(200), 0}},
           kOwnHost);
  agg_.Snapshot(Ts(240));
  EXPECT_EQ(agg_.Len(), 2u);
  for (const char* name : {"churn.series.number.7", "churn.series.number.19999"}) {
    Aggregator::SeriesState s;
    ASSERT_TRUE(agg_.Get({kOwnHost, name}, &s)) << name;
    EXPECT_EQ(s.Counter.Value(), 3);
  }
  // New series after the compaction are found too.
  Obs("fresh", 1, 'c', 241);
  EXPECT_TRUE(Has("fresh"));
  EXPECT_TRUE(Has("churn.series.number.7"));
}

class RecordingLogger : public log::CoreLogger {
 public:
  std::vector<std::string> lines;

 protected:
  bool Enabled(log::LogLevel) const override { return true; }
  void Output(log::LogLevel level, const log::SourcePos&, std::string_view message) override {
    lines.push_back(std::to_string(level) + " " + std::string(message));
  }
};

TEST_F(AggregatorTest, FlushIsLogged) {
  RecordingLogger logger;
  agg_.SetLogger(&logger);
  agg_.Snapshot(Ts(119));
  agg_.Snapshot(Ts(120));
  agg_.Snapshot(Ts(120));
  EXPECT_THAT(logger.lines, ElementsAre("4 flushing observations at timestamp 120"));
}

TEST_F(AggregatorTest, AddTakesViewsAndObservations) {
  At(100);
  const std::string name = "a.rather.long.metric.name.beyond.inline.storage";
  std::vector<ObservationView> views = {ObservationView(0, name, 1, 'g', Ts(99)),
                                        ObservationView(0, name, 2, 'g', Ts(100))};
  agg_.Add(views, kOwnHost);
  agg_.Add(std::vector<Observation>{{0, name, 3, 'g', Ts(101), 0}}, kOwnHost);
  EXPECT_EQ(PointsOf(name), (Points{{100, 2}, {101, 3}}));
}

// --- Limits on what a sender can make the accumulator hold ---

uint64_t CounterValue(std::string_view name, stats::Labels labels = {}) {
  return stats::Default().GetCounter(name, "", std::move(labels)).Value();
}
uint64_t RefusedFor(std::string_view reason) {
  return CounterValue("hv_aggregator_observations_refused_total",
                      {{"reason", std::string(reason)}});
}

TEST_F(AggregatorTest, SeriesBeyondTheLimitAreRefusedWhileKnownOnesKeepFlowing) {
  log::CaptureSink* sink = log::UseCaptureSink();
  agg_.SetMaxSeries(2);
  const uint64_t refused_before = RefusedFor("series_cap");
  const uint64_t series_before = CounterValue("hv_aggregator_series_refused_total");
  Obs("a", 1, 'g', 100);
  Obs("b", 1, 'g', 100);
  // Two observations of one new series and one of another are refused.
  At(101);
  const std::vector<ObservationView> batch = {
      ObservationView(0, "a", 5, 'g', Ts(101)), ObservationView(0, "new\x1b[31m", 5, 'g', Ts(101)),
      ObservationView(0, "new\x1b[31m", 6, 'g', Ts(101)), ObservationView(0, "b", 6, 'g', Ts(101)),
      ObservationView(9, "other", 6, 'g', Ts(101))};
  agg_.Add(batch, kOwnHost);
  EXPECT_EQ(agg_.Len(), 2u);
  EXPECT_FALSE(Has("new\x1b[31m"));
  EXPECT_EQ(PointsOf("a"), (Points{{101, 5}}));
  EXPECT_EQ(PointsOf("b"), (Points{{101, 6}}));
  EXPECT_EQ(RefusedFor("series_cap") - refused_before, 3u);

  // The flush says once how many were refused, with one example made safe for the log.
  At(120);
  agg_.Snapshot(Ts(120));
  std::vector<std::string> lines = sink->Texts();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr(
                            "accumulate: series limit of 2 reached: refused 3 observations of "
                            "about 2 new series since the last flush, e.g. host 77 name "
                            "\"new\\x1b[31m\""));
  EXPECT_EQ(CounterValue("hv_aggregator_series_refused_total") - series_before, 2u);
  agg_.Snapshot(Ts(180));  // nothing refused since: no line
  EXPECT_EQ(sink->Texts().size(), 1u);

  // Series that expire free their room.
  At(241);
  agg_.Snapshot(Ts(240));
  EXPECT_EQ(agg_.Len(), 0u);
  Obs("new", 1, 'g', 241);
  EXPECT_TRUE(Has("new"));
}

TEST_F(AggregatorTest, ObservationsOutsideTheWindowAroundTheClockAreRefused) {
  agg_.Interval = Ts(60);
  agg_.SetTimestampWindow(2, 1);
  struct Case {
    uint32_t stamp;
    bool kept;
  };
  // The clock reads 1000: from 880 (two intervals before) to 1060 (one after) is accepted.
  const Case cases[] = {{1000, true},  {880, true}, {879, false},       {1060, true},
                        {1061, false}, {0, false},  {UINT32_MAX, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    Aggregator agg(clock_);
    agg.Interval = Ts(60);
    agg.SetTimestampWindow(2, 1);
    At(1000);
    const uint64_t before = RefusedFor("timestamp_window");
    // A derivative series: the first reading only primes it, the second makes a point.
    const std::vector<ObservationView> batch = {ObservationView(0, "d", 1, 'd', Ts(c.stamp)),
                                                ObservationView(0, "d", 1, 'd', Ts(c.stamp))};
    agg.Add(batch, kOwnHost);
    Aggregator::SeriesState st;
    EXPECT_EQ(agg.Get(ObservationKeyView{kOwnHost, "d"}, &st), c.kept);
    EXPECT_EQ(RefusedFor("timestamp_window") - before, c.kept ? 0u : 2u);
  }
}

TEST_F(AggregatorTest, ScatteredSecondsGiveAFlushFewMatrices) {
  // Seconds claimed all over the window, in decreasing order: the flush finds at most the
  // intervals the window spans.
  agg_.SetTimestampWindow(2, 1);
  At(1019);
  std::vector<ObservationView> batch;
  for (uint32_t t = 2000; t >= 7; t -= 7) {
    batch.push_back(ObservationView(0, "g", 1, 'g', Ts(t)));
  }
  agg_.Add(batch, kOwnHost);
  At(1020);
  const std::vector<ObservationMatrix> out = agg_.Snapshot(Ts(1020));
  EXPECT_LE(out.size(), 4u);
  size_t points = 0;
  for (const ObservationMatrix& m : out) points += Contents(m).size();
  // 26 seconds of 899 .. 1079 are accepted; the first only created the series.
  EXPECT_EQ(points, 25u);
}

}  // namespace
}  // namespace hv::accum::aggregator_test
