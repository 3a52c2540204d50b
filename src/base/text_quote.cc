// UTF-8 reading and writing, and the quoted forms of texts and runes.

#include <algorithm>
#include <iterator>

#include "base/text.h"
#include "base/text_parts.h"

namespace hv::base {
namespace textparts {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool IsSurrogate(char32_t r) { return r >= 0xD800 && r <= 0xDFFF; }

// What a lead byte announces: the length of the sequence, the payload bits it carries and the
// smallest code point that needs this length (a smaller one is an overlong form).
struct SequenceShape {
  size_t length;
  char32_t payload;
  char32_t smallest;
};

// Length 0 for a byte that cannot start a sequence (a continuation byte, C0, C1, F5..FF).
SequenceShape ShapeOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, char32_t{lead} & 0x1Fu, 0x80};
  if (lead >= 0xE0 && lead <= 0xEF) return {3, char32_t{lead} & 0x0Fu, 0x800};
  if (lead >= 0xF0 && lead <= 0xF4) return {4, char32_t{lead} & 0x07u, 0x10000};
  return {0, 0, 0};
}

// Code point ranges that are not shown as themselves, in order. Non-characters U+xFFFE and
// U+xFFFF of every plane are checked apart.
struct RuneRange {
  char32_t first;
  char32_t last;
};
constexpr RuneRange kHiddenRunes[] = {
    {0x0000, 0x001F},     // C0 controls
    {0x007F, 0x009F},     // DEL, C1 controls
    {0x00A0, 0x00A0},     // no-break space
    {0x00AD, 0x00AD},     // soft hyphen
    {0x0600, 0x0605},     // Arabic number signs
    {0x061C, 0x061C},     // Arabic letter mark
    {0x06DD, 0x06DD},     // Arabic end of ayah
    {0x070F, 0x070F},     // Syriac abbreviation mark
    {0x1680, 0x1680},     // Ogham space mark
    {0x180E, 0x180E},     // Mongolian vowel separator
    {0x2000, 0x200F},     // spaces, zero-width characters, direction marks
    {0x2028, 0x202F},     // line and paragraph separators, embeddings, narrow no-break space
    {0x205F, 0x206F},     // medium space, invisible operators, deprecated format characters
    {0x3000, 0x3000},     // ideographic space
    {0xD800, 0xF8FF},     // surrogates, private use
    {0xFDD0, 0xFDEF},     // non-characters
    {0xFEFF, 0xFEFF},     // byte order mark
    {0xFFF9, 0xFFFB},     // interlinear annotation
    {0x110BD, 0x110BD},   // Kaithi number sign
    {0x110CD, 0x110CD},   // Kaithi number sign above
    {0x1D173, 0x1D17A},   // musical format characters
    {0xE0001, 0xE0001},   // language tag
    {0xE0020, 0xE007F},   // tag characters
    {0xF0000, 0x10FFFF},  // private use planes
};

// The escape letter of a control character that has one, or 0.
char EscapeLetter(char32_t r) {
  switch (r) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    default:
      return 0;
  }
}

// Appends `prefix` and `digits` lower-case hex digits of v.
void AppendHexEscape(std::string& out, const char* prefix, uint32_t v, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out.push_back(kHexDigits[(v >> shift) & 0xF]);
}

}  // namespace

LeadingRune ReadRune(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return {lead, 1};
  const SequenceShape shape = ShapeOf(lead);
  if (shape.length == 0 || s.size() < shape.length) return {kReplacementRune, 1};
  char32_t rune = shape.payload;
  for (size_t k = 1; k < shape.length; ++k) {
    const auto b = static_cast<unsigned char>(s[k]);
    if (!IsContinuation(b)) return {kReplacementRune, 1};
    rune = (rune << 6) | (b & 0x3Fu);
  }
  if (rune < shape.smallest || IsSurrogate(rune) || rune > kLastRune) {
    return {kReplacementRune, 1};
  }
  return {rune, shape.length};
}

void AppendUtf8(std::string& out, char32_t r) {
  if (r > kLastRune || IsSurrogate(r)) r = kReplacementRune;
  auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (r < 0x80) {
    put(r);
    return;
  }
  // Lead byte, then six payload bits per continuation byte, highest first.
  int continuation = r < 0x800 ? 1 : r < 0x10000 ? 2 : 3;
  static constexpr char32_t kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
  put(kLeadMarks[continuation] | (r >> (6 * continuation)));
  for (int k = continuation - 1; k >= 0; --k) put(0x80 | ((r >> (6 * k)) & 0x3F));
}

size_t CountRunes(std::string_view s) {
  size_t count = 0;
  for (size_t at = 0; at < s.size(); ++count) {
    const auto b = static_cast<unsigned char>(s[at]);
    at += b < 0x80 ? 1 : ReadRune(s.substr(at)).bytes;
  }
  return count;
}

std::string_view FirstRunes(std::string_view s, size_t n) {
  size_t at = 0;
  for (; n > 0 && at < s.size(); --n) at += ReadRune(s.substr(at)).bytes;
  return s.substr(0, at);
}

bool IsShownRune(char32_t r) {
  if (r >= 0x20 && r < 0x7F) return true;
  if (r > kLastRune) return false;
  if ((r & 0xFFFE) == 0xFFFE) return false;  // U+xFFFE, U+xFFFF
  const RuneRange* next =
      std::upper_bound(std::begin(kHiddenRunes), std::end(kHiddenRunes), r,
                       [](char32_t value, const RuneRange& range) { return value < range.first; });
  // `next` is the first range starting past r; r is hidden when the range before holds it.
  return next == std::begin(kHiddenRunes) || std::prev(next)->last < r;
}

void AppendEscapedRune(std::string& out, char32_t r, QuoteStyle style) {
  if (r == static_cast<unsigned char>(style.delimiter) || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (IsShownRune(r) && (r < 0x80 || !style.ascii_only)) {
    AppendUtf8(out, r);
    return;
  }
  if (char letter = EscapeLetter(r)) {
    out.push_back('\\');
    out.push_back(letter);
    return;
  }
  if (r < 0x20 || r == 0x7F) {
    AppendHexEscape(out, "\\x", r, 2);
    return;
  }
  if (r > kLastRune || IsSurrogate(r)) r = kReplacementRune;
  if (r <= 0xFFFF) {
    AppendHexEscape(out, "\\u", r, 4);
  } else {
    AppendHexEscape(out, "\\U", r, 8);
  }
}

void AppendQuoted(std::string& out, std::string_view s, QuoteStyle style) {
  out.push_back(style.delimiter);
  size_t at = 0;
  while (at < s.size()) {
    // A run of plain ASCII that needs no escape is copied as it is.
    size_t plain = at;
    while (plain < s.size()) {
      const auto b = static_cast<unsigned char>(s[plain]);
      if (b < 0x20 || b >= 0x7F || b == '\\' || b == static_cast<unsigned char>(style.delimiter)) {
        break;
      }
      ++plain;
    }
    out.append(s, at, plain - at);
    at = plain;
    if (at == s.size()) break;
    const LeadingRune next = ReadRune(s.substr(at));
    if (next.invalid()) {
      AppendHexEscape(out, "\\x", static_cast<unsigned char>(s[at]), 2);
    } else {
      AppendEscapedRune(out, next.rune, style);
    }
    at += next.bytes;
  }
  out.push_back(style.delimiter);
}

bool FitsBackquotes(std::string_view s) {
  for (size_t at = 0; at < s.size();) {
    const LeadingRune next = ReadRune(s.substr(at));
    at += next.bytes;
    if (next.invalid() || next.rune == 0xFEFF || next.rune == '`' || next.rune == 0x7F) {
      return false;
    }
    if (next.rune < 0x20 && next.rune != '\t') return false;
  }
  return true;
}

}  // namespace textparts

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  textparts::AppendQuoted(out, s, {});
  return out;
}

std::string QuoteToAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  textparts::AppendQuoted(out, s, {.delimiter = '"', .ascii_only = true});
  return out;
}

}  // namespace hv::base
