#pragma once

// Pieces shared by the text forms of base/text.h (quoting, floats, durations, the formatter).
// Internal to base: callers use base/text.h.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hv::base::textparts {

// ---- UTF-8 (text_quote.cc) ----

// The rune that stands for bytes that are not valid UTF-8 and for code points that cannot be
// encoded (U+FFFD).
inline constexpr char32_t kReplacementRune = 0xFFFD;
// The largest code point.
inline constexpr char32_t kLastRune = 0x10FFFF;

// One rune read from the front of a text.
struct LeadingRune {
  char32_t rune;
  // Bytes it took: 1 to 4. A byte that does not start a valid, complete, shortest-form
  // sequence of a code point that is not a surrogate reads as (kReplacementRune, 1).
  size_t bytes;

  // True for a byte that is not valid UTF-8 (not for a well-formed U+FFFD).
  bool invalid() const { return rune == kReplacementRune && bytes == 1; }
};

// REQUIRES: !s.empty().
LeadingRune ReadRune(std::string_view s);

// Appends the UTF-8 form of `r`; surrogates and values past kLastRune append U+FFFD.
void AppendUtf8(std::string& out, char32_t r);

// The number of runes in `s`, an invalid byte counting as one.
size_t CountRunes(std::string_view s);

// The first `n` runes of `s` (all of it when it holds fewer).
std::string_view FirstRunes(std::string_view s, size_t n);

// Whether `r` is shown as itself inside a quoted text. Not shown: the C0 and C1 controls and
// DEL, the Unicode spaces other than U+0020, format characters (soft hyphen, direction marks,
// zero-width characters, the byte order mark...), line and paragraph separators, surrogates,
// private-use code points and non-characters. Code points not assigned yet are shown.
bool IsShownRune(char32_t r);

// How a quoted text is written.
struct QuoteStyle {
  char delimiter = '"';     // '"' around texts, '\'' around a single rune
  bool ascii_only = false;  // escape every rune past U+007F too
};

// Appends `s` between two delimiters. Inside: the delimiter and the backslash get a backslash;
// a rune that is shown (IsShownRune, and ASCII under ascii_only) is kept; BEL BS FF LF CR HT VT
// are written \a \b \f \n \r \t \v; other bytes below 0x20, DEL and each byte that is not valid
// UTF-8 as \xNN; other runes as \uNNNN, or \UNNNNNNNN past U+FFFF (lower-case hex digits).
void AppendQuoted(std::string& out, std::string_view s, QuoteStyle style);

// Appends one rune escaped by the rules of AppendQuoted, without delimiters. A surrogate or a
// value past kLastRune is written as the escape of U+FFFD.
void AppendEscapedRune(std::string& out, char32_t r, QuoteStyle style);

// Whether `s` may be shown raw between backquotes: valid UTF-8 without a backquote, without a
// control character other than the tab, and without a byte order mark.
bool FitsBackquotes(std::string_view s);

// ---- floats (text_float.cc) ----

// Appends `v` in `form`: 'e' 'E' (d.ddde±dd), 'f' 'F' (ddd.ddd), 'g' 'G' (the exponent form
// when the decimal exponent is below -4 or not below the precision, else the positional
// form). `precision` is the number of digits (after the point for 'e' 'E' 'f' 'F',
// significant for 'g' 'G'), or negative for the fewest digits that read back as the same
// value at `bits` (32 or 64) precision; then 'g' 'G' switch to the exponent form from an
// exponent of 6. NaN, +Inf and -Inf are written "NaN", "+Inf", "-Inf". A negative value,
// negative zero included, starts with '-'. Any other form appends "%" and the form letter.
void AppendFloat(std::string& out, double v, char form, int precision, int bits);

// ---- durations (text_duration.cc) ----

// Appends the text of base::FormatDuration.
void AppendDuration(std::string& out, std::chrono::nanoseconds d);

}  // namespace hv::base::textparts
