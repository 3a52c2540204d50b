#pragma once

// The textual forms the system prints everywhere: durations, shortest floats, quoted strings,
// and the printf-style formatting of log lines and error texts.
//
//   Sprintf("sender: upload failed after %v: %v", elapsed, err)
//   Sprint("a", 1, 2, "b")    -> "a1 2b"
//   Sprintln("a", 1, 2, "b")  -> "a 1 2 b\n"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/error.h"

namespace hv::base {

// "0s", "1ns", "12.3µs", "250ms", "1.5s", "1m0s", "1m2.5s", "1h0m0s", "-2s".
std::string FormatDuration(std::chrono::nanoseconds d);

// The shortest decimal form that reads back exactly; exponent form ("1e+06", "1e-05",
// "2.5e-07") when the decimal exponent is below -4 or at least 6. "NaN", "+Inf", "-Inf".
std::string FormatFloat(double v);
// The same at 32-bit precision (0.1f prints "0.1").
std::string FormatFloat32(float v);

// Writes `v` in a chosen form: fmt is one of 'e' 'E' 'f' 'g' 'G'; prec is the
// number of digits (after the point for 'e' 'E' 'f', significant for 'g' 'G'), or -1 for the
// shortest form that reads back exactly at bit_size (32 or 64) precision. At 32 bits, `v` is
// first rounded to a float, so a value past the float range is "+Inf" or "-Inf".
std::string FormatFloat(double v, char fmt, int prec, int bit_size = 64);

// A double-quoted literal with backslash escapes for the quotation mark, the backslash, control
// and non-printable characters (\a \b \f \n \r \t \v, \xNN for bytes that are not valid UTF-8,
// \uNNNN / \UNNNNNNNN for non-printable runes); printable UTF-8 is kept.
std::string Quote(std::string_view s);
// Like Quote, but every non-ASCII rune is escaped too.
std::string QuoteToAscii(std::string_view s);

// ASCII case-insensitive equality: only the letters A-Z and a-z are folded.
bool EqualFold(std::string_view a, std::string_view b);
// `s` with the letters A-Z lowered; every other byte kept.
std::string AsciiLower(std::string_view s);

template <typename T>
concept HasStringMethod = requires(const T& t) {
  { t.String() } -> std::convertible_to<std::string>;
};

// One operand of Sprint/Sprintf. Built implicitly from strings, char, bool, integers, floats,
// durations, Error, enums and any type with `std::string String() const`. An Arg refers to its
// operand (strings are not copied), so it lives only as long as the call it is passed to.
class Arg {
 public:
  enum class Kind : uint8_t {
    kString,    // text_
    kChar,      // int_ (printed as the character by %v/%s)
    kBool,      // int_ (0/1)
    kInt,       // int_
    kUint,      // uint_
    kFloat64,   // float_
    kFloat32,   // float_ (holds a float value)
    kDuration,  // int_ nanoseconds
    kStringer,  // obj_ + stringer_
  };

  Arg(std::string_view s) : kind_(Kind::kString), text_(s) {}    // NOLINT: implicit by design
  Arg(const std::string& s) : kind_(Kind::kString), text_(s) {}  // NOLINT
  Arg(const char* s)                                             // NOLINT
      : kind_(Kind::kString), text_(s != nullptr ? std::string_view(s) : "<nil>") {}
  Arg(char* s) : Arg(static_cast<const char*>(s)) {}                             // NOLINT
  Arg(char c) : kind_(Kind::kChar), int_(static_cast<unsigned char>(c)) {}       // NOLINT
  Arg(bool b) : kind_(Kind::kBool), int_(b ? 1 : 0) {}                           // NOLINT
  Arg(double v) : kind_(Kind::kFloat64), float_(v) {}                            // NOLINT
  Arg(float v) : kind_(Kind::kFloat32), float_(v) {}                             // NOLINT
  Arg(long double v) : kind_(Kind::kFloat64), float_(static_cast<double>(v)) {}  // NOLINT

  template <std::signed_integral I>
  requires(!std::same_as<I, char> && !std::same_as<I, bool>) Arg(I v)
      : kind_(Kind::kInt), int_(static_cast<int64_t>(v)) {}  // NOLINT

  template <std::unsigned_integral U>
  requires(!std::same_as<U, char> && !std::same_as<U, bool>) Arg(U v)
      : kind_(Kind::kUint), uint_(static_cast<uint64_t>(v)) {}  // NOLINT

  template <typename E>
  requires std::is_enum_v<E> &&(!HasStringMethod<E>)Arg(E v)
      : Arg(static_cast<std::underlying_type_t<E>>(v)) {}  // NOLINT

  template <typename Rep, typename Period>
  Arg(std::chrono::duration<Rep, Period> d)  // NOLINT
      : kind_(Kind::kDuration),
        int_(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) {}

  template <HasStringMethod S>
  requires(!std::convertible_to<const S&, std::string_view>) Arg(const S& s)  // NOLINT
      : kind_(Kind::kStringer),
        obj_(&s),
        stringer_([](const void* p) -> std::string { return static_cast<const S*>(p)->String(); }) {
  }

  Kind kind() const { return kind_; }
  // True for the operands that Sprint treats as strings (no space added next to them).
  bool IsString() const { return kind_ == Kind::kString || kind_ == Kind::kChar; }

  std::string_view text() const { return text_; }
  int64_t int_value() const { return int_; }
  uint64_t uint_value() const { return uint_; }
  double float_value() const { return float_; }
  // The String() text of a stringer operand.
  std::string StringerText() const { return stringer_(obj_); }

 private:
  Kind kind_;
  union {
    int64_t int_ = 0;
    uint64_t uint_;
    double float_;
  };
  std::string_view text_;
  const void* obj_ = nullptr;
  std::string (*stringer_)(const void*) = nullptr;
};

// The non-template cores; the variadic forms below build the Arg list and call these.
std::string SprintArgs(std::span<const Arg> args);
std::string SprintlnArgs(std::span<const Arg> args);
std::string SprintfArgs(std::string_view format, std::span<const Arg> args);
// Appending forms, for callers that build a line in a reused buffer.
void AppendSprint(std::string& out, std::span<const Arg> args);
void AppendSprintln(std::string& out, std::span<const Arg> args);
void AppendSprintf(std::string& out, std::string_view format, std::span<const Arg> args);

// Operands joined with a space between two adjacent operands when neither is a string.
template <typename... A>
std::string Sprint(const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    return std::string();
  } else {
    const Arg args[] = {Arg(a)...};
    return SprintArgs(args);
  }
}

// Operands joined with spaces, then a newline.
template <typename... A>
std::string Sprintln(const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    return std::string("\n");
  } else {
    const Arg args[] = {Arg(a)...};
    return SprintlnArgs(args);
  }
}

// Verbs: %v %s %d %q %x %X %o %O %b %f %F %e %E %g %G %t %c %U %w %%; flags '-' '+' '0' ' '
// '#'; width and precision (also '*'). A missing operand prints "%!d(MISSING)", a verb that
// does not suit its operand "%!d(string=abc)", extra operands "%!(EXTRA int=1, string=a)", an
// unusable '*' operand "%!(BADWIDTH)" or "%!(BADPREC)", a format that ends inside a directive
// "%!(NOVERB)". Each verb's rules are listed in text_format.cc.
template <typename... A>
std::string Sprintf(std::string_view format, const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    return SprintfArgs(format, {});
  } else {
    const Arg args[] = {Arg(a)...};
    return SprintfArgs(format, args);
  }
}

}  // namespace hv::base
