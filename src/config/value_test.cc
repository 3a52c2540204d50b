/*
 * Table-driven tests of the text converters and the Value kinds: each row names an input, the
 * expected result and the expected error text, and the loops compare either the parsed value or
 * the error message. The tables pin down the edges the parsers treat specially, such as integer
 * limits, octal and hexadecimal prefixes, float underflow and overflow, and duration units and
 * overflow. The Value tests check that every kind shows its canonical text and that a failed Set
 * leaves the bound variable unchanged.
 */
#include "config/value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace hv::config {
namespace {

using std::chrono::nanoseconds;

// Marks a row expected to succeed; any other value in that column is the exact error message
// expected.
constexpr const char* kOk = "";
// These texts match kParseError and kRangeError in value.h.
constexpr const char* kSyntax = "parse error";
constexpr const char* kRange = "value out of range";

TEST(ParseBoolTest, AcceptsExactlyTheListedForms) {
  for (const char* s : {"1", "t", "T", "TRUE", "true", "True"}) {
    auto v = ParseBool(s);
    ASSERT_TRUE(v.ok()) << s;
    EXPECT_TRUE(*v) << s;
  }
  for (const char* s : {"0", "f", "F", "FALSE", "false", "False"}) {
    auto v = ParseBool(s);
    ASSERT_TRUE(v.ok()) << s;
    EXPECT_FALSE(*v) << s;
  }
  // Mixed case, other words and surrounding blanks are all rejected, since no trimming or case
  // folding is done.
  for (const char* s : {"", "yes", "tRUE", "2", " true", "true "}) {
    EXPECT_EQ(ParseBool(s).error().message(), kSyntax) << s;
  }
}

struct IntCase {
  const char* text;
  int bits;
  int64_t want;
  const char* error;
};

TEST(ParseIntTest, Table) {
  // The rows cover both int64 limits and one past them, the sign and prefix forms, and syntax
  // errors that win over overflow: "99999999999999999999x" fails on the x because scanning goes on
  // after an overflow, and "08" fails because a leading 0 selects octal.
  const IntCase cases[] = {
      {"0", 64, 0, kOk},
      {"42", 64, 42, kOk},
      {"+42", 64, 42, kOk},
      {"-42", 64, -42, kOk},
      {"0x1F", 64, 31, kOk},
      {"0X1f", 64, 31, kOk},
      {"-0x10", 64, -16, kOk},
      {"010", 64, 8, kOk},
      {"-0", 64, 0, kOk},
      {"9223372036854775807", 64, INT64_MAX, kOk},
      {"-9223372036854775808", 64, INT64_MIN, kOk},
      {"9223372036854775808", 64, 0, kRange},
      {"-9223372036854775809", 64, 0, kRange},
      {"0x8000000000000000", 64, 0, kRange},
      {"2147483647", 32, INT32_MAX, kOk},
      {"-2147483648", 32, INT32_MIN, kOk},
      {"2147483648", 32, 0, kRange},
      {"", 64, 0, kSyntax},
      {"-", 64, 0, kSyntax},
      {"+-1", 64, 0, kSyntax},
      {"08", 64, 0, kSyntax},
      {"0x", 64, 0, kSyntax},
      {"0xg", 64, 0, kSyntax},
      {"1.5", 64, 0, kSyntax},
      {"1e3", 64, 0, kSyntax},
      {" 1", 64, 0, kSyntax},
      {"1_000", 64, 0, kSyntax},
      {"0b1", 64, 0, kSyntax},
      {"99999999999999999999x", 64, 0, kSyntax},
  };
  // A row marked kOk must parse to want; any other row must fail with exactly its error text.
  for (const IntCase& c : cases) {
    auto v = ParseInt(c.text, c.bits);
    if (*c.error == '\0') {
      ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().message();
      EXPECT_EQ(*v, c.want) << c.text;
    } else {
      EXPECT_EQ(v.error().message(), c.error) << c.text;
    }
  }
}

TEST(ParseUintTest, Table) {
  // The 8-bit rows show the bound following bits, with 255 fitting and 256 out of range, and both
  // signs are syntax errors because ParseUint removes none.
  const struct {
    const char* text;
    int bits;
    uint64_t want;
    const char* error;
  } cases[] = {
      {"18446744073709551615", 64, UINT64_MAX, kOk},
      {"0xffffffffffffffff", 64, UINT64_MAX, kOk},
      {"017", 64, 15, kOk},
      {"18446744073709551616", 64, 0, kRange},
      {"255", 8, 255, kOk},
      {"256", 8, 0, kRange},
      {"-1", 64, 0, kSyntax},
      {"+1", 64, 0, kSyntax},
      {"", 64, 0, kSyntax},
  };
  for (const auto& c : cases) {
    auto v = ParseUint(c.text, c.bits);
    if (*c.error == '\0') {
      ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().message();
      EXPECT_EQ(*v, c.want) << c.text;
    } else {
      EXPECT_EQ(v.error().message(), c.error) << c.text;
    }
  }
}

TEST(ParseFloatTest, Table) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // "1e-400" succeeds as 0 through the strtod fallback while either sign of "1e400" is a range
  // failure; "+nan" fails because NaN is accepted only unsigned, and "0x1" fails for lack of its p
  // exponent.
  const struct {
    const char* text;
    double want;
    const char* error;
  } cases[] = {
      {"1", 1, kOk},
      {"0.5", 0.5, kOk},
      {".5", 0.5, kOk},
      {"5.", 5, kOk},
      {"+1.5", 1.5, kOk},
      {"-2", -2, kOk},
      {"1e6", 1e6, kOk},
      {"1E-5", 1e-5, kOk},
      {"0.1", 0.1, kOk},
      {"5.409760742964738e+124", 5.409760742964738e+124, kOk},
      {"1e-400", 0, kOk},  // underflow rounds to zero
      {"4.9e-324", 4.9e-324, kOk},
      {"inf", kInf, kOk},
      {"-Inf", -kInf, kOk},
      {"+INFINITY", kInf, kOk},
      {"0x1p-2", 0.25, kOk},
      {"0x1.8P1", 3, kOk},
      {"1e400", 0, kRange},
      {"-1e400", 0, kRange},
      {"", 0, kSyntax},
      {".", 0, kSyntax},
      {"e5", 0, kSyntax},
      {"1e", 0, kSyntax},
      {"1e+", 0, kSyntax},
      {"--1", 0, kSyntax},
      {"1,5", 0, kSyntax},
      {" 1", 0, kSyntax},
      {"0x1", 0, kSyntax},  // a hexadecimal float needs its exponent
      {"+nan", 0, kSyntax},
      {"nan(1)", 0, kSyntax},
      {"infinit", 0, kSyntax},
  };
  for (const auto& c : cases) {
    auto v = ParseFloat(c.text);
    if (*c.error == '\0') {
      ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().message();
      EXPECT_EQ(*v, c.want) << c.text;
    } else {
      EXPECT_EQ(v.error().message(), c.error) << c.text;
    }
  }
  // NaN compares unequal to itself, so it is checked with std::isnan outside the table.
  auto nan = ParseFloat("NaN");
  ASSERT_TRUE(nan.ok());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(ParseDurationTest, Table) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  using std::chrono::minutes;
  using std::chrono::seconds;
  // Every failing row, overflows included, expects the parse error text. 2562047h is the largest
  // whole number of hours within 2^63 - 1 nanoseconds, and 2562048h exceeds it at the unit
  // multiply.
  const struct {
    const char* text;
    nanoseconds want;
    bool ok;
  } cases[] = {
      {"0", nanoseconds(0), true},
      {"-0", nanoseconds(0), true},
      {"5s", seconds(5), true},
      {"+5s", seconds(5), true},
      {"1m30s", seconds(90), true},
      {"1h0m0s", hours(1), true},
      {"1.5h", minutes(90), true},
      {"-300ms", milliseconds(-300), true},
      {".5s", milliseconds(500), true},
      {"1.s", seconds(1), true},
      {"1ns", nanoseconds(1), true},
      {"2us", nanoseconds(2000), true},
      {"2\xC2\xB5s", nanoseconds(2000), true},  // micro sign
      {"2\xCE\xBCs", nanoseconds(2000), true},  // Greek mu
      {"0.000000001s", nanoseconds(1), true},
      {"1s1s", seconds(2), true},
      {"9223372036854775807ns", nanoseconds(INT64_MAX), true},
      {"-9223372036854775808ns", nanoseconds(INT64_MIN), true},
      {"2562047h", hours(2562047), true},
      {"9223372036854775808ns", {}, false},
      {"2562048h", {}, false},
      {"5", {}, false},  // a number needs its unit
      {"", {}, false},
      {"-", {}, false},
      {"s", {}, false},
      {".s", {}, false},
      {"5x", {}, false},
      {"5 s", {}, false},
      {"5S", {}, false},
      {"1.2.3s", {}, false},
      {"1s-1s", {}, false},
  };
  for (const auto& c : cases) {
    auto v = ParseDuration(c.text);
    if (c.ok) {
      ASSERT_TRUE(v.ok()) << c.text;
      EXPECT_EQ(*v, c.want) << c.text;
    } else {
      EXPECT_EQ(v.error().message(), kSyntax) << c.text;
    }
  }
}

// The enumeration is backed by int8_t, so IntegerValue<Level> takes the range -128..127.
enum class Level : int8_t { kLow = 1 };

// Each kind shows its value in the canonical text form, and a failed Set leaves the value as
// it was.
TEST(ValueTest, SetShowsCanonicalTextAndFailureKeepsValue) {
  bool b = false;
  int32_t i32 = 7;
  uint16_t u16 = 7;
  Level level = Level::kLow;
  double f = 2.5;
  std::string s = "keep";
  nanoseconds d = std::chrono::seconds(5);
  BoolValue bv(&b);
  IntegerValue<int32_t> iv(&i32);
  IntegerValue<uint16_t> uv(&u16);
  IntegerValue<Level> ev(&level);
  Float64Value fv(&f);
  StringValue sv(&s);
  DurationValue dv(&d);

  // Each row gives the text shown before, a bad input that must fail, then a good input and the
  // text it must show; the duration "90" fails for lack of a unit.
  const struct {
    Value* value;
    const char* before;
    const char* good;
    const char* shown;
    const char* bad;
  } cases[] = {
      {&bv, "false", "T", "true", "yes"},
      {&iv, "7", "-0x10", "-16", "2147483648"},
      {&uv, "7", "65535", "65535", "65536"},
      {&ev, "1", "-128", "-128", "128"},
      {&fv, "2.5", "12345678", "1.2345678e+07", "x"},
      {&dv, "5s", "90s", "1m30s", "90"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value->String(), c.before);
    // The bad Set runs before the good one so the unchanged check compares against the starting
    // value.
    EXPECT_FALSE(c.value->Set(c.bad).ok()) << c.bad;
    EXPECT_EQ(c.value->String(), c.before) << "a failed Set changed the value: " << c.bad;
    EXPECT_TRUE(c.value->Set(c.good).ok()) << c.good;
    EXPECT_EQ(c.value->String(), c.shown) << c.good;
  }
  // StringValue has no failing input, so it is tested outside the table.
  EXPECT_TRUE(sv.Set("any text =").ok());
  EXPECT_EQ(s, "any text =");
  EXPECT_TRUE(bv.IsBoolFlag());
  EXPECT_FALSE(iv.IsBoolFlag());
}

TEST(ValueTest, FloatShowsShortestRoundTripForm) {
  double f = 0;
  Float64Value fv(&f);
  // The expected texts switch to exponent form for large and small magnitudes and show negative
  // infinity as -Inf.
  for (const auto& [in, out] :
       std::initializer_list<std::pair<const char*, const char*>>{{"1", "1"},
                                                                  {"0.5", "0.5"},
                                                                  {"1000000", "1e+06"},
                                                                  {"0.0001", "0.0001"},
                                                                  {"0.00001", "1e-05"},
                                                                  {"0.1", "0.1"},
                                                                  {"-inf", "-Inf"}}) {
    ASSERT_TRUE(fv.Set(in).ok()) << in;
    EXPECT_EQ(fv.String(), out) << in;
  }
}

}  // namespace
}  // namespace hv::config
