/*
 * Converts option text into booleans, integers, floats and durations, and binds each converter to
 * a pointed-to variable through the Value kinds. Both integer parsers go through ParseMagnitude,
 * which reads the digits in their base and bounds them by a caller-given maximum, so ParseInt and
 * ParseUint differ only in sign handling and bound. Floats are checked for shape by
 * WellFormedFloat before std::from_chars converts them. Durations are summed group by group in
 * nanoseconds from LeadingInt, LeadingFraction and DurationUnit. Each Set parses first and writes
 * through its pointer only on success, so a failed Set leaves the variable as it was.
 */
#include "config/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/text.h"

namespace hv::config {
namespace {

using base::Error;
using base::Result;

Error ParseFailure() { return Error(std::string(kParseError)); }
Error RangeFailure() { return Error(std::string(kRangeError)); }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Any other character maps to 99, above every base, so callers reject it with the same test that
  // rejects a digit outside the base.
  return 99;
}

// The magnitude written in decimal, "0x"-prefixed hexadecimal or "0"-prefixed octal; a range
// failure when it exceeds `max` (reported only for text that is otherwise well formed).
Result<uint64_t> ParseMagnitude(std::string_view s, uint64_t max) {
  if (s.empty()) return ParseFailure();
  uint64_t base = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
    if (s.empty()) return ParseFailure();
  } else if (s.size() >= 2 && s[0] == '0') {
    base = 8;
    s.remove_prefix(1);
  }
  uint64_t n = 0;
  bool out_of_range = false;
  for (char c : s) {
    const uint64_t d = static_cast<uint64_t>(DigitValue(c));
    if (d >= base) return ParseFailure();
    // After an overflow the remaining characters are still checked, so "99999999999999999999x" is
    // a parse failure rather than a range failure.
    if (out_of_range) continue;
    // n * base + d stays within max exactly when n <= (max - d) / base: with max 255, "256"
    // reaches n = 25 and d = 6, and 25 > 249 / 10 = 24 marks it out of range.
    if (n > (max - d) / base) {
      out_of_range = true;
      continue;
    }
    n = n * base + d;
  }
  if (out_of_range) return RangeFailure();
  return n;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    // Only `a` is folded to lower case, so `b` must be passed in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return DigitValue(c) < 16; }

// Whether `s` (no sign) is a decimal float ("1", "1.", ".5", "1e-3") or, with `hex`, the digits
// of a hexadecimal float after its "0x" ("1.8p3"; the exponent is required).
bool WellFormedFloat(std::string_view s, bool hex) {
  auto is_digit = hex ? IsHexDigit : IsDecDigit;
  size_t i = 0;
  size_t mantissa = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++mantissa;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa;
  }
  // Digits on either side of the point count, so "." and "e5" fail while ".5" and "5." pass.
  if (mantissa == 0) return false;
  const char exp_lower = hex ? 'p' : 'e';
  // exp_lower - 'a' + 'A' is the upper-case exponent letter, E or P.
  if (i < s.size() && (s[i] == exp_lower || s[i] == exp_lower - 'a' + 'A')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && IsDecDigit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  } else if (hex) {
    return false;
  }
  return i == s.size();
}

// 2^63 is the magnitude of the most negative int64_t, so a negative duration can reach INT64_MIN
// while a positive one is capped later at 2^63 - 1.
constexpr uint64_t kMaxDuration = uint64_t{1} << 63;

// The leading decimal digits of s as an integer; false on overflow beyond 2^63.
bool LeadingInt(std::string_view& s, uint64_t& x) {
  x = 0;
  size_t i = 0;
  for (; i < s.size() && IsDecDigit(s[i]); ++i) {
    // Checked before the multiply so x * 10 cannot wrap; the added digit is checked against the
    // bound afterwards.
    if (x > kMaxDuration / 10) return false;
    x = x * 10 + static_cast<uint64_t>(s[i] - '0');
    if (x > kMaxDuration) return false;
  }
  s.remove_prefix(i);
  return true;
}

// The leading digits of a fraction: its value x and scale (x / scale is the fraction); digits
// beyond 64-bit precision are consumed and dropped.
void LeadingFraction(std::string_view& s, uint64_t& x, double& scale) {
  x = 0;
  scale = 1;
  bool overflow = false;
  size_t i = 0;
  for (; i < s.size() && IsDecDigit(s[i]); ++i) {
    if (overflow) continue;
    // Once x can take no further digit, later digits are consumed but neither x nor scale grows,
    // so x / scale keeps only the leading digits that fit.
    if (x > (kMaxDuration - 1) / 10) {
      overflow = true;
      continue;
    }
    const uint64_t y = x * 10 + static_cast<uint64_t>(s[i] - '0');
    if (y > kMaxDuration) {
      overflow = true;
      continue;
    }
    x = y;
    // scale counts the kept digits: ".000000001" ends with x = 1 and scale = 1e9.
    scale *= 10;
  }
  s.remove_prefix(i);
}

uint64_t DurationUnit(std::string_view u) {
  if (u == "ns") return 1;
  if (u == "us" || u == "\xC2\xB5s" || u == "\xCE\xBCs") return 1000;  // "µs" (micro or mu)
  if (u == "ms") return 1000 * 1000;
  if (u == "s") return 1000 * 1000 * 1000;
  if (u == "m") return uint64_t{60} * 1000 * 1000 * 1000;
  if (u == "h") return uint64_t{3600} * 1000 * 1000 * 1000;
  // 0 marks an unknown unit; the comparisons are case-sensitive, so "5S" is rejected.
  return 0;
}

}  // namespace

Result<bool> ParseBool(std::string_view s) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") {
    return false;
  }
  return ParseFailure();
}

Result<int64_t> ParseInt(std::string_view s, int bits) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // For bits 8..64 this is the largest positive value, for example 2^63 - 1 at 64 bits; a negative
  // value may reach one more.
  const uint64_t max_positive = (uint64_t{1} << (bits - 1)) - 1;
  auto magnitude = ParseMagnitude(s, negative ? max_positive + 1 : max_positive);
  if (!magnitude.ok()) return magnitude.error();
  const uint64_t m = *magnitude;
  if (!negative) return static_cast<int64_t>(m);
  // -m computed without overflowing at the most negative value.
  return m == 0 ? int64_t{0} : -static_cast<int64_t>(m - 1) - 1;
}

Result<uint64_t> ParseUint(std::string_view s, int bits) {
  const uint64_t max =
      bits >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1;
  // No sign is removed here, so "+1" and "-1" fail on their first character.
  return ParseMagnitude(s, max);
}

Result<double> ParseFloat(std::string_view s) {
  std::string_view t = s;
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (EqualsIgnoreCase(t, "inf") || EqualsIgnoreCase(t, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  // NaN is accepted only unsigned: t keeps the length of s only when no sign was removed.
  if (t.size() == s.size() && EqualsIgnoreCase(t, "nan")) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const bool hex = t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
  // std::from_chars takes neither a leading '+' nor, with chars_format::hex, a "0x" prefix, so
  // both are removed before the call.
  const std::string_view body = hex ? t.substr(2) : t;
  if (!WellFormedFloat(body, hex)) return ParseFailure();

  double v = 0;
  const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v,
                                         hex ? std::chars_format::hex : std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Either too large (a range failure) or too small (rounds to zero or a subnormal).
    const std::string copy(t);
    // from_chars leaves v unchanged on this error, so strtod reads t again: "1e400" gives infinity
    // and a range failure, while "1e-400" gives 0 and succeeds.
    v = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(v)) return RangeFailure();
  } else if (ec != std::errc() || ptr != body.data() + body.size()) {
    return ParseFailure();
  }
  return negative ? -v : v;
}

Result<std::chrono::nanoseconds> ParseDuration(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A lone "0", signed or not, is the only number accepted without a unit.
  if (s == "0") return std::chrono::nanoseconds(0);
  if (s.empty()) return ParseFailure();
  uint64_t total = 0;
  while (!s.empty()) {
    // Each group must begin with a digit or a point, so a sign between groups, as in "1s-1s",
    // fails.
    if (!(s[0] == '.' || IsDecDigit(s[0]))) return ParseFailure();
    const size_t before_int = s.size();
    uint64_t v = 0;
    if (!LeadingInt(s, v)) return ParseFailure();
    const bool has_int = s.size() != before_int;
    uint64_t f = 0;
    double scale = 1;
    bool has_fraction = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      const size_t before_fraction = s.size();
      LeadingFraction(s, f, scale);
      has_fraction = s.size() != before_fraction;
    }
    // A bare point, as in ".s", is neither an integer nor a fraction.
    if (!has_int && !has_fraction) return ParseFailure();
    size_t i = 0;
    while (i < s.size() && s[i] != '.' && !IsDecDigit(s[i])) ++i;
    // The unit runs up to the next point or digit, so in "1.2.3s" the unit after "1.2" is empty
    // and the text fails.
    if (i == 0) return ParseFailure();  // a number needs its unit
    const uint64_t unit = DurationUnit(s.substr(0, i));
    s.remove_prefix(i);
    if (unit == 0) return ParseFailure();
    if (v > kMaxDuration / unit) return ParseFailure();
    v *= unit;
    if (f > 0) {
      // For "1.5h": v = 3.6e12, f = 5 and scale = 10, so 5 * (3.6e12 / 10) = 1.8e12 is added,
      // 5.4e12 ns in all, which is 90 minutes.
      v += static_cast<uint64_t>(static_cast<double>(f) * (static_cast<double>(unit) / scale));
      if (v > kMaxDuration) return ParseFailure();
    }
    total += v;
    // Every overflow here is a parse failure; durations never report kRangeError.
    if (total > kMaxDuration) return ParseFailure();
  }
  if (negative) {
    // A total of exactly 2^63 has no positive int64_t form to negate, so it maps straight to
    // INT64_MIN.
    return std::chrono::nanoseconds(total == kMaxDuration ? std::numeric_limits<int64_t>::min()
                                                          : -static_cast<int64_t>(total));
  }
  if (total > kMaxDuration - 1) return ParseFailure();
  return std::chrono::nanoseconds(static_cast<int64_t>(total));
}

Error BoolValue::Set(std::string_view text) {
  auto v = ParseBool(text);
  if (!v.ok()) return v.error();
  *p_ = *v;
  return Error();
}

std::string BoolValue::String() const { return *p_ ? "true" : "false"; }

Error Float64Value::Set(std::string_view text) {
  auto v = ParseFloat(text);
  if (!v.ok()) return v.error();
  *p_ = *v;
  return Error();
}

std::string Float64Value::String() const { return base::FormatFloat(*p_); }

Error StringValue::Set(std::string_view text) {
  // Any text is accepted, so this Set never fails.
  p_->assign(text);
  return Error();
}

Error DurationValue::Set(std::string_view text) {
  auto v = ParseDuration(text);
  if (!v.ok()) return v.error();
  *p_ = *v;
  return Error();
}

std::string DurationValue::String() const { return base::FormatDuration(*p_); }

}  // namespace hv::config
