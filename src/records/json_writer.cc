#include "records/json_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "base/encoding.h"

namespace hv::records {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
size_t Utf8Len(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  unsigned char c = b(i);
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(i + 1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// Bytes written as they are inside a JSON string: printable ASCII other than " \ < > &.
bool PlainByte(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

void AppendEscaped(std::string* out, std::string_view s) {
  out->push_back('"');
  size_t i = 0;
  while (i < s.size()) {
    // A run of bytes that need no escape goes in one piece.
    size_t run = i;
    while (run < s.size() && PlainByte(static_cast<unsigned char>(s[run]))) ++run;
    if (run > i) {
      out->append(s.data() + i, run - i);
      i = run;
      if (i == s.size()) break;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out->append("\\\"");
          break;
        case '\\':
          out->append("\\\\");
          break;
        case '\n':
          out->append("\\n");
          break;
        case '\r':
          out->append("\\r");
          break;
        case '\t':
          out->append("\\t");
          break;
        default: {
          // Other control bytes and < > &.
          const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
          out->append(esc, sizeof(esc));
        }
      }
      ++i;
      continue;
    }
    size_t n = Utf8Len(s, i);
    if (n == 0) {
      out->append("\\ufffd");
      ++i;
      continue;
    }
    // U+2028 and U+2029 (E2 80 A8 / E2 80 A9) break JavaScript string literals.
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
      out->append(static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029");
    } else {
      out->append(s.substr(i, n));
    }
    i += n;
  }
  out->push_back('"');
}

// Appends the decimal digits of v, with a leading '-' when negative.
void AppendInt(std::string* out, int64_t v) {
  char buf[24];
  out->append(buf, std::to_chars(buf, buf + sizeof(buf), v).ptr);
}

}  // namespace

std::string FormatJsonFloat(double v, int bits) {
  char buf[kJsonNumberRoom];
  return std::string(buf, PutJsonFloat(buf, v, bits));
}

namespace {

// The shortest decimal digits that read back as `v` (positive, finite) at its precision, and
// the power of ten of the last digit: v ~ digits x 10^exp. libfmt's search is used (it is
// exported by the shared library); its digits come without trailing zeros, which are dropped
// here again so that nothing depends on that.
struct ShortDecimal {
  uint64_t digits;
  int exp;
};

ShortDecimal Shortest(double v, int bits) {
  ShortDecimal d;
  if (bits == 32) {
    const auto f = fmt::detail::dragonbox::to_decimal(static_cast<float>(v));
    d = {f.significand, f.exponent};
  } else {
    const auto f = fmt::detail::dragonbox::to_decimal(v);
    d = {f.significand, f.exponent};
  }
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exp;
  }
  return d;
}

// Two decimal digits of every number below 100.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of v right-aligned before `end`; returns where they start.
char* PutDigitsBefore(char* end, uint64_t v) {
  while (v >= 100) {
    const uint64_t pair = v % 100;
    v /= 100;
    end -= 2;
    std::memcpy(end, kPairs + 2 * pair, 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kPairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// The number of decimal digits of v.
int DigitCount(uint32_t v) {
  if (v < 10'000) return v < 100 ? (v < 10 ? 1 : 2) : (v < 1'000 ? 3 : 4);
  if (v < 1'000'000) return v < 100'000 ? 5 : 6;
  if (v < 100'000'000) return v < 10'000'000 ? 7 : 8;
  return v < 1'000'000'000 ? 9 : 10;
}

// The digits of v at `out`, written from the back in 32-bit steps; returns their end.
char* PutUint32(char* out, uint32_t v) {
  char* const end = out + DigitCount(v);
  char* p = end;
  while (v >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    std::memcpy(p - 2, kPairs + 2 * v, 2);
  } else {
    p[-1] = static_cast<char>('0' + v);
  }
  return end;
}

// Most values the agent uploads have few decimals (rates of whole counts, gauges read to a
// few places); their text comes quicker than through the general search. For 1e-4 <= v < 1e6
// (written in decimal notation): m = v x 10^6 rounded reads back as v exactly when
// m / 10^6 == v (both are exact doubles, so the division rounds the decimal m x 10^-6 as a
// reader does). Below 2^50, v x 10^6 is within 1/16 of its true value and v's rounding interval
// is narrower than 1/4 at that scale, so at most one such m exists and every decimal of at most
// six places that reads back as v is m with its trailing zeros dropped: the shortest text.
// Returns the end of the text, or nullptr when v needs more than six decimals.
char* PutFewDecimals(char* out, double v) {
  const uint64_t m = static_cast<uint64_t>(v * 1e6 + 0.5);
  if (static_cast<double>(m) / 1e6 != v) return nullptr;
  out = PutUint32(out, static_cast<uint32_t>(m / 1'000'000));
  *out++ = '.';
  // Not 0: whole numbers below a million are written before.
  const uint32_t frac = static_cast<uint32_t>(m % 1'000'000);
  std::memcpy(out, kPairs + 2 * (frac / 10'000), 2);
  std::memcpy(out + 2, kPairs + 2 * (frac / 100 % 100), 2);
  std::memcpy(out + 4, kPairs + 2 * (frac % 100), 2);
  out += 6;
  while (out[-1] == '0') --out;
  return out;
}

}  // namespace

char* PutJsonUint(char* out, uint64_t v) {
  if (v <= UINT32_MAX) return PutUint32(out, static_cast<uint32_t>(v));
  char buf[24];
  char* const end = buf + sizeof(buf);
  const char* first = PutDigitsBefore(end, v);
  return std::copy(first, static_cast<const char*>(end), out);
}

char* PutJsonPoint(char* out, uint32_t x, double y) {
  std::memcpy(out, "{\"X\":", 5);
  out = PutUint32(out + 5, x);
  std::memcpy(out, ",\"Y\":", 5);
  out = PutJsonFloat(out + 5, y, 64);
  *out = '}';
  return out + 1;
}

char* PutJsonFloat(char* out, double v, int bits) {
  if (bits == 32) v = static_cast<float>(v);
  if (std::signbit(v)) {
    *out++ = '-';
    v = -v;
  }
  // Whole numbers below a million are their own digits (at either precision they are exact,
  // and no shorter decimal reads back to them).
  if (v < 1e6 && static_cast<double>(static_cast<uint32_t>(v)) == v) {
    return PutUint32(out, static_cast<uint32_t>(v));
  }

  if (bits == 64 && v >= 1e-4 && v < 1e6) {
    if (char* end = PutFewDecimals(out, v)) return end;
  }

  const ShortDecimal d = Shortest(v, bits);
  char buf[24];
  char* const end = buf + sizeof(buf);
  const char* digits = PutDigitsBefore(end, d.digits);
  const int nd = static_cast<int>(end - digits);
  const int exp = d.exp + nd - 1;  // of the first digit

  if (exp < -4 || exp >= 6) {
    // d[.ddd]e<sign><at least two digits>
    *out++ = digits[0];
    if (nd > 1) {
      *out++ = '.';
      out = std::copy(digits + 1, digits + nd, out);
    }
    *out++ = 'e';
    *out++ = exp < 0 ? '-' : '+';
    const unsigned e = static_cast<unsigned>(exp < 0 ? -exp : exp);
    if (e < 10) *out++ = '0';
    return PutUint32(out, e);
  }

  // Decimal notation: the digits placed around the point.
  const int dp = exp + 1;  // digits before the point
  if (dp <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -dp, '0');
    return std::copy(digits, digits + nd, out);
  }
  if (nd <= dp) {
    out = std::copy(digits, digits + nd, out);
    return std::fill_n(out, dp - nd, '0');
  }
  out = std::copy(digits, digits + dp, out);
  *out++ = '.';
  return std::copy(digits + dp, digits + nd, out);
}

void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_) out_.push_back(',');
  first_ = false;
}

void JsonWriter::BeginObject() {
  BeforeValue();
  out_.push_back('{');
  first_ = true;
}

void JsonWriter::EndObject() {
  out_.push_back('}');
  first_ = false;
}

void JsonWriter::BeginArray() {
  BeforeValue();
  out_.push_back('[');
  first_ = true;
}

void JsonWriter::EndArray() {
  out_.push_back(']');
  first_ = false;
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  AppendEscaped(&out_, key);
  out_.push_back(':');
  after_key_ = true;
}

void JsonWriter::String(std::string_view s) {
  BeforeValue();
  AppendEscaped(&out_, s);
}

void JsonWriter::Int(int64_t v) {
  BeforeValue();
  AppendInt(&out_, v);
}

void JsonWriter::Uint(uint64_t v) {
  BeforeValue();
  char buf[kJsonNumberRoom];
  out_.append(buf, PutJsonUint(buf, v));
}

void JsonWriter::IntString(int64_t v) {
  BeforeValue();
  out_.push_back('"');
  AppendInt(&out_, v);
  out_.push_back('"');
}

void JsonWriter::UintString(uint64_t v) {
  BeforeValue();
  char buf[kJsonNumberRoom + 2];
  buf[0] = '"';
  char* end = PutJsonUint(buf + 1, v);
  *end++ = '"';
  out_.append(buf, end);
}

void JsonWriter::Float64(double v) {
  BeforeValue();
  if (!std::isfinite(v)) {
    Fail(base::Error(std::string("json: unsupported value: ") +
                     (std::isnan(v) ? "NaN" : (v > 0 ? "+Inf" : "-Inf"))));
    out_.append("null");
    return;
  }
  char buf[kJsonNumberRoom];
  out_.append(buf, PutJsonFloat(buf, v, 64));
}

void JsonWriter::Float32(float v) {
  BeforeValue();
  if (!std::isfinite(v)) {
    Fail(base::Error(std::string("json: unsupported value: ") +
                     (std::isnan(v) ? "NaN" : (v > 0 ? "+Inf" : "-Inf"))));
    out_.append("null");
    return;
  }
  char buf[kJsonNumberRoom];
  out_.append(buf, PutJsonFloat(buf, v, 32));
}

void JsonWriter::Fail(base::Error err) {
  if (!err_) err_ = std::move(err);
}

void JsonWriter::Bool(bool v) {
  BeforeValue();
  out_.append(v ? "true" : "false");
}

void JsonWriter::Null() {
  BeforeValue();
  out_.append("null");
}

void JsonWriter::Bytes(std::string_view bytes) {
  BeforeValue();
  out_.push_back('"');
  out_.append(base::Base64(bytes));
  out_.push_back('"');
}

void JsonWriter::Raw(std::string_view json) {
  BeforeValue();
  out_.append(json);
}

}  // namespace hv::records
