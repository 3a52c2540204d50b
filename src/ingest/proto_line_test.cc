/*
 * Tests the line decoder, the number and name scanners it relies on, and the datagram splitter
 * against tables of lines with their expected fields or error messages. Decoding goes through
 * DecodeProtoLine, which owns its name, so every result can be checked after the input string is
 * gone. The scanner tests compare the fast scanners with telemetry::ValidMetricName over every
 * short name drawn from a small alphabet. The datagram tests check line cutting, line order, error
 * reporting and that decoding appends to a batch that already holds an observation.
 */
#include "ingest/proto_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ingest/text_scan.h"

namespace hv::ingest {
namespace {

using ::testing::ElementsAreArray;

// One line that must decode, with the host, name, value and type it must yield.
struct GoodLine {
  std::string line;
  uint64_t host;
  std::string name;
  double value;
  char type;
};

TEST(DecodeProtoLineTest, DecodesLegalLines) {
  // 255 bytes, the longest name accepted; the 256-byte name of the next test is refused.
  const std::string long_name = "a" + std::string(254, 'b');
  const GoodLine cases[] = {
      {"app.hits 1", 0, "app.hits", 1, 'd'},
      {"12 app.hits 1 c", 12, "app.hits", 1, 'c'},
      {"0 app.hits 1 c", 0, "app.hits", 1, 'c'},
      {"18446744073709551615 a 1", 18446744073709551615ull, "a", 1, 'd'},
      {"app.requests 1 c", 0, "app.requests", 1, 'c'},
      {"4711 app.requests 3 c 0.5", 4711, "app.requests", 6, 'c'},
      {"app.c 5 c @0.5", 0, "app.c", 10, 'c'},
      {"app.c 5 c 0.5", 0, "app.c", 10, 'c'},
      {"mem.used 1024 g", 0, "mem.used", 1024, 'g'},
      {"net.bytes_in 123456789", 0, "net.bytes_in", 123456789, 'd'},
      {"net.bytes_in 7 d", 0, "net.bytes_in", 7, 'd'},
      // Timers are stored in microseconds; a plain number is taken as microseconds already.
      {"db.query_time 250ms t", 0, "db.query_time", 250000, 't'},
      {"app.t 2s t", 0, "app.t", 2000000, 't'},
      {"app.t 1.5ms t", 0, "app.t", 1500, 't'},
      {"app.t 7us t", 0, "app.t", 7, 't'},
      {"app.t 7 t", 0, "app.t", 7, 't'},
      {"app.t 2s t @0.5", 0, "app.t", 4000000, 't'},
      // Blanks before fields: spaces, tabs and carriage returns, repeated.
      {" \t\r app.g   5 \t g", 0, "app.g", 5, 'g'},
      {"a?b-c_d.e9 1", 0, "a?b-c_d.e9", 1, 'd'},
      {long_name + " 1", 0, long_name, 1, 'd'},
      // Number forms.
      {"a -1.5e3 g", 0, "a", -1500, 'g'},
      {"a +2E+1 g", 0, "a", 20, 'g'},
      {"a .5", 0, "a", 0.5, 'd'},
      {"a 1.", 0, "a", 1, 'd'},
      {"a 1e-400", 0, "a", 0, 'd'},
      {"a 1.7976931348623157e308", 0, "a", 1.7976931348623157e308, 'd'},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    // The owning decoder is used so the expected name is compared against bytes that no longer
    // depend on the case's line.
    base::Result<telemetry::Observation> r = DecodeProtoLine(c.line);
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r->Host, c.host);
    EXPECT_EQ(r->Name, c.name);
    // Exact comparison works because every expected value is exact in a double, e.g. 3 / 0.5 = 6
    // and 250 * 1000 = 250000.
    EXPECT_EQ(r->Value, c.value);
    EXPECT_EQ(r->Type, c.type);
    // DecodeProtoLine never sets Timestamp or Rate; the datagram decoder stamps the time later.
    EXPECT_EQ(r->Timestamp, telemetry::Ts());
    EXPECT_EQ(r->Rate, 0);
  }
}

struct BadLine {
  std::string line;
  std::string message;
};

TEST(DecodeProtoLineTest, RejectsIllegalLinesWithTheirMessage) {
  // 256 bytes, one over the limit.
  const std::string too_long = "a" + std::string(255, 'b');
  const BadLine cases[] = {
      // Names; a leading number that is no host number is taken as the name.
      {"12.5 app.hits 1 c", "field isn't a legal metric name: 12.5"},
      {"18446744073709551616 a 1", "field isn't a legal metric name: 18446744073709551616"},
      {"9a 1", "field isn't a legal metric name: 9a"},
      {". 1", "field isn't a legal metric name: ."},
      {"12 34 1", "field isn't a legal metric name: 34"},
      {"a..b 1", "field isn't a legal metric name: a..b"},
      {"a. 1", "field isn't a legal metric name: a."},
      {"a/b 1", "field isn't a legal metric name: a/b"},
      {"app.g\t 5 g", "field isn't a legal metric name: app.g\t"},
      {too_long + " 1", "field isn't a legal metric name: " + too_long},
      // Timer values: the message shows the number without its unit.
      {"app.t s t", "field isn't a legal timer value: "},
      {"app.t ms t", "field isn't a legal timer value: "},
      {"app.t xms t", "field isn't a legal timer value: x"},
      {"app.t 1e400us t", "field isn't a legal timer value: 1e400"},
      {"app.t 1e303s t", "field isn't a legal timer value: 1e303"},
      // Plain values.
      {"a abc", "field isn't a legal metric value: abc"},
      {"a inf", "field isn't a legal metric value: inf"},
      {"a NaN g", "field isn't a legal metric value: NaN"},
      {"a 0x10", "field isn't a legal metric value: 0x10"},
      {"a 1e", "field isn't a legal metric value: 1e"},
      {"a 1e+", "field isn't a legal metric value: 1e+"},
      {"a 1e400", "field isn't a legal metric value: 1e400"},
      {"a -1e400", "field isn't a legal metric value: -1e400"},
      {"a .", "field isn't a legal metric value: ."},
      {"a -", "field isn't a legal metric value: -"},
      {"a 1,5", "field isn't a legal metric value: 1,5"},
      {"a 1..5", "field isn't a legal metric value: 1..5"},
      {"a 1_0", "field isn't a legal metric value: 1_0"},
      {"a 5\r", "field isn't a legal metric value: 5\r"},
      // Timer values need type t.
      {"app.t 2s", "timer (t) expected"},
      {"app.t 2s g", "field must be t (Timer), but is: g"},
      {"app.t 2s tt", "field must be t (Timer), but is: tt"},
      {"app.t 2s 0.5", "field must be t (Timer), but is: 0.5"},
      // Sampling rates.
      {"app.g 5 g 0.5", "sampling rate is illegal for Type=103"},
      {"app.d 5 d @0.5", "sampling rate is illegal for Type=100"},
      {"app.c 5 0.5", "sampling rate is illegal for Type=100"},
      {"app.c 5 x", "sampling rate is illegal for Type=100"},
      {"app.g 5 g\r", "sampling rate is illegal for Type=100"},
      {"a 5 c x", "field isn't a legal sampling rate: x"},
      {"a 5 c @x", "field isn't a legal sampling rate: x"},
      {"a 5 c @", "field isn't a legal sampling rate: "},
      {"a 5 c @@1", "field isn't a legal sampling rate: @1"},
      // Rates that would make the value infinite or flip its sign.
      {"a 5 c 0", "field isn't a legal sampling rate: 0"},
      {"a 0 c @0", "field isn't a legal sampling rate: 0"},
      {"a 5 c -2", "field isn't a legal sampling rate: -2"},
      {"a 1e300 c 1e-300", "field isn't a legal sampling rate: 1e-300"},
      // Field counts.
      {"app.c 5 c 0.5 x", "too many fields: x"},
      {"1 app.c 5 t @2 x y", "too many fields: x"},
      {"", "not enough fields"},
      {"  \t\r ", "not enough fields"},
      {"12", "not enough fields"},
      {"app.c", "not enough fields"},
      {"12 app.c", "not enough fields"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    base::Result<telemetry::Observation> r = DecodeProtoLine(c.line);
    // The streamed text is built only when the assertion fails, that is, when r holds a value, so
    // reading r->Value there is valid.
    ASSERT_FALSE(r.ok()) << "decoded value " << r->Value;
    EXPECT_EQ(r.error().message(), c.message);
  }
}

TEST(DecodeProtoLineTest, OwningResultOutlivesTheLine) {
  // The temporary string is destroyed when this statement ends, so the result's Name must own a
  // copy of its bytes.
  base::Result<telemetry::Observation> r = DecodeProtoLine(std::string("7 some.metric.name 1 g"));
  ASSERT_TRUE(r.ok());
  // An allocation of the same size may reuse the freed storage; a name still pointing into it
  // would then read as x's and fail the check below.
  std::string filler(64, 'x');  // reuses the freed line's memory
  EXPECT_EQ(r->Name, "some.metric.name");
}

TEST(ParseDecimalTest, ZeroAndSignedZeroAfterUnderflow) {
  double v = 1;
  // An underflow yields a zero that keeps the sign of the input.
  ASSERT_TRUE(ParseDecimal("-1e-400", &v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(std::signbit(v));
  // A zero mantissa stays zero whatever the exponent, so a huge exponent is no overflow here.
  ASSERT_TRUE(ParseDecimal("0.000e99999", &v));
  EXPECT_EQ(v, 0);
  // Just above the largest double rounds down to it; clearly above it is an overflow.
  ASSERT_TRUE(ParseDecimal("1.7976931348623157e308", &v));
  EXPECT_FALSE(ParseDecimal("1.8e308", &v));
  // The small mantissa does not rescue the huge exponent: 1e-7 times 10^309999 is still far above
  // the largest double.
  EXPECT_FALSE(ParseDecimal("0.0000001e309999", &v));
  ASSERT_TRUE(ParseDecimal("0.0000001e-309999", &v));
  EXPECT_EQ(v, 0);
}

TEST(LegalMetricNameTest, AgreesWithTheNameRule) {
  // Every name of up to four bytes over an alphabet holding each class of byte.
  const std::string alphabet = std::string("aZ09._-?/ \t\r\x80\xff") + std::string(1, '\0');
  // Holds every name built so far, starting from the empty one, so each length is tested along
  // with the shorter ones.
  std::vector<std::string> names = {""};
  for (size_t len = 1; len <= 4; ++len) {
    std::vector<std::string> longer;
    for (const std::string& n : names) {
      // Only names one byte shorter are extended, so each length is built exactly once from the
      // previous one.
      if (n.size() != len - 1) continue;
      for (char c : alphabet) longer.push_back(n + c);
    }
    names.insert(names.end(), longer.begin(), longer.end());
  }
  // A 256-byte name that is both over the limit and full of "..", checking that both rules agree
  // at the boundary.
  names.push_back("a" + std::string(254, '.') + "b");
  names.push_back("a" + std::string(254, 'x'));
  names.push_back("a" + std::string(255, 'x'));
  for (const std::string& n : names) {
    // PrintToString shows control and high bytes readably when a name disagrees.
    ASSERT_EQ(LegalMetricName(n), telemetry::ValidMetricName(n)) << testing::PrintToString(n);
  }
}

TEST(ScanMetricNameUntilColonTest, AgreesWithTheNameRuleAtEveryPosition) {
  // Names across the 16-byte blocks of the wide scan and around the length limit, each byte in
  // turn replaced by one of every class; the name ends at the first ':' or at the input's end.
  const std::string alphabet = std::string("aZ09._-?:/ ÿ") + std::string(1, '\0');
  std::vector<size_t> lengths;
  // Lengths up to 50 cover one to four 16-byte blocks with every ragged tail; 250 to 260 straddle
  // the 255-byte limit.
  for (size_t len = 1; len <= 50; ++len) lengths.push_back(len);
  for (size_t len = 250; len <= 260; ++len) lengths.push_back(len);
  for (size_t len : lengths) {
    std::string plain(len, 'b');
    plain[0] = 'a';
    // Putting a dot at every even index from 2 on means replacing a neighbouring byte with a dot
    // creates "..", which the plain name cannot test.
    std::string dotted = plain;  // "ab.b.b...": one more dot makes ".."
    for (size_t k = 2; k < len; k += 2) dotted[k] = '.';
    for (const std::string& base : {plain, dotted}) {
      for (size_t j = 0; j < len; ++j) {
        for (char c : alphabet) {
          std::string name = base;
          name[j] = c;
          // The scan must stop at the first colon, so a second colon inside a tag must not move
          // the end.
          for (const std::string& input : {name, name + ":1|c", name + ":1|c|#tag:value"}) {
            // find returns npos when there is no colon; the min turns that into the input's full
            // length.
            const size_t end = std::min(input.find(':'), input.size());
            bool legal = false;
            ASSERT_EQ(ScanMetricNameUntilColon(input.data(), input.size(), &legal), end)
                << testing::PrintToString(input);
            // An empty prefix, as when the colon is the first byte, is never legal.
            ASSERT_EQ(legal, end > 0 && telemetry::ValidMetricName(input.substr(0, end)))
                << testing::PrintToString(input);
          }
        }
      }
    }
  }
}

// A datagram with the names of the observations it must append and the messages of the lines that
// must fail, both in line order.
struct DatagramCase {
  std::string name;
  std::string datagram;
  std::vector<std::string> names;   // decoded observations, in order
  std::vector<std::string> errors;  // messages of the failed lines, in order
};

TEST(DecodeDatagramTest, CutsLinesAndKeepsGoodOnes) {
  const DatagramCase cases[] = {
      {"one line", "a 1 c", {"a"}, {}},
      {"final line feed", "a 1 c\n", {"a"}, {}},
      {"last line without line feed", "a 1\nb 2", {"a", "b"}, {}},
      {"empty lines skipped", "\n\na 1\n\n\nb 2\n\n", {"a", "b"}, {}},
      {"only line feeds", "\n\n\n", {}, {}},
      {"empty datagram", "", {}, {}},
      {"middle line fails", "a 1\nbad\nc 3", {"a", "c"}, {"not enough fields"}},
      {"all lines fail",
       "9x 1\nq",
       {},
       {"field isn't a legal metric name: 9x", "not enough fields"}},
      // A carriage return is a blank before a field but part of the field it ends.
      {"CRLF lines",
       "a 1 c\r\nb 2\r\n\r\nc 3 g\r\n",
       {},
       {"sampling rate is illegal for Type=100", "field isn't a legal metric value: 2\r",
        "not enough fields", "sampling rate is illegal for Type=100"}},
      {"CR before fields", "\ra 1 c\n\r\tb 2 c", {"a", "b"}, {}},
  };
  // Every observation decoded from a datagram must carry this time, not a time of its own.
  const telemetry::Ts now(1700000000);
  for (const DatagramCase& c : cases) {
    SCOPED_TRACE(c.name);
    Batch batch;
    // Starting from a non-empty batch checks that decoding appends instead of replacing.
    batch.Add(99, "earlier", 1, 'g', telemetry::Ts(5));  // decoding appends
    std::vector<std::string> errors;
    const size_t failed = DecodeDatagram(
        c.datagram, now, batch, [&](const base::Error& err) { errors.push_back(err.message()); });
    EXPECT_EQ(failed, c.errors.size());
    EXPECT_THAT(errors, ElementsAreArray(c.errors));
    // One more than the decoded names, for the earlier entry.
    ASSERT_EQ(batch.size(), c.names.size() + 1);
    EXPECT_EQ(batch[0].Name, "earlier");
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(batch[i + 1].Name, c.names[i]);
      EXPECT_EQ(batch[i + 1].Timestamp, now);
    }
  }
}

TEST(DecodeDatagramTest, CarriesEveryDecodedField) {
  Batch batch;
  DecodeDatagram("4711 app.requests 3 c 0.5\ndb.query_time 250ms t", telemetry::Ts(60), batch,
                 [](const base::Error& err) { FAIL() << err.message(); });
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0].Host, 4711u);
  // The count of 3 divided by the sampling rate of 0.5.
  EXPECT_EQ(batch[0].Value, 6);
  EXPECT_EQ(batch[0].Type, 'c');
  EXPECT_EQ(batch[1].Host, 0u);
  // 250 ms stored in microseconds: 250 * 1000.
  EXPECT_EQ(batch[1].Value, 250000);
  EXPECT_EQ(batch[1].Type, 't');
  EXPECT_EQ(batch[1].Timestamp, telemetry::Ts(60));
}

}  // namespace
}  // namespace hv::ingest
