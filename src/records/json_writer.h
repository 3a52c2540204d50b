#pragma once

// A small streaming JSON writer for the API records. Its output rules:
//   - members and elements are written in the order of the calls, with no white space;
//   - strings are written as UTF-8 with the escapes \" \\ \n \r \t, every other control byte
//     and the bytes < > & as \u00XX (lower-case hex), U+2028 and U+2029 as \u2028 and \u2029,
//     and each byte that does not start a valid UTF-8 sequence as \ufffd;
//   - integers in decimal; IntString/UintString put the digits inside a JSON string;
//   - floats in the shortest text that reads back to the same value at their own precision
//     (32 or 64 bits), with exponent notation (sign and at least two digits) when the decimal
//     exponent is below -4 or at least 6: 1.5, 123456, 1e+06, 1e-05; NaN and infinities cannot
//     be written and make the whole document fail;
//   - byte strings as Base64 (standard alphabet, with padding) inside a JSON string.
// Leaving a member out when it is empty is the caller's choice (see records/records.h).
//
// Usage:
//   JsonWriter w;
//   w.BeginObject(); w.Key("host"); w.Uint(12); w.EndObject();
//   if (w.error()) ...;  // a NaN or infinite float makes the whole document unusable
//   std::string text = w.Take();
//
//   JsonWriter next(std::move(text));  // the next document reuses the room of the last

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace hv::records {

class JsonWriter {
 public:
  JsonWriter() = default;
  // Writes into `buffer`, emptied first and its room kept: a caller that encodes one large
  // document after another hands the last text back, so the next one needs no fresh memory.
  explicit JsonWriter(std::string buffer) : out_(std::move(buffer)) { out_.clear(); }

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // REQUIRES: inside an object, and the previous call was not Key().
  void Key(std::string_view key);

  void String(std::string_view s);
  void Int(int64_t v);
  void Uint(uint64_t v);
  // Integers written as JSON strings holding their decimal digits.
  void IntString(int64_t v);
  void UintString(uint64_t v);
  // A non-finite value records the error "json: unsupported value: <v>" and writes null.
  void Float64(double v);
  void Float32(float v);
  void Bool(bool v);
  void Null();
  // Bytes as a Base64 string (standard alphabet, with padding).
  void Bytes(std::string_view bytes);
  // A complete, valid JSON text inserted as one value.
  void Raw(std::string_view json);
  // Text appended as it is, with no separator and no change of state: for callers that write
  // the elements of a container themselves, between BeginArray() and EndArray().
  void AppendText(std::string_view text) { out_.append(text); }

  // Room for `bytes` more bytes of output, so that a large document grows once.
  void Reserve(size_t bytes) { out_.reserve(out_.size() + bytes); }

  // Records an encoding failure (the first one is kept); the document is then unusable.
  void Fail(base::Error err);

  // The first encoding failure, empty while everything could be written.
  const base::Error& error() const { return err_; }
  const std::string& str() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void BeforeValue();

  std::string out_;
  bool first_ = true;       // no element written yet in the current container
  bool after_key_ = false;  // a key was written; its value comes next
  base::Error err_;
};

// Shortest round-trip text of v at the given precision (32 or 64 bits), in the form of the
// JSON writer: 1.5, 1e+06, 1e-05, 123456. REQUIRES: v is finite.
std::string FormatJsonFloat(double v, int bits);

// Room that PutJsonFloat and PutJsonUint need at most.
inline constexpr size_t kJsonNumberRoom = 40;
// The same text as FormatJsonFloat written at `out`, which has room for kJsonNumberRoom bytes;
// returns the end of the text. REQUIRES: v is finite.
char* PutJsonFloat(char* out, double v, int bits);
// Decimal digits of v at `out`; returns their end.
char* PutJsonUint(char* out, uint64_t v);

// Room that PutJsonPoint needs at most.
inline constexpr size_t kJsonPointRoom = 12 + 2 * kJsonNumberRoom;
// One series point, {"X":<x>,"Y":<y>}, at `out`; returns its end. REQUIRES: y is finite.
char* PutJsonPoint(char* out, uint32_t x, double y);

}  // namespace hv::records
