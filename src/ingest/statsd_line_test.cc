#include "ingest/statsd_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::ingest {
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
}  // namespace hv::ingest
