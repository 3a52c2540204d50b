#pragma once

// A small streaming JSON writer for the API records. The output matches what the service's
// other clients produce byte for byte: strings are escaped like Go's encoding/json (including
// the HTML-safe escapes of <, > and &), floats are written in their shortest round-trip form
// with exponent notation below 1e-4 and from 1e+06 on, byte strings as padded Base64.
//
// Usage:
//   JsonWriter w;
//   w.BeginObject(); w.Key("host"); w.Uint(12); w.EndObject();
//   if (w.error()) ...;  // a NaN or infinite float makes the whole document unusable
//   std::string text = w.Take();

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::api {

class JsonWriter {
 public:
  JsonWriter() = default;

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

// Base64 (standard alphabet, padded) of bytes, and its inverse; decoding fails on anything but
// canonical padded Base64.
std::string Base64Encode(std::string_view bytes);
bool Base64Decode(std::string_view text, std::string* out);

}  // namespace hv::api
