#include "records/json_writer.h"

#include <cmath>

#include "base/encoding.h"
#include "base/text.h"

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

void AppendEscaped(std::string* out, std::string_view s) {
  out->push_back('"');
  size_t i = 0;
  while (i < s.size()) {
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
        default:
          if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            out->append("\\u00");
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 0xF]);
          } else {
            out->push_back(static_cast<char>(c));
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

}  // namespace

std::string FormatJsonFloat(double v, int bits) {
  return bits == 32 ? base::FormatFloat32(static_cast<float>(v)) : base::FormatFloat(v);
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
  out_.append(std::to_string(v));
}

void JsonWriter::Uint(uint64_t v) {
  BeforeValue();
  out_.append(std::to_string(v));
}

void JsonWriter::IntString(int64_t v) {
  BeforeValue();
  out_.push_back('"');
  out_.append(std::to_string(v));
  out_.push_back('"');
}

void JsonWriter::UintString(uint64_t v) {
  BeforeValue();
  out_.push_back('"');
  out_.append(std::to_string(v));
  out_.push_back('"');
}

void JsonWriter::Float64(double v) {
  BeforeValue();
  if (!std::isfinite(v)) {
    Fail(base::Error(std::string("json: unsupported value: ") +
                     (std::isnan(v) ? "NaN" : (v > 0 ? "+Inf" : "-Inf"))));
    out_.append("null");
    return;
  }
  out_.append(FormatJsonFloat(v, 64));
}

void JsonWriter::Float32(float v) {
  BeforeValue();
  if (!std::isfinite(v)) {
    Fail(base::Error(std::string("json: unsupported value: ") +
                     (std::isnan(v) ? "NaN" : (v > 0 ? "+Inf" : "-Inf"))));
    out_.append("null");
    return;
  }
  out_.append(FormatJsonFloat(v, 32));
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
