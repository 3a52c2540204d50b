#include "records/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/text.h"
#include "records/records.h"

namespace hv::records {
namespace {

TEST(JsonWriterTest, FloatForms) {
  struct Case {
    double v;
    int bits;
    const char* want;
  };
  const Case cases[] = {
      {0, 64, "0"},
      {-0.0, 64, "-0"},
      {1.5, 64, "1.5"},
      {2, 64, "2"},
      {100, 64, "100"},
      {-0.5, 64, "-0.5"},
      {0.1, 64, "0.1"},
      {123456, 64, "123456"},
      {999999, 64, "999999"},
      {1000000, 64, "1e+06"},
      {1234567, 64, "1.234567e+06"},
      {0.0001, 64, "0.0001"},
      {0.00001, 64, "1e-05"},
      {0.000123, 64, "0.000123"},
      {1e21, 64, "1e+21"},
      {1.7976931348623157e308, 64, "1.7976931348623157e+308"},
      {5e-324, 64, "5e-324"},
      {1.0 / 3, 64, "0.3333333333333333"},
      // 32-bit values are shortest at their own precision.
      {0.1f, 32, "0.1"},
      {1.0f / 3, 32, "0.33333334"},
      {16777216.0f, 32, "1.6777216e+07"},
      {0.5f, 32, "0.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatJsonFloat(c.v, c.bits), c.want) << c.v;
  }
}

TEST(JsonWriterTest, StringEscaping) {
  struct Case {
    std::string in;
    const char* want;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\x00\x01\x08\x0c\x1f", 5), R"("\u0000\u0001\u0008\u000c\u001f")"},
      {"<a&b>", R"("\u003ca\u0026b\u003e")"},
      {"\x7f", "\"\x7f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      // Invalid UTF-8: a stray byte, a truncated sequence, an overlong form, a surrogate.
      {"a\xffz", R"("a\ufffdz")"},
      {"\xe2\x82", R"("\ufffd\ufffd")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
  };
  for (const Case& c : cases) {
    JsonWriter w;
    w.String(c.in);
    EXPECT_EQ(w.str(), c.want);
  }
}

TEST(JsonWriterTest, NestingAndSeparators) {
  JsonWriter w;
  w.BeginObject();
  w.Key("a");
  w.BeginArray();
  w.Int(-1);
  w.Uint(18446744073709551615u);
  w.BeginObject();
  w.EndObject();
  w.BeginArray();
  w.EndArray();
  w.Null();
  w.EndArray();
  w.Key("b");
  w.UintString(12);
  w.Key("c");
  w.IntString(-3);
  w.Key("d");
  w.Bool(false);
  w.Key("e");
  w.Bytes("hi!");
  w.Key("f");
  w.Raw(R"({"x":1})");
  w.EndObject();
  EXPECT_FALSE(w.error());
  EXPECT_EQ(w.str(), R"({"a":[-1,18446744073709551615,{},[],null],"b":"12","c":"-3","d":false,)"
                     R"("e":"aGkh","f":{"x":1}})");
}

TEST(JsonWriterTest, NonFiniteFloatsFailEncoding) {
  struct Case {
    double v;
    bool as32;
    const char* want;
  };
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), false, "json: unsupported value: NaN"},
      {std::numeric_limits<double>::infinity(), false, "json: unsupported value: +Inf"},
      {-std::numeric_limits<double>::infinity(), true, "json: unsupported value: -Inf"},
  };
  for (const Case& c : cases) {
    JsonWriter w;
    w.BeginArray();
    w.Float64(1);
    if (c.as32) {
      w.Float32(static_cast<float>(c.v));
    } else {
      w.Float64(c.v);
    }
    w.Float64(std::numeric_limits<double>::quiet_NaN());  // only the first failure is kept
    w.EndArray();
    ASSERT_TRUE(w.error());
    EXPECT_EQ(w.error().message(), c.want);
  }
}

// The writer's own float layout gives the same text as the general formatter of base, over
// random bit patterns and over values with few decimals at every magnitude around the switch
// between the decimal and the exponent forms.
TEST(JsonWriterTest, FloatTextMatchesGeneralFormatter) {
  std::mt19937_64 rng(20261216);
  std::vector<double> values = {0.0, -0.0, 999999.5, 1e6 - 1, 1e6, 0.0001, 0.00009999, 1e-320};
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof(d));
    if (std::isfinite(d)) values.push_back(d);
    const int exp = static_cast<int>(rng() % 24) - 12;
    values.push_back(static_cast<double>(static_cast<int64_t>(rng() % 200001) - 100000) *
                     std::pow(10.0, exp));
    // Values with a few decimals, as read or computed, and their neighbours, which need
    // every digit.
    const double tens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double few = static_cast<double>(rng() % 1'000'000'000'000) / tens[rng() % 9];
    values.insert(values.end(), {few, std::nextafter(few, 0.0), std::nextafter(few, 1e300),
                                 1234.5678 + static_cast<double>(i), 0.1 * i, i / 60.0});
  }
  // Around the largest scaled values that the quick path for few decimals still takes.
  for (double v : {0x1p50 / 10, 0x1p50 / 1e6, 0x1p50 / 1e6 - 0.5, 0x1p49 / 1e5 + 0.25}) {
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
  }
  for (double v : values) {
    ASSERT_EQ(FormatJsonFloat(v, 64), base::FormatFloat(v)) << v;
    if (!std::isfinite(static_cast<float>(v))) continue;  // beyond 32-bit range
    ASSERT_EQ(FormatJsonFloat(v, 32), base::FormatFloat32(static_cast<float>(v))) << v;
  }
}

// The points of a series take their own path; it writes what the generic point writer writes,
// and a value that cannot be written fails the series as it fails a single point.
TEST(JsonWriterTest, SeriesPointsMatchPointWriter) {
  MetricSeries s{"db.rows", 1700000040, {}};
  for (uint32_t x = 0; x < 300; ++x) {  // more than one chunk of output
    const double y = x % 4 == 0 ? x : x % 4 == 1 ? -0.125 * x : x % 4 == 2 ? 1e9 / (x + 1) : 3e-7;
    s.Points.push_back({x, y});
  }
  base::Result<std::string> points = EncodeJson(s.Points);  // one point at a time
  ASSERT_TRUE(points.ok());
  EXPECT_EQ(EncodeJson(s).value(),
            R"({"name":"db.rows","startts":1700000040,"points":)" + *points + "}");
  EXPECT_EQ(EncodeJson(MetricSeries{"e", 1, {}}).value(),
            R"({"name":"e","startts":1,"points":[]})");

  s.Points[7].Y = std::numeric_limits<double>::infinity();
  base::Result<std::string> bad = EncodeJson(s);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "json: unsupported value: +Inf");
}

}  // namespace
}  // namespace hv::records
