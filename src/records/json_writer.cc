#include "records/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

char* PutJsonUint(char* out, uint64_t v) {
  return std::to_chars(out, out + kJsonNumberRoom, v).ptr;
}

char* PutJsonFloat(char* out, double v, int bits) {
  if (bits == 32) v = static_cast<float>(v);
  if (std::signbit(v)) {
    *out++ = '-';
    v = -v;
  }
  // Whole numbers below a million are their own digits (at either precision they are exact,
  // and no shorter decimal reads back to them).
  if (v < 1e6 && v == std::floor(v)) return PutJsonUint(out, static_cast<uint64_t>(v));

  // The shortest digits in exponent form: d[.ddd]e<sign><at least two digits>.
  char sci[kJsonNumberRoom];
  const char* end =
      bits == 32 ? std::to_chars(sci, sci + sizeof(sci), static_cast<float>(v),
                                 std::chars_format::scientific)
                       .ptr
                 : std::to_chars(sci, sci + sizeof(sci), v, std::chars_format::scientific).ptr;
  const char* e = sci;
  while (*e != 'e') ++e;
  int exp = 0;
  std::from_chars(e + 2, end, exp);
  if (e[1] == '-') exp = -exp;
  if (exp < -4 || exp >= 6) return std::copy(static_cast<const char*>(sci), end, out);

  // Decimal notation: the digits without the point, placed around it.
  char digits[kJsonNumberRoom];
  int nd = 0;
  for (const char* p = sci; p < e; ++p) {
    if (*p != '.') digits[nd++] = *p;
  }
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
