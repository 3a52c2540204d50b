/*
 * Formats values as text: a printf engine over a span of Arg values, Sprint and Sprintln that
 * print each Arg with verb 'v', shortest and fixed-precision float text, quoting with escapes, and
 * durations such as "1h2m3.5s". DoPrintf scans the format and fills the Printer's Flags for each
 * directive. PrintArg then dispatches on the Arg's kind to the Fmt* helpers, which all append to
 * the one string the Printer holds by reference. An operand that does not fit its verb is printed
 * by BadVerb as "%!verb(type=value)". The UTF-8 helpers decode an invalid byte as U+FFFD of width
 * 1, so every scanning loop advances.
 */
#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace hv::base {

namespace {

// Index 16 holds the hex-prefix letter; FmtInteger and FmtSbx write digits[16] after a '0' to
// produce "0x" or "0X".
constexpr char kLowerHex[] = "0123456789abcdefx";
constexpr char kUpperHex[] = "0123456789ABCDEFX";

// ---------------------------------------------------------------------------------------------
// UTF-8

constexpr char32_t kRuneError = 0xFFFD;
constexpr char32_t kMaxRune = 0x10FFFF;

// Decodes one rune at the start of `s` (not empty). Invalid or truncated sequences, overlong
// forms and surrogates decode as (kRuneError, 1).
char32_t DecodeRune(std::string_view s, size_t* width) {
  // Bytes are read as unsigned so that lead-byte comparisons such as >= 0x80 work where char is
  // signed.
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  *width = 1;
  if (c0 < 0x80) return c0;
  // A continuation byte has the form 10xxxxxx and must lie inside `s`; a sequence cut off at the
  // end of `s` therefore decodes as an error of width 1.
  auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  // Lead bytes C0 and C1 could only encode values below 0x80 (overlong), so two-byte leads start
  // at C2. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (!cont(1)) return kRuneError;
    *width = 2;
    return (char32_t(c0 & 0x1F) << 6) | (b(1) & 0x3F);
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return kRuneError;
    char32_t r = (char32_t(c0 & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // Three-byte results below 0x800 are overlong (E0 80 80 would give 0), and D800..DFFF are
    // surrogates; both decode as an error of width 1.
    if (r < 0x800 || (r >= 0xD800 && r <= 0xDFFF)) return kRuneError;
    *width = 3;
    return r;
  }
  // Lead bytes above F4 can only start values past kMaxRune; from F4 itself, results above
  // kMaxRune are rejected just below.
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return kRuneError;
    char32_t r = (char32_t(c0 & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) |
                 (char32_t(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    if (r < 0x10000 || r > kMaxRune) return kRuneError;
    *width = 4;
    return r;
  }
  // Reached by a stray continuation byte (80..BF) or by a lead byte of F5..FF.
  return kRuneError;
}

// Values past kMaxRune and surrogates are written as U+FFFD; the rest take 1 to 4 bytes by
// magnitude. Example: 0xE9 is below 0x800, so it becomes C3 A9.
void AppendRune(std::string& out, char32_t r) {
  if (r > kMaxRune || (r >= 0xD800 && r <= 0xDFFF)) r = kRuneError;
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

// Each invalid byte counts as one rune because it decodes with width 1, so Pad reserves one column
// for every byte that quoting would show on its own.
size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    size_t w;
    DecodeRune(s.substr(i), &w);
    i += w;
    ++n;
  }
  return n;
}

// The first `n` runes of `s`.
std::string_view TruncateRunes(std::string_view s, size_t n) {
  size_t i = 0;
  // Stops after `n` runes or at the end of `s`, whichever comes first, so an `n` larger than the
  // rune count returns all of `s`.
  for (size_t k = 0; k < n && i < s.size(); ++k) {
    size_t w;
    DecodeRune(s.substr(i), &w);
    i += w;
  }
  return s.substr(0, i);
}

// Whether a rune prints as itself: letters, marks, numbers, punctuation, symbols and the ASCII
// space. Controls, separators other than U+0020, format characters, surrogates, private use
// and non-characters do not. (Unassigned code points are taken as printable.)
bool IsPrint(char32_t r) {
  // C0 controls are not printable, ASCII from space to '~' is, and DEL and the C1 controls up to
  // 0x9F are not.
  if (r < 0x20) return false;
  if (r < 0x7F) return true;
  if (r <= 0x9F) return false;
  switch (r) {
    case 0x00A0:
    case 0x00AD:
    case 0x061C:
    case 0x06DD:
    case 0x070F:
    case 0x1680:
    case 0x180E:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
    case 0x110BD:
    case 0x110CD:
    case 0xE0001:
      return false;
    default:
      break;
  }
  if (r >= 0x0600 && r <= 0x0605) return false;
  if (r >= 0x2000 && r <= 0x200F) return false;  // spaces, zero-width and direction marks
  if (r >= 0x2028 && r <= 0x202E) return false;  // line/paragraph separators, embeddings
  if (r >= 0x2060 && r <= 0x206F) return false;
  if (r >= 0xD800 && r <= 0xF8FF) return false;  // surrogates, private use
  if (r >= 0xFFF9 && r <= 0xFFFB) return false;
  // The mask catches FFFE and FFFF in every plane; for example 0x1FFFE & 0xFFFE equals 0xFFFE.
  if ((r & 0xFFFE) == 0xFFFE) return false;      // non-characters U+xFFFE, U+xFFFF
  if (r >= 0xFDD0 && r <= 0xFDEF) return false;  // non-characters
  if (r >= 0x1D173 && r <= 0x1D17A) return false;
  if (r >= 0xE0020 && r <= 0xE007F) return false;
  if (r >= 0xF0000) return false;  // private use planes
  return r <= kMaxRune;
}

void AppendHexByte(std::string& out, unsigned v) {
  out.push_back(kLowerHex[(v >> 4) & 0xF]);
  out.push_back(kLowerHex[v & 0xF]);
}

void AppendEscapedRune(std::string& out, char32_t r, char quote, bool ascii_only) {
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (ascii_only ? (r < 0x80 && IsPrint(r)) : IsPrint(r)) {
    AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      break;
  }
  if (r < ' ' || r == 0x7F) {
    out += "\\x";
    AppendHexByte(out, r);
    return;
  }
  if (r > kMaxRune || (r >= 0xD800 && r <= 0xDFFF)) r = kRuneError;
  int digits = r < 0x10000 ? 4 : 8;
  out += r < 0x10000 ? "\\u" : "\\U";
  // The shift runs 12, 8, 4, 0 for four digits or 28 down to 0 for eight, writing the most
  // significant digit first.
  for (int s = (digits - 1) * 4; s >= 0; s -= 4) out.push_back(kLowerHex[(r >> s) & 0xF]);
}

// ASCII bytes skip decoding. An invalid byte becomes \x plus the raw byte (a lone 0xFF gives
// \xff), whereas a genuine U+FFFD (EF BF BD) decodes with width 3 and takes the rune path.
void AppendQuoted(std::string& out, std::string_view s, char quote, bool ascii_only) {
  out.push_back(quote);
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      AppendEscapedRune(out, c, quote, ascii_only);
      ++i;
      continue;
    }
    size_t w;
    char32_t r = DecodeRune(s.substr(i), &w);
    if (w == 1 && r == kRuneError) {
      out += "\\x";
      AppendHexByte(out, c);
    } else {
      AppendEscapedRune(out, r, quote, ascii_only);
    }
    i += w;
  }
  out.push_back(quote);
}

// A backquoted string cannot hold escapes, so it is refused when any byte would need one: an
// invalid byte, a control other than tab, a backquote or DEL. A multi-byte rune is accepted unless
// it is U+FEFF.
bool CanBackquote(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t w;
    char32_t r = DecodeRune(s.substr(i), &w);
    i += w;
    if (w > 1) {
      if (r == 0xFEFF) return false;
      continue;
    }
    if (r == kRuneError) return false;
    if ((r < ' ' && r != '\t') || r == '`' || r == 0x7F) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Floats

// Decimal digits d[0..nd) with the decimal point before position dp: value = 0.d * 10^dp.
struct Decimal {
  // Holds the ASCII digits without sign or point. Example: 0.00125 is d = "125", nd = 3, dp = -2,
  // since 0.125 * 10^-2 = 0.00125. Zero is d = "0", dp = 1.
  char d[40];
  int nd = 0;
  int dp = 0;
};

// The shortest digits that read back exactly at the given precision. REQUIRES: finite v.
Decimal ShortestDecimal(double v, int bit_size) {
  char buf[64];
  std::to_chars_result res;
  // The sign is dropped here because AppendFloat writes the '-' itself.
  v = std::fabs(v);
  // For 32 bits the value is converted to float first, so to_chars yields the float's shortest
  // digits: 0.1f gives "1e-01" rather than the longer digits of its double value.
  if (bit_size == 32) {
    res =
        std::to_chars(buf, buf + sizeof(buf), static_cast<float>(v), std::chars_format::scientific);
  } else {
    res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::scientific);
  }
  Decimal dec;
  const char* p = buf;
  // Copies the digits of the mantissa, skipping the point, and stops at the 'e'.
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.') dec.d[dec.nd++] = *p;
  }
  int exp = 0;
  // The '+' of a positive exponent is skipped because from_chars does not accept it; "e-03" parses
  // as -3.
  if (p < res.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp);
  // Scientific form puts one digit before the point, so the point in 0.d form lies one place
  // further right: 1.25e+02 gives dp 3, which is 125.
  dec.dp = exp + 1;
  return dec;
}

// Writes one digit, then `prec` more digits after a point, padding with zeros once the significant
// digits run out.
void AppendExp(std::string& out, const Decimal& dec, int prec, char fmt) {
  out.push_back(dec.nd > 0 ? dec.d[0] : '0');
  if (prec > 0) {
    out.push_back('.');
    int i = 1;
    int m = std::min(dec.nd, prec + 1);
    if (i < m) {
      out.append(dec.d + i, dec.d + m);
      i = m;
    }
    for (; i <= prec; ++i) out.push_back('0');
  }
  out.push_back(fmt);
  // Only zero begins with the digit '0'; its exponent is printed as 0.
  int exp = dec.d[0] == '0' ? 0 : dec.dp - 1;
  out.push_back(exp < 0 ? '-' : '+');
  if (exp < 0) exp = -exp;
  // The exponent always has at least two digits, as in 1.25e+02 or 1e-07.
  if (exp < 10) out.push_back('0');
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof(buf), exp);
  out.append(buf, r.ptr);
}

// The integer part is the first dp digits, padded with zeros when nd < dp. Fraction digit i is
// d[dp+i-1], or '0' outside 0..nd. Example: "125" with dp -2 and prec 5 gives "0." and then j =
// -2..2, which is "00125".
void AppendFixed(std::string& out, const Decimal& dec, int prec) {
  if (dec.dp > 0) {
    int m = std::min(dec.nd, dec.dp);
    out.append(dec.d, dec.d + m);
    for (; m < dec.dp; ++m) out.push_back('0');
  } else {
    out.push_back('0');
  }
  if (prec > 0) {
    out.push_back('.');
    for (int i = 1; i <= prec; ++i) {
      int j = dec.dp + i - 1;
      out.push_back(j >= 0 && j < dec.nd ? dec.d[j] : '0');
    }
  }
}

// NaN and the infinities get fixed text before any sign handling. A negative `prec` asks for the
// shortest digits that read back exactly; a precision of zero or more goes to the C library.
void AppendFloat(std::string& out, double v, char fmt, int prec, int bit_size) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "+Inf" : "-Inf";
    return;
  }
  if (fmt == 'F') fmt = 'f';
  // An unknown format letter is appended as "%" followed by that letter, instead of a number.
  if (fmt != 'e' && fmt != 'E' && fmt != 'f' && fmt != 'g' && fmt != 'G') {
    out.push_back('%');
    out.push_back(fmt);
    return;
  }
  // Rounding to float first makes fixed-precision output show the float's value as well.
  if (bit_size == 32) v = static_cast<float>(v);
  if (prec >= 0) {
    // With a fixed precision the C library rounds the exact binary value, as the system's
    // formats require.
    char conv[8] = {'%', '.', '*', fmt, 0};
    char small[128];
    // The conversion string is built from the letter, for example "%.*e", and the precision is
    // passed as the '*' argument.
    int n = std::snprintf(small, sizeof(small), conv, prec, v);
    if (n >= 0 && static_cast<size_t>(n) < sizeof(small)) {
      out.append(small, n);
    } else if (n > 0) {
      std::string big(static_cast<size_t>(n) + 1, '\0');
      std::snprintf(big.data(), big.size(), conv, prec, v);
      out.append(big.data(), n);
    }
    return;
  }
  // signbit also catches -0, which prints as "-0".
  if (std::signbit(v)) out.push_back('-');
  Decimal dec = ShortestDecimal(v, bit_size);
  switch (fmt) {
    case 'e':
    case 'E':
      // A precision of nd-1 shows every significant digit and no more.
      AppendExp(out, dec, dec.nd - 1, fmt);
      return;
    case 'f':
      AppendFixed(out, dec, std::max(dec.nd - dec.dp, 0));
      return;
    default: {
      int exp = dec.dp - 1;
      if (dec.d[0] == '0') exp = 0;
      // %g switches to exponent form outside 1e-4 up to 1e6: 123456 (exponent 5) stays "123456",
      // while 1e6 prints "1e+06" and 0.00001 prints "1e-05".
      if (exp < -4 || exp >= 6) {
        AppendExp(out, dec, dec.nd - 1, fmt == 'g' ? 'e' : 'E');
      } else {
        AppendFixed(out, dec, std::max(dec.nd - dec.dp, 0));
      }
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Durations

// Writes the fraction of v / 10^prec into the end of buf (ending at *w), without trailing
// zeros and without the point when the fraction is zero; returns v / 10^prec.
uint64_t FmtFrac(char* buf, int* w, uint64_t v, int prec) {
  // Digits are produced least significant first, and `print` turns on at the first nonzero one,
  // which drops trailing zeros. Example: v=1500, prec=3 writes ".5" and returns 1.
  bool print = false;
  for (int i = 0; i < prec; ++i) {
    int digit = static_cast<int>(v % 10);
    print = print || digit != 0;
    if (print) buf[--*w] = static_cast<char>('0' + digit);
    v /= 10;
  }
  if (print) buf[--*w] = '.';
  return v;
}

void FmtInt(char* buf, int* w, uint64_t v) {
  // Zero still writes one digit, because the loop below writes nothing for it.
  if (v == 0) {
    buf[--*w] = '0';
    return;
  }
  while (v > 0) {
    buf[--*w] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

// ---------------------------------------------------------------------------------------------
// Printf engine

struct Flags {
  // plus_v and sharp_v hold the '+' and '#' flags when the verb is 'v' (DoPrintf moves them
  // there), so the numeric meaning of plus and sharp does not apply. wid and prec count only when
  // their *_present flag is set.
  bool minus = false;
  bool plus = false;
  bool sharp = false;
  bool space = false;
  bool zero = false;
  bool plus_v = false;
  bool sharp_v = false;
  bool wid_present = false;
  bool prec_present = false;
  int wid = 0;
  int prec = 0;
};

// Limits widths, precisions and parsed numbers, which in turn bounds how much padding or digit
// buffer any directive can request.
constexpr int kMaxWidth = 1000000;

// Holds the output by reference. `f` is public so that AppendSprint and AppendSprintln can reset
// it between operands.
class Printer {
 public:
  explicit Printer(std::string& out) : out_(out) {}

  void PrintArg(const Arg& a, char32_t verb);
  void DoPrintf(std::string_view format, std::span<const Arg> args);

  Flags f;

 private:
  void WritePadding(int n) {
    if (n <= 0) return;
    out_.append(static_cast<size_t>(n), f.zero ? '0' : ' ');
  }
  // Pads `s` to the width, counting runes.
  void Pad(std::string_view s) {
    // Pad counts runes rather than bytes: "é" at width 3 gets two padding characters. The minus
    // flag puts the padding on the right.
    if (!f.wid_present || f.wid == 0) {
      out_ += s;
      return;
    }
    int width = f.wid - static_cast<int>(RuneCount(s));
    if (!f.minus) {
      WritePadding(width);
      out_ += s;
    } else {
      out_ += s;
      WritePadding(width);
    }
  }
  // Padding for text that never takes zeros (numbers place their own zeros).
  void PadSpaces(std::string_view s) {
    // The zero flag is restored afterwards because later operands of the same directive state,
    // such as BadVerb's, may read it.
    bool old = f.zero;
    f.zero = false;
    Pad(s);
    f.zero = old;
  }

  void FmtBool(bool v) { Pad(v ? "true" : "false"); }
  void FmtInteger(uint64_t u, int base, bool is_signed, char32_t verb, const char* digits);
  void FmtC(uint64_t c);
  void FmtQc(uint64_t c);
  void FmtUnicode(uint64_t u);
  void FmtFloat(double v, int size, char32_t verb, int prec);
  void FmtString(std::string_view s, char32_t verb);
  void FmtSbx(std::string_view s, const char* digits);
  void FmtQ(std::string_view s);
  void PrintInteger(uint64_t v, bool is_signed, char32_t verb);
  void BadVerb(const Arg& a, char32_t verb);
  void AppendTypeName(const Arg& a);

  std::string& out_;
};

void Printer::FmtInteger(uint64_t u, int base, bool is_signed, char32_t verb, const char* digits) {
  // ~u + 1 is the two's-complement magnitude and stays exact for the most negative int64, whose
  // magnitude 2^63 still fits in uint64.
  bool negative = is_signed && static_cast<int64_t>(u) < 0;
  if (negative) u = ~u + 1;
  int prec = 0;
  if (f.prec_present) {
    prec = f.prec;
    // Precision 0 prints no digits for the value 0, only space padding to the width.
    if (prec == 0 && u == 0) {
      bool old = f.zero;
      f.zero = false;
      WritePadding(f.wid);
      f.zero = old;
      return;
    }
  } else if (f.zero && f.wid_present) {
    prec = f.wid;
    if (negative || f.plus || f.space) --prec;
  }
  if (prec > kMaxWidth) prec = kMaxWidth;
  // Right to left into a buffer that holds the widest case: 64 binary digits, a prefix and a
  // sign, or the zeros that the precision asks for.
  char small[80];
  std::string big;
  char* buf = small;
  int size = sizeof(small);
  // A precision that will not fit in `small` gets a buffer of prec + 8 bytes, enough for the zeros
  // plus the prefix and the sign.
  if (prec > size - 8) {
    big.assign(static_cast<size_t>(prec) + 8, '\0');
    buf = big.data();
    size = static_cast<int>(big.size());
  }
  int i = size;
  switch (base) {
    case 10:
      while (u >= 10) {
        buf[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
      }
      break;
    case 16:
      while (u >= 16) {
        buf[--i] = digits[u & 0xF];
        u >>= 4;
      }
      break;
    case 8:
      while (u >= 8) {
        buf[--i] = static_cast<char>('0' + (u & 7));
        u >>= 3;
      }
      break;
    case 2:
      while (u >= 2) {
        buf[--i] = static_cast<char>('0' + (u & 1));
        u >>= 1;
      }
      break;
  }
  // The most significant digit is always written, so the value 0 prints "0".
  buf[--i] = digits[u];
  while (i > 0 && prec > size - i) buf[--i] = '0';
  if (f.sharp) {
    switch (base) {
      case 2:
        buf[--i] = 'b';
        buf[--i] = '0';
        break;
      case 8:
        // '#' with octal adds a leading 0 only when the number does not already start with one.
        if (buf[i] != '0') buf[--i] = '0';
        break;
      case 16:
        buf[--i] = digits[16];
        buf[--i] = '0';
        break;
    }
  }
  // 'O' always gets the "0o" prefix, whatever the flags.
  if (verb == 'O') {
    buf[--i] = 'o';
    buf[--i] = '0';
  }
  if (negative) {
    buf[--i] = '-';
  } else if (f.plus) {
    buf[--i] = '+';
  } else if (f.space) {
    buf[--i] = ' ';
  }
  PadSpaces(std::string_view(buf + i, static_cast<size_t>(size - i)));
}

void Printer::FmtC(uint64_t c) {
  // Values past kMaxRune become U+FFFD, and AppendRune also replaces surrogates.
  char32_t r = c > kMaxRune ? kRuneError : static_cast<char32_t>(c);
  std::string s;
  AppendRune(s, r);
  PadSpaces(s);
}

void Printer::FmtQc(uint64_t c) {
  char32_t r = c > kMaxRune ? kRuneError : static_cast<char32_t>(c);
  std::string s;
  s.push_back('\'');
  AppendEscapedRune(s, r, '\'', f.plus);
  s.push_back('\'');
  PadSpaces(s);
}

void Printer::FmtUnicode(uint64_t u) {
  std::string s = "U+";
  char hex[20];
  auto r = std::to_chars(hex, hex + sizeof(hex), u, 16);
  int n = static_cast<int>(r.ptr - hex);
  // The digits are uppercase and padded to at least 4, or to the precision when it asks for more.
  // With '#' a printable rune follows in quotes: 0x41 gives "U+0041 'A'".
  int prec = f.prec_present && f.prec > 4 ? std::min(f.prec, kMaxWidth) : 4;
  for (int k = n; k < prec; ++k) s.push_back('0');
  for (int k = 0; k < n; ++k) s.push_back(static_cast<char>(std::toupper(hex[k])));
  if (f.sharp && u <= kMaxRune && IsPrint(static_cast<char32_t>(u))) {
    s += " '";
    AppendRune(s, static_cast<char32_t>(u));
    s.push_back('\'');
  }
  PadSpaces(s);
}

void Printer::FmtFloat(double v, int size, char32_t verb, int prec) {
  if (f.prec_present) prec = f.prec;
  // The leading '+' guarantees a sign character. When AppendFloat wrote its own sign ("-1.5" or
  // "+Inf"), that extra '+' is removed, so signed_num[0] is always the sign.
  std::string num = "+";
  AppendFloat(num, v, static_cast<char>(verb), prec, size);
  std::string_view n(num);
  if (n[1] == '-' || n[1] == '+') {
    n.remove_prefix(1);
  }
  char sign = n[0];
  std::string signed_num(n);
  if (f.space && sign == '+' && !f.plus) signed_num[0] = ' ';
  // The second character is 'I' or 'N' only for "+Inf", "-Inf" and "+NaN". NaN loses its sign
  // unless the space or plus flag is set, and none of these ever takes zero padding.
  if (signed_num[1] == 'I' || signed_num[1] == 'N') {
    std::string_view s(signed_num);
    if (signed_num[1] == 'N' && !f.space && !f.plus) s.remove_prefix(1);
    PadSpaces(s);
    return;
  }
  if (f.plus || signed_num[0] != '+') {
    // Zeros go between the sign and the digits: %08.3f of -1.5 gives "-" followed by "001.500".
    if (f.zero && f.wid_present && f.wid > static_cast<int>(signed_num.size())) {
      out_.push_back(signed_num[0]);
      WritePadding(f.wid - static_cast<int>(signed_num.size()));
      out_.append(signed_num, 1);
      return;
    }
    Pad(signed_num);
    return;
  }
  // A positive number printed without the plus flag drops its '+'.
  Pad(std::string_view(signed_num).substr(1));
}

void Printer::FmtSbx(std::string_view s, const char* digits) {
  int length = static_cast<int>(s.size());
  if (f.prec_present && f.prec < length) length = f.prec;
  // The printed length is computed first so that width padding can go before it. It is 2 digits
  // per byte; with space, one separator per gap plus "0x" on every byte when '#' is set; with '#'
  // alone, one prefix. Example: "% #x" of "ab" has width 9, "0x61 0x62".
  int width = 2 * length;
  if (width > 0) {
    if (f.space) {
      if (f.sharp) width *= 2;
      width += length - 1;
    } else if (f.sharp) {
      width += 2;
    }
  } else {
    if (f.wid_present) WritePadding(f.wid);
    return;
  }
  if (f.wid_present && f.wid > width && !f.minus) WritePadding(f.wid - width);
  if (f.sharp) {
    out_.push_back('0');
    out_.push_back(digits[16]);
  }
  for (int i = 0; i < length; ++i) {
    if (f.space && i > 0) {
      out_.push_back(' ');
      if (f.sharp) {
        out_.push_back('0');
        out_.push_back(digits[16]);
      }
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    out_.push_back(digits[c >> 4]);
    out_.push_back(digits[c & 0xF]);
  }
  if (f.wid_present && f.wid > width && f.minus) WritePadding(f.wid - width);
}

void Printer::FmtQ(std::string_view s) {
  // Truncation counts runes and happens before quoting, so escapes do not use up the precision.
  if (f.prec_present) s = TruncateRunes(s, static_cast<size_t>(f.prec));
  std::string q;
  // '#' picks backquotes only when nothing in the text would need escaping; otherwise the text is
  // double-quoted, with ASCII-only escapes under '+'.
  if (f.sharp && CanBackquote(s)) {
    q.reserve(s.size() + 2);
    q.push_back('`');
    q += s;
    q.push_back('`');
  } else {
    AppendQuoted(q, s, '"', f.plus);
  }
  Pad(q);
}

void Printer::FmtString(std::string_view s, char32_t verb) {
  switch (verb) {
    case 'v':
      // %#v quotes the string, ignoring the precision.
      if (f.sharp_v) {
        std::string q;
        AppendQuoted(q, s, '"', false);
        Pad(q);
        return;
      }
      [[fallthrough]];
    case 's':
      if (f.prec_present) s = TruncateRunes(s, static_cast<size_t>(f.prec));
      Pad(s);
      return;
    case 'x':
      FmtSbx(s, kLowerHex);
      return;
    case 'X':
      FmtSbx(s, kUpperHex);
      return;
    case 'q':
      FmtQ(s);
      return;
  }
}

// Handles the same verbs that IsIntVerb accepts; 'v' prints in decimal.
void Printer::PrintInteger(uint64_t v, bool is_signed, char32_t verb) {
  switch (verb) {
    case 'v':
    case 'd':
      FmtInteger(v, 10, is_signed, verb, kLowerHex);
      return;
    case 'b':
      FmtInteger(v, 2, is_signed, verb, kLowerHex);
      return;
    case 'o':
    case 'O':
      FmtInteger(v, 8, is_signed, verb, kLowerHex);
      return;
    case 'x':
      FmtInteger(v, 16, is_signed, verb, kLowerHex);
      return;
    case 'X':
      FmtInteger(v, 16, is_signed, verb, kUpperHex);
      return;
    case 'c':
      FmtC(v);
      return;
    case 'q':
      FmtQc(v);
      return;
    case 'U':
      FmtUnicode(v);
      return;
  }
}

bool IsStringVerb(char32_t verb) {
  return verb == 'v' || verb == 's' || verb == 'x' || verb == 'X' || verb == 'q';
}
bool IsIntVerb(char32_t verb) {
  switch (verb) {
    case 'v':
    case 'd':
    case 'b':
    case 'o':
    case 'O':
    case 'x':
    case 'X':
    case 'c':
    case 'q':
    case 'U':
      return true;
    default:
      return false;
  }
}
bool IsFloatVerb(char32_t verb) {
  switch (verb) {
    case 'v':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      return true;
    default:
      return false;
  }
}

void Printer::AppendTypeName(const Arg& a) {
  switch (a.kind()) {
    case Arg::Kind::kString:
      out_ += "string";
      return;
    case Arg::Kind::kChar:
      // A kChar operand is reported under the type name "uint8".
      out_ += "uint8";
      return;
    case Arg::Kind::kBool:
      out_ += "bool";
      return;
    case Arg::Kind::kInt:
      out_ += "int";
      return;
    case Arg::Kind::kUint:
      out_ += "uint";
      return;
    case Arg::Kind::kFloat64:
      out_ += "float64";
      return;
    case Arg::Kind::kFloat32:
      out_ += "float32";
      return;
    case Arg::Kind::kDuration:
      out_ += "time.Duration";
      return;
    case Arg::Kind::kStringer:
      out_ += "stringer";
      return;
  }
}

void Printer::BadVerb(const Arg& a, char32_t verb) {
  out_ += "%!";
  AppendRune(out_, verb);
  out_.push_back('(');
  AppendTypeName(a);
  out_.push_back('=');
  // The value is printed with empty flags and 'v', so the bad directive's width or precision does
  // not distort it. Example: %d of "hi" gives %!d(string=hi).
  Flags saved = f;
  f = Flags();
  PrintArg(a, 'v');
  f = saved;
  out_.push_back(')');
}

void Printer::PrintArg(const Arg& a, char32_t verb) {
  switch (a.kind()) {
    case Arg::Kind::kString:
      if (!IsStringVerb(verb)) break;
      FmtString(a.text(), verb);
      return;
    case Arg::Kind::kChar:
      // For 'v' and 's' a kChar prints as a one-byte string; every other integer verb prints its
      // number.
      if (verb == 'v' || verb == 's') {
        char c = static_cast<char>(a.int_value());
        FmtString(std::string_view(&c, 1), verb);
        return;
      }
      if (!IsIntVerb(verb)) break;
      PrintInteger(static_cast<uint64_t>(a.int_value()), false, verb);
      return;
    case Arg::Kind::kBool:
      if (verb != 'v' && verb != 't') break;
      FmtBool(a.int_value() != 0);
      return;
    case Arg::Kind::kInt:
      if (!IsIntVerb(verb)) break;
      PrintInteger(static_cast<uint64_t>(a.int_value()), true, verb);
      return;
    case Arg::Kind::kUint:
      if (!IsIntVerb(verb)) break;
      PrintInteger(a.uint_value(), false, verb);
      return;
    case Arg::Kind::kFloat64:
    case Arg::Kind::kFloat32: {
      if (!IsFloatVerb(verb)) break;
      // Size 32 makes the shortest digits those of the float, not of the double.
      int size = a.kind() == Arg::Kind::kFloat32 ? 32 : 64;
      switch (verb) {
        case 'v':
          FmtFloat(a.float_value(), size, 'g', -1);
          return;
        case 'g':
        case 'G':
          FmtFloat(a.float_value(), size, verb, -1);
          return;
        // e, E, f and F default to 6 digits, while 'v', g and G default to the shortest exact
        // form.
        default:
          FmtFloat(a.float_value(), size, verb, 6);
          return;
      }
    }
    case Arg::Kind::kDuration:
      // String verbs print the FormatDuration text; integer verbs print the raw nanosecond count.
      if (IsStringVerb(verb)) {
        FmtString(FormatDuration(std::chrono::nanoseconds(a.int_value())), verb);
        return;
      }
      if (!IsIntVerb(verb)) break;
      PrintInteger(static_cast<uint64_t>(a.int_value()), true, verb);
      return;
    case Arg::Kind::kStringer:
      if (!IsStringVerb(verb)) break;
      FmtString(a.StringerText(), verb);
      return;
  }
  BadVerb(a, verb);
}

// Reads a decimal number at format[*i]; false when there is none. Values past kMaxWidth are
// reported as absent (the format is then malformed).
bool ParseNum(std::string_view format, size_t* i, int* num) {
  size_t start = *i;
  int64_t n = 0;
  while (*i < format.size() && format[*i] >= '0' && format[*i] <= '9') {
    n = n * 10 + (format[*i] - '0');
    ++*i;
    // Checking after each digit keeps n from overflowing. Moving *i to the end leaves no verb, so
    // DoPrintf ends with "%!(NOVERB)".
    if (n > kMaxWidth) {
      // A crazy long number: the rest of the format is taken as malformed.
      *i = format.size();
      *num = 0;
      return false;
    }
  }
  if (*i == start) return false;
  *num = static_cast<int>(n);
  return true;
}

// The operand as a width or precision; false when it is not an integer or too large.
bool IntFromArg(const Arg& a, int* out) {
  int64_t v;
  if (a.kind() == Arg::Kind::kInt) {
    v = a.int_value();
  } else if (a.kind() == Arg::Kind::kUint) {
    // A uint is range-checked before the cast, so a huge value cannot wrap to a negative int64.
    if (a.uint_value() > static_cast<uint64_t>(kMaxWidth)) return false;
    v = static_cast<int64_t>(a.uint_value());
  } else {
    return false;
  }
  if (v > kMaxWidth || v < -kMaxWidth) return false;
  *out = static_cast<int>(v);
  return true;
}

void Printer::DoPrintf(std::string_view format, std::span<const Arg> args) {
  size_t arg_num = 0;
  size_t end = format.size();
  for (size_t i = 0; i < end;) {
    size_t lasti = i;
    while (i < end && format[i] != '%') ++i;
    if (i > lasti) out_.append(format.substr(lasti, i - lasti));
    if (i >= end) break;
    ++i;  // the '%'
    // Flags reset at each directive, so nothing carries over from the previous one.
    f = Flags();
    for (; i < end; ++i) {
      char c = format[i];
      if (c == '#') {
        f.sharp = true;
      } else if (c == '0') {
        // '0' is ignored after '-', and '-' clears a zero that came earlier: left-justified output
        // is padded with spaces.
        f.zero = !f.minus;
      } else if (c == '+') {
        f.plus = true;
      } else if (c == '-') {
        f.minus = true;
        f.zero = false;
      } else if (c == ' ') {
        f.space = true;
      } else {
        break;
      }
    }
    // Width.
    if (i < end && format[i] == '*') {
      ++i;
      // '*' takes the next operand as the width; -5 means width 5, left-justified. An unusable
      // operand is still consumed, so the operands that follow stay aligned.
      if (arg_num < args.size() && IntFromArg(args[arg_num], &f.wid)) {
        f.wid_present = true;
        if (f.wid < 0) {
          f.wid = -f.wid;
          f.minus = true;
          f.zero = false;
        }
      } else {
        out_ += "%!(BADWIDTH)";
      }
      ++arg_num;
    } else {
      f.wid_present = ParseNum(format, &i, &f.wid);
    }
    // Precision.
    if (i < end && format[i] == '.') {
      ++i;
      if (i < end && format[i] == '*') {
        ++i;
        if (arg_num < args.size() && IntFromArg(args[arg_num], &f.prec)) {
          // A negative '*' precision means no precision at all.
          f.prec_present = f.prec >= 0;
          if (f.prec < 0) f.prec = 0;
        } else {
          out_ += "%!(BADPREC)";
        }
        ++arg_num;
      } else {
        f.prec_present = ParseNum(format, &i, &f.prec);
        // A '.' with no digits, as in "%.f", means precision 0.
        if (!f.prec_present) {
          f.prec = 0;
          f.prec_present = true;
        }
      }
    }
    if (i >= end) {
      out_ += "%!(NOVERB)";
      break;
    }
    size_t w = 1;
    char32_t verb = static_cast<unsigned char>(format[i]);
    // A non-ASCII verb is decoded as a whole rune, so error text such as "%!é(MISSING)" shows it
    // intact.
    if (verb >= 0x80) verb = DecodeRune(format.substr(i), &w);
    i += w;

    // "%%" consumes no operand.
    if (verb == '%') {
      out_.push_back('%');
      continue;
    }
    if (arg_num >= args.size()) {
      out_ += "%!";
      AppendRune(out_, verb);
      out_ += "(MISSING)";
      continue;
    }
    // 'w' prints exactly like 'v'.
    if (verb == 'w') verb = 'v';
    if (verb == 'v') {
      if (f.sharp) {
        f.sharp = false;
        f.sharp_v = true;
      }
      if (f.plus) {
        f.plus = false;
        f.plus_v = true;
      }
    }
    PrintArg(args[arg_num], verb);
    ++arg_num;
  }
  // Leftover operands are listed as type=value, each printed with fresh flags.
  if (arg_num < args.size()) {
    f = Flags();
    out_ += "%!(EXTRA ";
    for (size_t k = arg_num; k < args.size(); ++k) {
      if (k > arg_num) out_ += ", ";
      AppendTypeName(args[k]);
      out_.push_back('=');
      PrintArg(args[k], 'v');
    }
    out_.push_back(')');
  }
}

}  // namespace

std::string FormatDuration(std::chrono::nanoseconds d) {
  // The buffer is filled from its end backwards. The longest result, "-2562047h47m16.854775808s"
  // for the most negative duration, is 25 bytes.
  char buf[32];
  int w = sizeof(buf);
  int64_t count = d.count();
  uint64_t u = static_cast<uint64_t>(count);
  bool neg = count < 0;
  // The two's-complement magnitude is exact even for the most negative count.
  if (neg) u = ~u + 1;
  constexpr uint64_t kSecond = 1000000000;
  // Under one second a single unit is chosen, with the fraction in its digits: 1500000 ns takes
  // the ms branch with prec 6, so FmtFrac writes ".5" and returns 1, giving "1.5ms". The micro
  // sign is two UTF-8 bytes, written last byte first.
  if (u < kSecond) {
    int prec = 0;
    buf[--w] = 's';
    if (u == 0) {
      return "0s";
    } else if (u < 1000) {
      prec = 0;
      buf[--w] = 'n';
    } else if (u < 1000000) {
      prec = 3;
      buf[--w] = '\xB5';  // U+00B5 MICRO SIGN
      buf[--w] = '\xC2';
    } else {
      prec = 6;
      buf[--w] = 'm';
    }
    u = FmtFrac(buf, &w, u, prec);
    FmtInt(buf, &w, u);
  } else {
    // From one second up: seconds with up to nine fraction digits, then minutes and hours only
    // when nonzero. 3723.5e9 ns gives "1h2m3.5s", and 60 s gives "1m0s".
    buf[--w] = 's';
    u = FmtFrac(buf, &w, u, 9);
    FmtInt(buf, &w, u % 60);
    u /= 60;
    if (u > 0) {
      buf[--w] = 'm';
      FmtInt(buf, &w, u % 60);
      u /= 60;
      if (u > 0) {
        buf[--w] = 'h';
        FmtInt(buf, &w, u);
      }
    }
  }
  if (neg) buf[--w] = '-';
  return std::string(buf + w, sizeof(buf) - w);
}

std::string FormatFloat(double v) {
  std::string out;
  AppendFloat(out, v, 'g', -1, 64);
  return out;
}

std::string FormatFloat32(float v) {
  std::string out;
  AppendFloat(out, v, 'g', -1, 32);
  return out;
}

std::string FormatFloat(double v, char fmt, int prec, int bit_size) {
  std::string out;
  // Any bit_size other than 32 is taken as 64.
  AppendFloat(out, v, fmt, prec, bit_size == 32 ? 32 : 64);
  return out;
}

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  // Non-ASCII printable runes stay as they are here, while QuoteToAscii below escapes them.
  AppendQuoted(out, s, '"', false);
  return out;
}

std::string QuoteToAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  AppendQuoted(out, s, '"', true);
  return out;
}

void AppendSprint(std::string& out, std::span<const Arg> args) {
  Printer p(out);
  bool prev_string = false;
  for (size_t i = 0; i < args.size(); ++i) {
    bool is_string = args[i].IsString();
    // A space goes between two operands only when neither is a string: (1, 2) prints "1 2", but
    // ("a", 1) prints "a1".
    if (i > 0 && !is_string && !prev_string) out.push_back(' ');
    p.f = Flags();
    p.PrintArg(args[i], 'v');
    prev_string = is_string;
  }
}

void AppendSprintln(std::string& out, std::span<const Arg> args) {
  Printer p(out);
  for (size_t i = 0; i < args.size(); ++i) {
    // Unlike AppendSprint, a space separates every pair of operands, and a newline always ends the
    // output.
    if (i > 0) out.push_back(' ');
    p.f = Flags();
    p.PrintArg(args[i], 'v');
  }
  out.push_back('\n');
}

void AppendSprintf(std::string& out, std::string_view format, std::span<const Arg> args) {
  Printer p(out);
  p.DoPrintf(format, args);
}

std::string SprintArgs(std::span<const Arg> args) {
  std::string out;
  AppendSprint(out, args);
  return out;
}

std::string SprintlnArgs(std::span<const Arg> args) {
  std::string out;
  AppendSprintln(out, args);
  return out;
}

std::string SprintfArgs(std::string_view format, std::span<const Arg> args) {
  std::string out;
  // The reservation is a size guess only; the output still grows as needed.
  out.reserve(format.size() + 16 * args.size());
  AppendSprintf(out, format, args);
  return out;
}

}  // namespace hv::base
