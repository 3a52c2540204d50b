// The formatter behind Sprint, Sprintln and Sprintf.
//
// A format is plain text with directives: '%', flags, an optional width, an optional
// precision and a verb. A directive takes the next operand (and, for a '*' width or precision,
// the operand before it) and renders it by the verb:
//
//   %v  the operand's natural form: text as it is, integers in decimal, floats in their
//       shortest form ('g'), durations as FormatDuration, booleans "true"/"false"; %w is %v
//   %s  text; %q quoted text (Quote), or a quoted rune for an integer
//   %d %b %o %O %x %X  integers in base 10, 2, 8, 8 with "0o", 16, 16 upper-case; %x %X of a
//       text: two hex digits per byte
//   %c  the rune of an integer; %U "U+" and at least four upper-case hex digits
//   %e %E %f %F %g %G  floats (precision 6 for e E f F, shortest for g G unless given)
//   %t  booleans; %%  a percent sign, taking no operand
//
// Flags: '-' pads on the right; '0' pads numbers with zeros after the sign (texts with zeros
// on the left; never with '-'); '+' always writes a number's sign, and quotes with ASCII only
// for %q; ' ' writes a space where a positive number has no sign, and a space between the
// bytes of %x; '#' adds 0x 0X 0b 0 prefixes, backquotes a text for %q when it can, adds the
// quoted rune to %U and quotes a text for %v. The width counts runes; the precision is the
// number of digits for floats, the least number of digits for integers (%.0d of zero is
// empty) and the most runes taken from a text.
//
// What cannot be rendered is shown in the output instead of failing:
//   "%!d(MISSING)"          a directive without an operand
//   "%!d(string=abc)"       a verb that does not suit its operand (the operand's type, then
//                           its %v form)
//   "%!(EXTRA int=1, string=a)"  operands left over at the end
//   "%!(BADWIDTH)" "%!(BADPREC)"  a '*' operand that is not an integer within ±1000000
//   "%!(NOVERB)"            the format ends inside a directive, or holds a width or precision
//                           past 1000000 (the rest of the format is then dropped)

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text.h"
#include "base/text_parts.h"

namespace hv::base {
namespace {

using textparts::AppendUtf8;

// The largest width or precision a format or a '*' operand may give.
constexpr int kLargestCount = 1000000;

// One directive of a format, such as "%-08.3f".
struct Directive {
  bool left = false;    // '-'
  bool zeros = false;   // '0' (never set together with `left`)
  bool plus = false;    // '+'
  bool space = false;   // ' '
  bool alt = false;     // '#'
  bool quoted = false;  // %#v: texts are quoted
  bool has_width = false;
  bool has_precision = false;
  bool bad_width = false;      // a '*' width operand that could not be used
  bool bad_precision = false;  // the same for a '*' precision
  int width = 0;
  int precision = 0;
  char32_t verb = 'v';
};

// The operand types a verb applies to.
enum OperandUse : uint8_t {
  kUseText = 1,
  kUseInteger = 2,
  kUseFloat = 4,
  kUseTruth = 8,
};

uint8_t UsesOf(char32_t verb) {
  switch (verb) {
    case 'v':
      return kUseText | kUseInteger | kUseFloat | kUseTruth;
    case 's':
      return kUseText;
    case 'q':
    case 'x':
    case 'X':
      return kUseText | kUseInteger;
    case 'd':
    case 'b':
    case 'o':
    case 'O':
    case 'c':
    case 'U':
      return kUseInteger;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      return kUseFloat;
    case 't':
      return kUseTruth;
    default:
      return 0;
  }
}

// The type name shown for an operand in the "%!verb(type=value)" and EXTRA notes.
std::string_view TypeName(Arg::Kind kind) {
  switch (kind) {
    case Arg::Kind::kString:
      return "string";
    case Arg::Kind::kChar:
      return "uint8";
    case Arg::Kind::kBool:
      return "bool";
    case Arg::Kind::kInt:
      return "int";
    case Arg::Kind::kUint:
      return "uint";
    case Arg::Kind::kFloat64:
      return "float64";
    case Arg::Kind::kFloat32:
      return "float32";
    case Arg::Kind::kDuration:
      return "time.Duration";
    case Arg::Kind::kStringer:
      return "stringer";
  }
  return "?";
}

// ---- reading a directive ----

// Reads the decimal count at format[at]. Empty when there is no digit, or when the count
// passes kLargestCount: the rest of the format is then consumed.
std::optional<int> ReadCount(std::string_view format, size_t& at) {
  const size_t first = at;
  int value = 0;
  for (; at < format.size() && format[at] >= '0' && format[at] <= '9'; ++at) {
    value = value * 10 + (format[at] - '0');
    if (value > kLargestCount) {
      at = format.size();
      return std::nullopt;
    }
  }
  if (at == first) return std::nullopt;
  return value;
}

// The value of a '*' operand: an integer within ±kLargestCount.
std::optional<int> CountOperand(std::span<const Arg> args, size_t index) {
  if (index >= args.size()) return std::nullopt;
  const Arg& a = args[index];
  if (a.kind() == Arg::Kind::kInt) {
    int64_t v = a.int_value();
    if (v < -kLargestCount || v > kLargestCount) return std::nullopt;
    return static_cast<int>(v);
  }
  if (a.kind() == Arg::Kind::kUint && a.uint_value() <= static_cast<uint64_t>(kLargestCount)) {
    return static_cast<int>(a.uint_value());
  }
  return std::nullopt;
}

// Reads the directive that follows a '%' at format[at], leaving `at` after its verb. A '*'
// takes the operand at `next_operand` (whether or not it can be used). False when the format
// ends before the verb.
bool ReadDirective(std::string_view format, size_t& at, std::span<const Arg> args,
                   size_t& next_operand, Directive& d) {
  for (; at < format.size(); ++at) {
    const char c = format[at];
    if (c == '-') {
      d.left = true;
      d.zeros = false;
    } else if (c == '0') {
      d.zeros = !d.left;
    } else if (c == '+') {
      d.plus = true;
    } else if (c == ' ') {
      d.space = true;
    } else if (c == '#') {
      d.alt = true;
    } else {
      break;
    }
  }

  if (at < format.size() && format[at] == '*') {
    ++at;
    if (std::optional<int> w = CountOperand(args, next_operand)) {
      d.has_width = true;
      d.width = *w;
      if (d.width < 0) {  // a negative width pads on the right
        d.width = -d.width;
        d.left = true;
        d.zeros = false;
      }
    } else {
      d.bad_width = true;
    }
    ++next_operand;
  } else if (std::optional<int> w = ReadCount(format, at)) {
    d.has_width = true;
    d.width = *w;
  }

  if (at < format.size() && format[at] == '.') {
    ++at;
    if (at < format.size() && format[at] == '*') {
      ++at;
      if (std::optional<int> p = CountOperand(args, next_operand)) {
        d.has_precision = *p >= 0;  // a negative precision is none
        d.precision = d.has_precision ? *p : 0;
      } else {
        d.bad_precision = true;
      }
      ++next_operand;
    } else {
      // A point without digits is precision zero.
      d.has_precision = true;
      d.precision = ReadCount(format, at).value_or(0);
    }
  }

  if (at >= format.size()) return false;
  const auto lead = static_cast<unsigned char>(format[at]);
  if (lead < 0x80) {
    d.verb = lead;
    ++at;
  } else {
    const textparts::LeadingRune verb = textparts::ReadRune(format.substr(at));
    d.verb = verb.rune;
    at += verb.bytes;
  }
  return true;
}

// ---- rendering operands ----

class Renderer {
 public:
  explicit Renderer(std::string& out) : out_(out) {}

  // Renders `a` by the directive, or the note of a verb that does not suit it.
  void Render(const Arg& a, const Directive& directive);
  // Renders `a` as %v without flags.
  void RenderPlain(const Arg& a) { Render(a, Directive()); }

 private:
  void Text(std::string_view s);
  void HexBytes(std::string_view s, bool upper);
  void QuotedText(std::string_view s);
  void Integer(uint64_t bits, bool is_signed);
  void Digits(uint64_t bits, bool is_signed, int base, bool upper);
  void RuneOf(uint64_t bits);
  void QuotedRune(uint64_t bits);
  void CodePoint(uint64_t bits);
  void Float(double v, int bits);
  void Mismatch(const Arg& a);

  // The fill of the padding: zeros for the '0' flag where the rendering allows them.
  char Fill(bool zeros_allowed) const { return zeros_allowed && d_.zeros ? '0' : ' '; }
  // The padding that brings `shown` runes up to the width.
  size_t PaddingFor(size_t shown) const {
    const auto width = static_cast<size_t>(d_.width);
    return d_.has_width && width > shown ? width - shown : 0;
  }
  // Writes `s` padded to the width; `runes` is how many runes it shows.
  void Padded(std::string_view s, size_t runes, char fill) {
    const size_t padding = PaddingFor(runes);
    if (!d_.left) out_.append(padding, fill);
    out_ += s;
    if (d_.left) out_.append(padding, ' ');
  }
  void PaddedRunes(std::string_view s, char fill) {
    Padded(s, d_.has_width ? textparts::CountRunes(s) : 0, fill);
  }

  std::string& out_;
  Directive d_;
};

void Renderer::Render(const Arg& a, const Directive& directive) {
  d_ = directive;
  if (d_.verb == 'w') d_.verb = 'v';
  if (d_.verb == 'v') {
    // For %v, '#' asks for quoted texts and '+' changes nothing.
    d_.quoted = d_.alt;
    d_.alt = false;
    d_.plus = false;
  }
  const uint8_t uses = UsesOf(d_.verb);
  switch (a.kind()) {
    case Arg::Kind::kString:
      if (uses & kUseText) return Text(a.text());
      break;
    case Arg::Kind::kChar:
      if (d_.verb == 'v' || d_.verb == 's') {
        const char c = static_cast<char>(a.int_value());
        return Text(std::string_view(&c, 1));
      }
      if (uses & kUseInteger) return Integer(static_cast<uint64_t>(a.int_value()), false);
      break;
    case Arg::Kind::kBool:
      if (uses & kUseTruth) {
        return PaddedRunes(a.int_value() != 0 ? "true" : "false", Fill(true));
      }
      break;
    case Arg::Kind::kInt:
      if (uses & kUseInteger) return Integer(static_cast<uint64_t>(a.int_value()), true);
      break;
    case Arg::Kind::kUint:
      if (uses & kUseInteger) return Integer(a.uint_value(), false);
      break;
    case Arg::Kind::kFloat64:
      if (uses & kUseFloat) return Float(a.float_value(), 64);
      break;
    case Arg::Kind::kFloat32:
      if (uses & kUseFloat) return Float(a.float_value(), 32);
      break;
    case Arg::Kind::kDuration:
      // A duration is its text for the text verbs, its nanoseconds for the integer verbs.
      if (uses & kUseText) {
        std::string text;
        textparts::AppendDuration(text, std::chrono::nanoseconds(a.int_value()));
        return Text(text);
      }
      if (uses & kUseInteger) return Integer(static_cast<uint64_t>(a.int_value()), true);
      break;
    case Arg::Kind::kStringer:
      if (uses & kUseText) return Text(a.StringerText());
      break;
  }
  Mismatch(a);
}

void Renderer::Mismatch(const Arg& a) {
  const char32_t verb = d_.verb;
  out_ += "%!";
  AppendUtf8(out_, verb);
  out_.push_back('(');
  out_ += TypeName(a.kind());
  out_.push_back('=');
  RenderPlain(a);
  out_.push_back(')');
}

void Renderer::Text(std::string_view s) {
  switch (d_.verb) {
    case 'x':
    case 'X':
      return HexBytes(s, d_.verb == 'X');
    case 'q':
      return QuotedText(s);
    default:  // 'v' 's'
      break;
  }
  if (d_.quoted) {
    std::string quoted;
    textparts::AppendQuoted(quoted, s, {});
    return PaddedRunes(quoted, Fill(true));
  }
  if (d_.has_precision) s = textparts::FirstRunes(s, static_cast<size_t>(d_.precision));
  PaddedRunes(s, Fill(true));
}

void Renderer::QuotedText(std::string_view s) {
  if (d_.has_precision) s = textparts::FirstRunes(s, static_cast<size_t>(d_.precision));
  std::string quoted;
  if (d_.alt && textparts::FitsBackquotes(s)) {
    quoted.reserve(s.size() + 2);
    quoted.push_back('`');
    quoted += s;
    quoted.push_back('`');
  } else {
    textparts::AppendQuoted(quoted, s, {.delimiter = '"', .ascii_only = d_.plus});
  }
  PaddedRunes(quoted, Fill(true));
}

// Two hex digits per byte (of at most `precision` bytes). ' ' puts a space between bytes, '#'
// a 0x (0X) before the first byte, or before each byte together with ' '.
void Renderer::HexBytes(std::string_view s, bool upper) {
  size_t count = s.size();
  if (d_.has_precision) count = std::min(count, static_cast<size_t>(d_.precision));
  const char fill = Fill(true);
  if (count == 0) {
    out_.append(d_.has_width ? static_cast<size_t>(d_.width) : 0, fill);
    return;
  }
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  const char* prefix = upper ? "0X" : "0x";
  const size_t per_byte = d_.alt && d_.space ? 4 : 2;
  size_t shown = per_byte * count;
  if (d_.space) shown += count - 1;
  if (d_.alt && !d_.space) shown += 2;
  const size_t padding = PaddingFor(shown);
  if (!d_.left) out_.append(padding, fill);
  for (size_t k = 0; k < count; ++k) {
    if (k > 0 && d_.space) out_.push_back(' ');
    if (d_.alt && (k == 0 || d_.space)) out_ += prefix;
    const auto b = static_cast<unsigned char>(s[k]);
    out_.push_back(digits[b >> 4]);
    out_.push_back(digits[b & 0xF]);
  }
  if (d_.left) out_.append(padding, ' ');
}

void Renderer::Integer(uint64_t bits, bool is_signed) {
  switch (d_.verb) {
    case 'b':
      return Digits(bits, is_signed, 2, false);
    case 'o':
    case 'O':
      return Digits(bits, is_signed, 8, false);
    case 'x':
      return Digits(bits, is_signed, 16, false);
    case 'X':
      return Digits(bits, is_signed, 16, true);
    case 'c':
      return RuneOf(bits);
    case 'q':
      return QuotedRune(bits);
    case 'U':
      return CodePoint(bits);
    default:  // 'v' 'd'
      return Digits(bits, is_signed, 10, false);
  }
}

// Sign, prefixes, leading zeros and digits, padded with spaces. The least number of digits is
// the precision, or with '0' and a width, the width less the sign.
void Renderer::Digits(uint64_t bits, bool is_signed, int base, bool upper) {
  const bool negative = is_signed && static_cast<int64_t>(bits) < 0;
  const uint64_t magnitude = negative ? 0 - bits : bits;
  if (d_.has_precision && d_.precision == 0 && magnitude == 0) {
    out_.append(d_.has_width ? static_cast<size_t>(d_.width) : 0, ' ');
    return;
  }
  char digits[64];
  const std::to_chars_result written =
      std::to_chars(digits, digits + sizeof(digits), magnitude, base);
  const auto digit_count = static_cast<size_t>(written.ptr - digits);
  if (upper) {
    for (char* p = digits; p != written.ptr; ++p) {
      if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    }
  }

  const char sign = negative ? '-' : d_.plus ? '+' : d_.space ? ' ' : 0;
  size_t least_digits = 0;
  if (d_.has_precision) {
    least_digits = static_cast<size_t>(d_.precision);
  } else if (d_.zeros && d_.has_width) {
    const int room = d_.width - (sign != 0 ? 1 : 0);
    least_digits = room > 0 ? static_cast<size_t>(room) : 0;
  }
  const size_t zeros = least_digits > digit_count ? least_digits - digit_count : 0;

  std::string_view prefix;
  if (d_.alt) {
    if (base == 2) prefix = "0b";
    if (base == 16) prefix = upper ? "0X" : "0x";
    // '#' gives octal a leading zero unless it already starts with one.
    if (base == 8 && zeros == 0 && digits[0] != '0') prefix = "0";
  }
  const std::string_view octal_mark = d_.verb == 'O' ? "0o" : "";

  const size_t shown =
      (sign != 0 ? 1 : 0) + octal_mark.size() + prefix.size() + zeros + digit_count;
  const size_t padding = PaddingFor(shown);
  if (!d_.left) out_.append(padding, ' ');
  if (sign != 0) out_.push_back(sign);
  out_ += octal_mark;
  out_ += prefix;
  out_.append(zeros, '0');
  out_.append(digits, digit_count);
  if (d_.left) out_.append(padding, ' ');
}

void Renderer::RuneOf(uint64_t bits) {
  const char32_t rune =
      bits > textparts::kLastRune ? textparts::kReplacementRune : static_cast<char32_t>(bits);
  std::string text;
  AppendUtf8(text, rune);
  Padded(text, 1, ' ');
}

void Renderer::QuotedRune(uint64_t bits) {
  const char32_t rune =
      bits > textparts::kLastRune ? textparts::kReplacementRune : static_cast<char32_t>(bits);
  std::string text = "'";
  textparts::AppendEscapedRune(text, rune, {.delimiter = '\'', .ascii_only = d_.plus});
  text.push_back('\'');
  PaddedRunes(text, ' ');
}

// "U+" and the upper-case hex digits, at least four (or the precision); '#' adds the rune
// between single quotes when it is shown as itself.
void Renderer::CodePoint(uint64_t bits) {
  char hex[20];
  const std::to_chars_result written = std::to_chars(hex, hex + sizeof(hex), bits, 16);
  const auto hex_count = static_cast<size_t>(written.ptr - hex);
  const size_t least = d_.has_precision && d_.precision > 4 ? static_cast<size_t>(d_.precision) : 4;
  std::string text = "U+";
  if (hex_count < least) text.append(least - hex_count, '0');
  for (const char* p = hex; p != written.ptr; ++p) {
    text.push_back(*p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p);
  }
  if (d_.alt && bits <= textparts::kLastRune &&
      textparts::IsShownRune(static_cast<char32_t>(bits))) {
    text += " '";
    AppendUtf8(text, static_cast<char32_t>(bits));
    text.push_back('\'');
  }
  PaddedRunes(text, ' ');
}

// The number as AppendFloat writes it, then its sign by the flags: '-' when negative, else
// '+' for '+' (and always for +Inf unless ' ' is given), ' ' for ' '. '0' pads finite numbers
// with zeros after the sign; NaN and infinities are padded with spaces.
void Renderer::Float(double v, int bits) {
  char form = d_.verb == 'v' ? 'g' : static_cast<char>(d_.verb);
  int precision = form == 'g' || form == 'G' ? -1 : 6;
  if (d_.has_precision) precision = d_.precision;

  const size_t start = out_.size();
  textparts::AppendFloat(out_, v, form, precision, bits);
  const bool is_nan = out_[start] == 'N';
  const bool is_inf = !is_nan && out_.size() > start + 1 && out_[start + 1] == 'I';
  const bool has_sign = out_[start] == '-' || out_[start] == '+';

  char sign = 0;
  if (out_[start] == '-') {
    sign = '-';
  } else if (d_.plus) {
    sign = '+';
  } else if (d_.space) {
    sign = ' ';
  } else if (is_inf) {
    sign = '+';
  }
  if (has_sign) {
    out_[start] = sign;
  } else if (sign != 0) {
    out_.insert(start, 1, sign);
  }

  const size_t padding = PaddingFor(out_.size() - start);
  if (padding == 0) return;
  if (d_.left) {
    out_.append(padding, ' ');
  } else if (d_.zeros && !is_nan && !is_inf) {
    out_.insert(start + (sign != 0 ? 1 : 0), padding, '0');
  } else {
    out_.insert(start, padding, ' ');
  }
}

}  // namespace

void AppendSprint(std::string& out, std::span<const Arg> args) {
  Renderer renderer(out);
  for (size_t k = 0; k < args.size(); ++k) {
    // A space between two operands when neither is a text.
    if (k > 0 && !args[k].IsString() && !args[k - 1].IsString()) out.push_back(' ');
    renderer.RenderPlain(args[k]);
  }
}

void AppendSprintln(std::string& out, std::span<const Arg> args) {
  Renderer renderer(out);
  for (size_t k = 0; k < args.size(); ++k) {
    if (k > 0) out.push_back(' ');
    renderer.RenderPlain(args[k]);
  }
  out.push_back('\n');
}

void AppendSprintf(std::string& out, std::string_view format, std::span<const Arg> args) {
  Renderer renderer(out);
  size_t next_operand = 0;
  size_t at = 0;
  while (at < format.size()) {
    const size_t percent = format.find('%', at);
    if (percent == std::string_view::npos) {
      out += format.substr(at);
      break;
    }
    out += format.substr(at, percent - at);
    at = percent + 1;

    Directive d;
    const bool complete = ReadDirective(format, at, args, next_operand, d);
    if (d.bad_width) out += "%!(BADWIDTH)";
    if (d.bad_precision) out += "%!(BADPREC)";
    if (!complete) {
      out += "%!(NOVERB)";
      break;
    }
    if (d.verb == '%') {
      out.push_back('%');
    } else if (next_operand >= args.size()) {
      out += "%!";
      AppendUtf8(out, d.verb);
      out += "(MISSING)";
    } else {
      renderer.Render(args[next_operand++], d);
    }
  }

  if (next_operand < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = next_operand; k < args.size(); ++k) {
      if (k > next_operand) out += ", ";
      out += TypeName(args[k].kind());
      out.push_back('=');
      renderer.RenderPlain(args[k]);
    }
    out.push_back(')');
  }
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
  out.reserve(format.size() + 16 * args.size());
  AppendSprintf(out, format, args);
  return out;
}

}  // namespace hv::base
