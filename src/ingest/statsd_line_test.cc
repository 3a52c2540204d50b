#include "ingest/statsd_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hv::ingest::statsd_line_test {
namespace {

using telemetry::Ts;

// One observation as the decoder hands it on: name, value, type letter, second.
struct Obs {
  std::string name;
  double value;
  char type;
  uint32_t second;
  friend bool operator==(const Obs&, const Obs&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Obs& o) {
    return os << "{" << o.name << " " << o.value << " " << o.type << " @" << o.second << "}";
  }
};

constexpr uint32_t kNow = 1700000000;

std::vector<Obs> Take(const Batch& batch) {
  std::vector<Obs> out;
  for (const telemetry::ObservationView o : batch) {
    EXPECT_EQ(o.Host, 0u) << "every observation belongs to the agent's own host";
    EXPECT_EQ(o.Source, telemetry::Origin::kStatsd) << "StatsD's gauge and counter rules apply";
    out.push_back(Obs{std::string(o.Name), o.Value, o.Type, o.Timestamp.Seconds()});
  }
  return out;
}

// Decodes `datagram` at second kNow, then flushes at kNow + 1 so held gauges and sets appear.
std::vector<Obs> Decode(StatsdDecoder& d, std::string_view datagram,
                        std::vector<std::string>* errors) {
  Batch batch;
  d.DecodeDatagram(datagram, Ts(kNow), batch,
                   [&](const base::Error& e) { errors->push_back(e.message()); });
  d.Flush(Ts(kNow + 1), batch);
  return Take(batch);
}

struct Case {
  std::string datagram;
  std::vector<Obs> want;
  std::string error;  // the one error expected, or empty
};

TEST(StatsdDecoderTest, Grammar) {
  const Case cases[] = {
      // Counters, with and without a sample rate; negative increments (decrements).
      {"page.views:1|c", {{"page.views", 1, 'c', kNow}}, ""},
      {"page.views:3|c|@0.5", {{"page.views", 6, 'c', kNow}}, ""},
      {"page.views:-1|c", {{"page.views", -1, 'c', kNow}}, ""},
      // Timers in milliseconds become microseconds; h and d are timers too.
      {"db.query:250|ms", {{"db.query", 250000, 't', kNow}}, ""},
      {"db.query:1.5|ms|@0.25", {{"db.query", 6000, 't', kNow}}, ""},
      {"db.query:2|h", {{"db.query", 2000, 't', kNow}}, ""},
      {"db.query:3|d", {{"db.query", 3000, 't', kNow}}, ""},
      // Gauges are held until their second is over; the last value wins.
      {"mem.used:10|g\nmem.used:12|g", {{"mem.used", 12, 'g', kNow}}, ""},
      // Every gauge value is a point: 0 and below included.
      {"q.len:0|g", {{"q.len", 0, 'g', kNow}}, ""},
      {"temp:-4.5|g", {{"temp", -4.5, 'g', kNow}}, ""},
      {"q.len:2|g\nq.len:-3|g", {{"q.len", -1, 'g', kNow}}, ""},
      // Deltas against the last value; from 0 with none.
      {"q.len:+5|g", {{"q.len", 5, 'g', kNow}}, ""},
      {"q.len:10|g\nq.len:+5|g\nq.len:-3|g", {{"q.len", 12, 'g', kNow}}, ""},
      // A rate on a gauge or set is accepted and does not scale it.
      {"mem.used:10|g|@0.5", {{"mem.used", 10, 'g', kNow}}, ""},
      // Sets: the distinct values of the second.
      {"users:alice|s\nusers:bob|s\nusers:alice|s", {{"users", 2, 'g', kNow}}, ""},
      // Packed values are several observations.
      {"db.query:1:2:3|ms",
       {{"db.query", 1000, 't', kNow},
        {"db.query", 2000, 't', kNow},
        {"db.query", 3000, 't', kNow}},
       ""},
      {"q.len:1:+2:+3|g", {{"q.len", 6, 'g', kNow}}, ""},
      {"users:a:b:a|s", {{"users", 2, 'g', kNow}}, ""},
      // Tags are not part of the identity: the series fold into one.
      {"hits:1|c|#env:prod,zone:a\nhits:2|c|#env:dev",
       {{"hits", 1, 'c', kNow}, {"hits", 2, 'c', kNow}},
       ""},
      {"temp:20|g|#room:a\ntemp:21|g|#room:b", {{"temp", 21, 'g', kNow}}, ""},
      // The observation's own second; the container and unknown sections are ignored.
      {"hits:1|c|T1699999990", {{"hits", 1, 'c', 1699999990}}, ""},
      {"hits:1|c|@0.5|#a:b|T1699999990|c:abc123|card:high", {{"hits", 2, 'c', 1699999990}}, ""},
      {"temp:20|g|T1699999990", {{"temp", 20, 'g', 1699999990}}, ""},
      // Name mapping: blanks to '_', '/' to '-', other characters removed.
      {"my  app/requests:1|c", {{"my_app-requests", 1, 'c', kNow}}, ""},
      {"a\tb:1|c", {{"a_b", 1, 'c', kNow}}, ""},
      {"app.r\xc3\xa9q$uests%:1|c", {{"app.rquests", 1, 'c', kNow}}, ""},
      {"what?:1|c", {{"what?", 1, 'c', kNow}}, ""},
      // Empty lines are skipped; events and service checks are skipped without an error.
      {"\n\na:1|c\n", {{"a", 1, 'c', kNow}}, ""},
      {"_e{5,4}:title|text|#t\n_sc|db.up|0|#t\na:1|c", {{"a", 1, 'c', kNow}}, ""},
      // Errors: each refuses its line only.
      {"a:1|c\nnovalue\nb:2|c",
       {{"a", 1, 'c', kNow}, {"b", 2, 'c', kNow}},
       "statsd line has no value: novalue"},
      {"a:1", {}, "statsd line has no type: a:1"},
      {"a:1|x", {}, "statsd type isn't c, g, ms, h, d or s: x"},
      {"a:1|", {}, "statsd type isn't c, g, ms, h, d or s: "},
      {"a:abc|c", {}, "statsd value isn't a number: abc"},
      {"a:|c", {}, "statsd value isn't a number: "},
      {"a:1:x:3|ms", {}, "statsd value isn't a number: x"},
      {"a:1:x|g", {}, "statsd value isn't a number: x"},
      {"a:|s", {}, "statsd value is empty: a:|s"},
      {"a:1e308|ms", {}, "statsd value out of range: 1e308"},
      {"a:1|c|@0", {}, "statsd sample rate isn't legal: 0"},
      {"a:1|c|@x", {}, "statsd sample rate isn't legal: x"},
      {"a:1|c|Tsoon", {}, "statsd timestamp isn't legal: soon"},
      {"a:1|c|T4294967296", {}, "statsd timestamp isn't legal: 4294967296"},
      {"9lives:1|c", {}, "statsd name isn't a legal metric name: 9lives"},
      {"a..b:1|c", {}, "statsd name isn't a legal metric name: a..b"},
      {"%%%:1|c", {}, "statsd name isn't a legal metric name: %%%"},
      {":1|c", {}, "statsd name isn't a legal metric name: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datagram);
    StatsdDecoder d;
    std::vector<std::string> errors;
    EXPECT_THAT(Decode(d, c.datagram, &errors), ::testing::ElementsAreArray(c.want));
    if (c.error.empty()) {
      EXPECT_THAT(errors, ::testing::IsEmpty());
    } else {
      EXPECT_THAT(errors, ::testing::ElementsAre(c.error));
    }
  }
}

TEST(StatsdDecoderTest, GaugesAndSetsAreHeldUntilTheirSecondIsOver) {
  StatsdDecoder d;
  std::vector<std::string> errors;
  Batch batch;
  auto on_error = [&](const base::Error& e) { errors.push_back(e.message()); };
  d.DecodeDatagram("g:5|g\ns:a|s", Ts(kNow), batch, on_error);
  d.Flush(Ts(kNow), batch);  // the same second: nothing yet
  EXPECT_TRUE(batch.empty());
  d.DecodeDatagram("g:+1|g\ns:b|s", Ts(kNow), batch, on_error);
  d.Flush(Ts(kNow + 1), batch);
  EXPECT_THAT(Take(batch), ::testing::ElementsAre(Obs{"g", 6, 'g', kNow}, Obs{"s", 2, 'g', kNow}));
  // The next second: the gauge goes on from its last value, the set starts empty.
  batch.Clear();
  d.DecodeDatagram("g:-2|g\ns:c|s", Ts(kNow + 1), batch, on_error);
  d.Flush(Ts(kNow + 2), batch);
  EXPECT_THAT(Take(batch),
              ::testing::ElementsAre(Obs{"g", 4, 'g', kNow + 1}, Obs{"s", 1, 'g', kNow + 1}));
  // A value stamped with another second hands on the held one first.
  batch.Clear();
  d.DecodeDatagram("g:1|g|T1600000000\ng:2|g|T1600000001", Ts(kNow + 2), batch, on_error);
  d.Flush(Ts(kNow + 2), batch, /*all=*/true);
  EXPECT_THAT(Take(batch),
              ::testing::ElementsAre(Obs{"g", 1, 'g', 1600000000}, Obs{"g", 2, 'g', 1600000001}));
  EXPECT_THAT(errors, ::testing::IsEmpty());
}

TEST(StatsdDecoderTest, ForgetsIdleSeriesAndBoundsItsTable) {
  StatsdDecoder d;
  std::vector<std::string> errors;
  Batch batch;
  auto on_error = [&](const base::Error& e) { errors.push_back(e.message()); };
  d.DecodeDatagram("g:5|g", Ts(kNow), batch, on_error);
  d.Flush(Ts(kNow + 1), batch);
  // Still remembered within the idle limit: the delta applies to 5.
  batch.Clear();
  d.DecodeDatagram("g:+1|g", Ts(kNow + 100), batch, on_error);
  d.Flush(Ts(kNow + 101), batch);
  EXPECT_THAT(Take(batch), ::testing::ElementsAre(Obs{"g", 6, 'g', kNow + 100}));
  // Idle for longer: forgotten, so a delta starts from 0.
  d.Flush(Ts(kNow + 100 + StatsdDecoder::kForgetAfter + 61), batch);
  EXPECT_EQ(d.SeriesCount(), 0u);
  batch.Clear();
  d.DecodeDatagram("g:+1|g", Ts(kNow + 400), batch, on_error);
  d.Flush(Ts(kNow + 401), batch);
  EXPECT_THAT(Take(batch), ::testing::ElementsAre(Obs{"g", 1, 'g', kNow + 400}));

  // A full table refuses the state of a new series; counters need none and pass.
  StatsdDecoder full;
  for (size_t i = 0; i < StatsdDecoder::kMaxSeries; ++i) {
    full.DecodeDatagram("g" + std::to_string(i) + ":1|g", Ts(kNow), batch, on_error);
  }
  errors.clear();
  batch.Clear();
  full.DecodeDatagram("new:1|g\nc:1|c", Ts(kNow), batch, on_error);
  EXPECT_THAT(errors,
              ::testing::ElementsAre("statsd gauge and set table full, value dropped: new"));
  EXPECT_THAT(Take(batch), ::testing::ElementsAre(Obs{"c", 1, 'c', kNow}));
  EXPECT_EQ(full.SeriesCount(), StatsdDecoder::kMaxSeries);
}

}  // namespace
}  // namespace hv::ingest::statsd_line_test

namespace hv::ingest::statsd_line_test {
namespace {

// Decodes each datagram at its second, with every timer statistic, and hands on all at the end.
std::vector<Obs> DecodeTimers(const std::vector<std::pair<std::string, uint32_t>>& datagrams,
                              std::vector<TimerStatistic> statistics,
                              std::vector<std::string>* errors) {
  StatsdDecoder d({}, "statsd", std::move(statistics));
  Batch batch;
  for (const auto& [datagram, second] : datagrams) {
    d.DecodeDatagram(datagram, Ts(second), batch,
                     [&](const base::Error& e) { errors->push_back(e.message()); });
  }
  d.Flush(Ts(kNow + 100), batch, /*all=*/true);
  std::vector<Obs> out;
  for (const Obs& o : Take(batch)) {
    if (o.type == 'g') out.push_back(o);  // the statistics; the timer observations stay as ever
  }
  return out;
}

const std::vector<TimerStatistic> kAll = {
    TimerStatistic::kCount,  TimerStatistic::kMin, TimerStatistic::kMax, TimerStatistic::kMean,
    TimerStatistic::kMedian, TimerStatistic::kP90, TimerStatistic::kP95, TimerStatistic::kP99};

TEST(StatsdDecoderTest, TimerStatisticsPerSecond) {
  std::string one_to_twenty = "lat:1";
  for (int i = 2; i <= 20; ++i) one_to_twenty += ":" + std::to_string(i);
  one_to_twenty += "|ms";
  struct TimerCase {
    const char* what;
    std::vector<std::pair<std::string, uint32_t>> datagrams;
    std::vector<TimerStatistic> statistics;
    std::vector<Obs> want;
  };
  const TimerCase cases[] = {
      {"every statistic, in milliseconds as sent",
       {{"lat:10:20:30:40|ms", kNow}},
       kAll,
       {{"lat.count", 4, 'g', kNow},
        {"lat.min", 10, 'g', kNow},
        {"lat.max", 40, 'g', kNow},
        {"lat.mean", 25, 'g', kNow},
        {"lat.median", 25, 'g', kNow},
        {"lat.p90", 40, 'g', kNow},
        {"lat.p95", 40, 'g', kNow},
        {"lat.p99", 40, 'g', kNow}}},
      {"nearest rank over twenty values",
       {{one_to_twenty, kNow}},
       {TimerStatistic::kMedian, TimerStatistic::kP90, TimerStatistic::kP95, TimerStatistic::kP99},
       {{"lat.median", 10.5, 'g', kNow},
        {"lat.p90", 18, 'g', kNow},
        {"lat.p95", 19, 'g', kNow},
        {"lat.p99", 20, 'g', kNow}}},
      {"the rate scales count only; h and d are timers; lines of a second add up",
       {{"lat:10|ms|@0.5\nlat:20|h", kNow}, {"lat:60|d", kNow}},
       {TimerStatistic::kCount, TimerStatistic::kMean, TimerStatistic::kMax},
       {{"lat.count", 4, 'g', kNow}, {"lat.mean", 30, 'g', kNow}, {"lat.max", 60, 'g', kNow}}},
      {"one point per second that had values; 0 and below are values",
       {{"lat:0|ms", kNow}, {"lat:-2:4|ms", kNow + 2}},
       {TimerStatistic::kMin, TimerStatistic::kCount},
       {{"lat.min", 0, 'g', kNow},
        {"lat.count", 1, 'g', kNow},
        {"lat.min", -2, 'g', kNow + 2},
        {"lat.count", 2, 'g', kNow + 2}}},
      {"a datagram with values of two seconds: each second's own",
       {{"lat:1:2|ms|T" + std::to_string(kNow) + "\nlat:8|ms|T" + std::to_string(kNow + 1) +
             "\nlat:3|ms",
         kNow + 1}},
       {TimerStatistic::kMedian, TimerStatistic::kCount},
       {{"lat.median", 1.5, 'g', kNow},
        {"lat.count", 2, 'g', kNow},
        {"lat.median", 5.5, 'g', kNow + 1},
        {"lat.count", 2, 'g', kNow + 1}}},
      {"a timer and a gauge of one name are two series",
       {{"x:5|g\nx:7|ms", kNow}},
       {TimerStatistic::kMax},
       {{"x", 5, 'g', kNow}, {"x.max", 7, 'g', kNow}}},
      {"no statistics chosen: none", {{"lat:10|ms", kNow}}, {}, {}},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    EXPECT_THAT(DecodeTimers(c.datagrams, c.statistics, &errors),
                ::testing::UnorderedElementsAreArray(c.want));
    EXPECT_THAT(errors, ::testing::IsEmpty());
  }
}

TEST(StatsdDecoderTest, TimerStatisticsBeyondTheBoundsAreSampled) {
  // 5 000 values of one second: count, min, max and mean stay exact, the median comes from a
  // uniform sample of TimerValues::kExactValues of them.
  std::string many;
  for (int i = 1; i <= 5000; ++i) many += "big:" + std::to_string(i) + "|ms\n";
  std::vector<std::string> errors;
  std::vector<Obs> got = DecodeTimers({{many, kNow}}, kAll, &errors);
  std::map<std::string, double> by_name;
  for (const Obs& o : got) by_name[o.name] = o.value;
  EXPECT_EQ(by_name["big.count"], 5000);
  EXPECT_EQ(by_name["big.min"], 1);
  EXPECT_EQ(by_name["big.max"], 5000);
  EXPECT_EQ(by_name["big.mean"], 2500.5);
  EXPECT_NEAR(by_name["big.median"], 2500, 250);
  EXPECT_NEAR(by_name["big.p90"], 4500, 150);
  EXPECT_THAT(errors, ::testing::IsEmpty());

  // The table's values bound: series beyond it keep their exact statistics and lose the
  // percentiles of that second, and say so.
  const size_t full = StatsdDecoder::kMaxTimerValues / TimerValues::kExactValues;
  std::string block = ":1";
  for (size_t i = 1; i < TimerValues::kExactValues; ++i) block += ":1";
  std::vector<std::pair<std::string, uint32_t>> datagrams;
  for (size_t n = 0; n < full; ++n)
    datagrams.push_back({"t" + std::to_string(n) + block + "|ms", kNow});
  datagrams.push_back({"late:3|ms", kNow});
  errors.clear();
  got = DecodeTimers(datagrams, {TimerStatistic::kMax, TimerStatistic::kP95}, &errors);
  EXPECT_THAT(errors, ::testing::ElementsAre(
                          "statsd timer table full, value left out of the percentiles: late"));
  EXPECT_THAT(got, ::testing::Contains(Obs{"late.max", 3, 'g', kNow}));
  EXPECT_THAT(got, ::testing::Not(::testing::Contains(::testing::Field(&Obs::name, "late.p95"))));
  EXPECT_EQ(got.size(), 2 * full + 1);
}

TEST(StatsdDecoderTest, TheAccumulateLoopTakesOverHandingOn) {
  StatsdDecoder d({}, "statsd", {TimerStatistic::kMax});
  std::vector<std::string> errors;
  auto on_error = [&](const base::Error& e) { errors.push_back(e.message()); };
  Batch batch;
  d.DecodeDatagram("g:5|g\nt:9|ms", Ts(kNow), batch, on_error);
  batch.Clear();              // the timer observation
  d.HandOn(Ts(kNow), batch);  // the same second: nothing yet
  EXPECT_TRUE(batch.empty());
  d.HandOn(Ts(kNow + 1), batch);
  EXPECT_THAT(Take(batch),
              ::testing::ElementsAre(Obs{"g", 5, 'g', kNow}, Obs{"t.max", 9, 'g', kNow}));
  // From now on the receive loop leaves the held points to HandOn...
  batch.Clear();
  d.DecodeDatagram("g:6|g", Ts(kNow + 1), batch, on_error);
  d.Flush(Ts(kNow + 2), batch);
  EXPECT_TRUE(batch.empty());
  // ...also one that a value of the next second displaces before HandOn came for it.
  d.DecodeDatagram("g:7|g", Ts(kNow + 2), batch, on_error);
  EXPECT_TRUE(batch.empty());
  d.HandOn(Ts(kNow + 2), batch);
  EXPECT_THAT(Take(batch), ::testing::ElementsAre(Obs{"g", 6, 'g', kNow + 1}));
  // Without HandOn for longer than kPullGrace the receive loop hands on again.
  batch.Clear();
  d.Flush(Ts(kNow + 2 + StatsdDecoder::kPullGrace), batch);
  EXPECT_TRUE(batch.empty());
  d.Flush(Ts(kNow + 3 + StatsdDecoder::kPullGrace), batch);
  EXPECT_THAT(Take(batch), ::testing::ElementsAre(Obs{"g", 7, 'g', kNow + 2}));
  EXPECT_THAT(errors, ::testing::IsEmpty());
}

}  // namespace
}  // namespace hv::ingest::statsd_line_test
