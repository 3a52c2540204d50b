#pragma once

// Option values: the typed variables behind options, set from text and shown as text.
//
// Accepted input forms:
//   booleans   1 t T TRUE true True 0 f F FALSE false False
//   integers   decimal, "0x"-prefixed hexadecimal, "0"-prefixed octal (signed kinds take a sign)
//   floats     decimal with optional exponent, hexadecimal with a "p" exponent, inf, infinity,
//              nan (case-insensitive)
//   durations  one or more number-and-unit groups ("ns", "us", "µs", "ms", "s", "m", "h"), an
//              optional sign, or a lone "0": 5s, 1m30s, 1.5h, -300ms
// Output forms: "true"/"false", decimal integers, the shortest float that reads back exactly,
// durations as base::FormatDuration prints them, text unchanged.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/error.h"

namespace hv::config {

// The converter texts of a value that is not in its kind's syntax, and of one that is but lies
// outside the kind's range.
inline constexpr std::string_view kParseError = "parse error";
inline constexpr std::string_view kRangeError = "value out of range";

// An option's value. Programs may supply their own kinds.
class Value {
 public:
  virtual ~Value() = default;
  // Sets the value from its textual form. REQUIRES: on failure the value is left unchanged.
  virtual base::Error Set(std::string_view text) = 0;
  // The current value in its textual form.
  virtual std::string String() const = 0;
  // True for kinds that the command line sets to "true" when written without "=value".
  virtual bool IsBoolFlag() const { return false; }
};

// The conversions behind the built-in kinds; failures carry kParseError or kRangeError.
base::Result<bool> ParseBool(std::string_view s);
// Signed integer of `bits` bits (8..64).
base::Result<int64_t> ParseInt(std::string_view s, int bits = 64);
// Unsigned integer of `bits` bits (8..64); no sign accepted.
base::Result<uint64_t> ParseUint(std::string_view s, int bits = 64);
base::Result<double> ParseFloat(std::string_view s);
base::Result<std::chrono::nanoseconds> ParseDuration(std::string_view s);

class BoolValue final : public Value {
 public:
  explicit BoolValue(bool* p) : p_(p) {}
  base::Error Set(std::string_view text) override;
  std::string String() const override;
  bool IsBoolFlag() const override { return true; }

 private:
  bool* p_;
};

// Any integer type, or an enumeration bound as its underlying integer type; the range is the
// type's own.
template <typename T>
requires((std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
         std::is_enum_v<T>) class IntegerValue final : public Value {
 public:
  explicit IntegerValue(T* p) : p_(p) {}

  base::Error Set(std::string_view text) override {
    constexpr int kBits = static_cast<int>(sizeof(Int) * 8);
    if constexpr (std::is_signed_v<Int>) {
      auto v = ParseInt(text, kBits);
      if (!v.ok()) return v.error();
      *p_ = static_cast<T>(static_cast<Int>(*v));
    } else {
      auto v = ParseUint(text, kBits);
      if (!v.ok()) return v.error();
      *p_ = static_cast<T>(static_cast<Int>(*v));
    }
    return base::Error();
  }

  std::string String() const override { return std::to_string(static_cast<Int>(*p_)); }

 private:
  using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                          std::type_identity<T>>::type;
  T* p_;
};

class Float64Value final : public Value {
 public:
  explicit Float64Value(double* p) : p_(p) {}
  base::Error Set(std::string_view text) override;
  std::string String() const override;

 private:
  double* p_;
};

class StringValue final : public Value {
 public:
  explicit StringValue(std::string* p) : p_(p) {}
  base::Error Set(std::string_view text) override;
  std::string String() const override { return *p_; }

 private:
  std::string* p_;
};

class DurationValue final : public Value {
 public:
  explicit DurationValue(std::chrono::nanoseconds* p) : p_(p) {}
  base::Error Set(std::string_view text) override;
  std::string String() const override;

 private:
  std::chrono::nanoseconds* p_;
};

}  // namespace hv::config
