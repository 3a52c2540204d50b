/*
 * Checks the text routines of base/text.h case by case: duration and float formatting, quoting
 * with escapes, ASCII case folding, and the Sprint, Sprintln and Sprintf families. The Sprintf
 * tests also cover the markers those routines write for malformed formats and operands. Most tests
 * build a table of inputs and expected strings and compare each entry with EXPECT_EQ, which
 * reports a failing entry without stopping the rest. Sprintf tables format their operands while
 * the array is built, so each case's output already exists when the loop compares it.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "base/error.h"

namespace hv::base {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// The cases pin the unit choice. Below 1µs the count is in ns, below 1ms in µs, and below 1s in ms
// with up to nine significant fraction digits. From one second on the form is hours, minutes and
// seconds, where a zero lower part still prints once a larger unit is present: 90s gives 1m30s and
// one hour gives 1h0m0s.
TEST(FormatDurationTest, Forms) {
  struct Case {
    nanoseconds d;
    const char* want;
  };
  // The two extremes check that the magnitude is formatted without overflow. The int64 maximum in
  // nanoseconds is 2562047h47m16.854775807s, and the minimum is one nanosecond larger in
  // magnitude, so its text ends in 808 after a leading minus.
  const Case cases[] = {
      {nanoseconds(0), "0s"},
      {nanoseconds(1), "1ns"},
      {nanoseconds(999), "999ns"},
      {microseconds(1), "1µs"},
      {nanoseconds(1100), "1.1µs"},
      {nanoseconds(12300), "12.3µs"},
      {microseconds(2200), "2.2ms"},
      {milliseconds(250), "250ms"},
      {nanoseconds(999999999), "999.999999ms"},
      {seconds(1), "1s"},
      {milliseconds(1500), "1.5s"},
      {minutes(1), "1m0s"},
      {milliseconds(62500), "1m2.5s"},
      {seconds(90), "1m30s"},
      {hours(1), "1h0m0s"},
      {hours(1) + minutes(1) + seconds(1) + nanoseconds(1), "1h1m1.000000001s"},
      {hours(100), "100h0m0s"},
      {seconds(-2), "-2s"},
      {nanoseconds(-1), "-1ns"},
      {microseconds(-1500), "-1.5ms"},
      {nanoseconds(std::numeric_limits<int64_t>::max()), "2562047h47m16.854775807s"},
      {nanoseconds(std::numeric_limits<int64_t>::min()), "-2562047h47m16.854775808s"},
  };
  for (const Case& c : cases) {
    // On failure the raw nanosecond count is printed next to the mismatch.
    EXPECT_EQ(FormatDuration(c.d), c.want) << c.d.count();
  }
}

// In the shortest form the cases switch to exponent notation where the decimal exponent leaves the
// range -4 to 5. So 999999 and 0.0001 stay plain, 1e6 and 1e-5 do not, and 123456.7 stays plain
// while 1234567 becomes 1.234567e+06. The digits are the fewest that identify the double, so 0.1 +
// 0.2 needs seventeen of them.
TEST(FormatFloatTest, ShortestForms) {
  struct Case {
    double v;
    const char* want;
  };
  // NaN carries no sign, infinities always carry one, and negative zero keeps its minus.
  const Case cases[] = {
      {1, "1"},
      {0.5, "0.5"},
      {0, "0"},
      {-0.0, "-0"},
      {-1.5, "-1.5"},
      {100, "100"},
      {123456, "123456"},
      {999999, "999999"},
      {123456.7, "123456.7"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {1e-5, "1e-05"},
      {2.5e-7, "2.5e-07"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloat(c.v), c.want) << c.want;
  }
}

TEST(FormatFloatTest, ShortestReadsBackExactly) {
  // A spread of awkward values: each printed form must parse back to the same double.
  uint64_t bits = 0x3FF0000000000001ULL;
  // Each step multiplies and adds in uint64_t, whose wraparound keeps the sequence going and
  // scatters bits over sign, exponent and mantissa, so values of widely different magnitudes are
  // drawn.
  for (int i = 0; i < 2000; ++i) {
    bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
    double v;
    // memcpy reinterprets the 64 bits as a double without breaking aliasing rules.
    std::memcpy(&v, &bits, sizeof(v));
    // NaN never compares equal to itself, so non-finite patterns are skipped; the table test
    // covers their text.
    if (!std::isfinite(v)) continue;
    std::string s = FormatFloat(v);
    // strtod reads the shortest text back to the nearest double, which must be v itself.
    EXPECT_EQ(std::strtod(s.c_str(), nullptr), v) << s;
  }
}

// At 32 bits the digits are the fewest that identify the float, so 0.1f prints as 0.1. 16777216
// has eight digits and decimal exponent 7, past the plain range, hence 1.6777216e+07.
TEST(FormatFloatTest, ThirtyTwoBit) {
  EXPECT_EQ(FormatFloat32(0.1f), "0.1");
  EXPECT_EQ(FormatFloat32(16777216.0f), "1.6777216e+07");
  EXPECT_EQ(FormatFloat32(1.5f), "1.5");
  // The four-argument form takes verb, precision (-1 for shortest) and bit size; with size 32 the
  // value is treated as a float, as the infinite results below show.
  EXPECT_EQ(FormatFloat(0.1f, 'g', -1, 32), "0.1");
  // The same value at 64-bit precision shows the float's binary error.
  EXPECT_EQ(FormatFloat(static_cast<double>(0.1f)), "0.10000000149011612");
  // A double past the float range is infinite at 32 bits, in every form.
  EXPECT_EQ(FormatFloat(1e300, 'e', 3, 32), "+Inf");
  EXPECT_EQ(FormatFloat(-1e39, 'g', -1, 32), "-Inf");
  // At 64 bits the same 1e39 is finite, and 'f' prints every integer digit of the double nearest
  // to it, which is why the text is not a 1 followed by zeros.
  EXPECT_EQ(FormatFloat(1e39, 'f', 2, 64), "999999999999999939709166371603178586112.00");
}

// Precision -1 asks for the fewest digits that read back, with any of f, e or g. A nonnegative
// precision rounds the exact binary value half to even, so 0.125, which is exact, rounds to 0.12.
TEST(FormatFloatTest, FormatAndPrecision) {
  struct Case {
    double v;
    char fmt;
    int prec;
    const char* want;
  };
  // For 'g' the precision counts significant digits and also bounds the plain range. 1234.5678 at
  // precision 3 has decimal exponent 3, not below 3, so it becomes 1.23e+03, while 100 at exponent
  // 2 stays plain. Upper-case verbs change only the exponent letter.
  const Case cases[] = {
      {1.5, 'f', -1, "1.5"},           {1e6, 'f', -1, "1000000"},
      {1e-7, 'f', -1, "0.0000001"},    {123.456, 'f', -1, "123.456"},
      {3.14159, 'f', 2, "3.14"},       {2.5, 'f', 0, "2"},  // round half to even on the exact value
      {0.125, 'f', 2, "0.12"},         {1234.5678, 'e', 3, "1.235e+03"},
      {1e6, 'e', -1, "1e+06"},         {123456, 'e', -1, "1.23456e+05"},
      {1e6, 'E', -1, "1E+06"},         {0.000123, 'g', 2, "0.00012"},
      {1234.5678, 'g', 3, "1.23e+03"}, {100, 'g', 3, "100"},
      {1e6, 'G', -1, "1E+06"},         {std::numeric_limits<double>::infinity(), 'f', 2, "+Inf"},
      {std::nan(""), 'e', -1, "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloat(c.v, c.fmt, c.prec), c.want) << c.v << " " << c.fmt << " " << c.prec;
  }
}

TEST(QuoteTest, Escapes) {
  struct Case {
    std::string in;
    const char* want;
  };
  // Overlong forms and encoded surrogates are invalid UTF-8, so each of their bytes is escaped on
  // its own rather than as one rune; a truncated sequence likewise escapes its lead byte.
  const Case cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"it's", R"("it's")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"h\xC3\xA9llo", "\"h\xC3\xA9llo\""},                          // é kept
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\"\xE6\x97\xA5\xE6\x9C\xAC\""},  // 日本 kept
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                  // emoji kept
      {"\xFF", R"("\xff")"},                                         // invalid byte
      {"a\xC3", R"("a\xc3")"},                                       // truncated sequence
      {"\xC0\xAF", R"("\xc0\xaf")"},                                 // overlong form
      {"\xED\xA0\x80", R"("\xed\xa0\x80")"},                         // surrogate
      {"\xC2\x85", R"("\u0085")"},                                   // C1 control
      {"\xC2\xA0", R"("\u00a0")"},                                   // no-break space
      {"\xE2\x80\xA8", R"("\u2028")"},                               // line separator
      {"\xEF\xBB\xBF", R"("\ufeff")"},                               // byte order mark
      {"\xF3\xB0\x80\x80", R"("\U000f0000")"},                       // private use plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quote(c.in), c.want) << c.want;
  }
}

// Only A to Z fold to a to z; every other byte must match exactly.
TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualFold("Content-Length", "content-LENGTH"));
  EXPECT_TRUE(EqualFold("", ""));
  EXPECT_FALSE(EqualFold("abc", "abd"));
  EXPECT_FALSE(EqualFold("abc", "ab"));
  // '@' and '`' sit next to the letters; bytes past ASCII are compared as they are.
  EXPECT_FALSE(EqualFold("@", "`"));
  EXPECT_FALSE(EqualFold("\xC3\xA9", "\xC3\x89"));
  // AsciiLower changes only the ASCII capitals, leaving digits, punctuation and the two-byte É
  // untouched.
  EXPECT_EQ(AsciiLower("Mixed-CASE_09@[\xC3\x89]"), "mixed-case_09@[\xC3\x89]");
}

TEST(QuoteTest, ToAscii) {
  EXPECT_EQ(QuoteToAscii("h\xC3\xA9llo"), R"("h\u00e9llo")");
  EXPECT_EQ(QuoteToAscii("\xF0\x9F\x98\x80"), R"("\U0001f600")");
  EXPECT_EQ(QuoteToAscii("\xFF\n"), R"("\xff\n")");
}

// A type with a String() member, used below to check that formatting calls it.
struct Named {
  std::string String() const { return "named!"; }
};

// The gaps between enumerator values show that formatting prints the underlying integer, not a
// position.
enum class Color { kRed = 1, kBlue = 7 };

// Sprint adds a space only between two adjacent operands when neither is a string. Characters
// count as strings here, so 'x', 'y', 1 gives xy1, while errors, stringers, numbers and bools are
// spaced. An empty Error prints <nil>.
TEST(SprintTest, SpacesOnlyBetweenNonStrings) {
  Error err("boom");
  EXPECT_EQ(Sprint(), "");
  EXPECT_EQ(Sprint("a", 1, 2, "b"), "a1 2b");
  EXPECT_EQ(Sprint(1, 2), "1 2");
  EXPECT_EQ(Sprint("a", "b"), "ab");
  EXPECT_EQ(Sprint(1.5, true), "1.5 true");
  EXPECT_EQ(Sprint(err, err), "boom boom");
  EXPECT_EQ(Sprint("took ", seconds(90)), "took 1m30s");
  EXPECT_EQ(Sprint(Named(), 3), "named! 3");
  EXPECT_EQ(Sprint('x', 'y', 1), "xy1");
  EXPECT_EQ(Sprint(Error()), "<nil>");
}

// Sprintln puts a space between every pair of operands, strings included, and always ends with a
// newline, even with no operands.
TEST(SprintTest, LnSpacesBetweenAllAndNewline) {
  EXPECT_EQ(Sprintln(), "\n");
  EXPECT_EQ(Sprintln("a", 1, "b"), "a 1 b\n");
  EXPECT_EQ(Sprintln("a", "b"), "a b\n");
  EXPECT_EQ(Sprintln(1e6, milliseconds(250)), "1e+06 250ms\n");
}

// '-' justifies left and overrides '0'. With '0' the sign comes before the zeros, so %05d of -42
// is -0042. Precision sets a minimum digit count, and %.0d of zero prints no digits. %x of a
// negative value keeps the sign before the magnitude.
TEST(SprintfTest, Integers) {
  struct Case {
    std::string got;
    const char* want;
  };
  // %c encodes the code point as UTF-8, giving the replacement character past U+10FFFF. %q quotes
  // it as a character literal, and %U pads to at least four hex digits. int8_t and uint8_t print
  // as numbers, and %+v adds no sign.
  const Case cases[] = {
      {Sprintf("%d", 42), "42"},
      {Sprintf("%v", -7), "-7"},
      {Sprintf("%5d|", 42), "   42|"},
      {Sprintf("%-5d|", 42), "42   |"},
      {Sprintf("%05d", -42), "-0042"},
      {Sprintf("%-05d|", 42), "42   |"},
      {Sprintf("%+d %+d", 5, -5), "+5 -5"},
      {Sprintf("% d", 5), " 5"},
      {Sprintf("%.3d", 7), "007"},
      {Sprintf("%6.3d|", -7), "  -007|"},
      {Sprintf("%.0d|", 0), "|"},
      {Sprintf("%x %X", 255, 255), "ff FF"},
      {Sprintf("%#x %#o %#b", 255, 8, 5), "0xff 010 0b101"},
      {Sprintf("%x", -255), "-ff"},
      {Sprintf("%o %b", 8, 5), "10 101"},
      {Sprintf("%d", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {Sprintf("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Sprintf("%x", std::numeric_limits<uint64_t>::max()), "ffffffffffffffff"},
      {Sprintf("%d %d", int8_t{-5}, uint8_t{200}), "-5 200"},
      {Sprintf("%c", 0x65E5), "\xE6\x97\xA5"},
      {Sprintf("%c", 0x110000), "\xEF\xBF\xBD"},
      {Sprintf("%q", 0x41), "'A'"},
      {Sprintf("%q", '\''), R"('\'')"},
      {Sprintf("%U", 0x1F600), "U+1F600"},
      {Sprintf("%U", 0x41), "U+0041"},
      {Sprintf("%+v", 5), "5"},
      {Sprintf("%v %d", Color::kBlue, Color::kRed), "7 1"},
      {Sprintf("%v", true), "true"},
      {Sprintf("%t|%6t|", false, true), "false|  true|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

// Width and %.Ns count runes, not bytes. %.2s of héllo keeps h and both bytes of é, and %5s pads
// the two three-byte runes with three spaces. %#q uses backquotes unless the text contains one. %x
// writes two hex digits per byte; the space flag separates the bytes, and # adds one prefix, or
// one per byte when spaced.
TEST(SprintfTest, Strings) {
  struct Case {
    std::string got;
    const char* want;
  };
  std::string s = "abc";
  // A null const char* prints <nil>, and a char operand is text for %v and %s but a number for %d.
  const Case cases[] = {
      {Sprintf("%s", "abc"), "abc"},
      {Sprintf("%v|%s", s, std::string_view("xy")), "abc|xy"},
      {Sprintf("%10s|", "abc"), "       abc|"},
      {Sprintf("%-10s|", "abc"), "abc       |"},
      {Sprintf("%.2s", "h\xC3\xA9llo"), "h\xC3\xA9"},
      {Sprintf("%5s|", "\xE6\x97\xA5\xE6\x9C\xAC"), "   \xE6\x97\xA5\xE6\x9C\xAC|"},
      {Sprintf("%q", "a\nb"), R"("a\nb")"},
      {Sprintf("%8q|", "a"), R"(     "a"|)"},
      {Sprintf("%#q", "ab"), "`ab`"},
      {Sprintf("%#q", "a`b"), R"("a`b")"},
      {Sprintf("%+q", "\xC3\xA9"), R"("\u00e9")"},
      {Sprintf("%x", "hi"), "6869"},
      {Sprintf("%X", "hi"), "6869"},
      {Sprintf("% x", "hi!"), "68 69 21"},
      {Sprintf("%#x", "hi"), "0x6869"},
      {Sprintf("% #X", "hi"), "0X68 0X69"},
      {Sprintf("%x", std::string("\x00\xff", 2)), "00ff"},
      {Sprintf("%#v", "a"), R"("a")"},
      {Sprintf("%v%s", 'c', 'd'), "cd"},
      {Sprintf("%d", 'A'), "65"},
      {Sprintf("%s", static_cast<const char*>(nullptr)), "<nil>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

// %f, %F and %e default to six fraction digits, while %v and %g use the shortest form. Infinities
// and NaN ignore the '0' flag and pad with spaces, and %+f gives NaN a plus sign.
TEST(SprintfTest, Floats) {
  struct Case {
    std::string got;
    const char* want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // %.0f of 2.5 shows half-to-even rounding, and 0.016666 at two places rounds up to 0.02.
  const Case cases[] = {
      {Sprintf("%v", 1.5), "1.5"},
      {Sprintf("%v", 1e6), "1e+06"},
      {Sprintf("%v", 0.1f), "0.1"},
      {Sprintf("%f", 1.5), "1.500000"},
      {Sprintf("%F", 1.5), "1.500000"},
      {Sprintf("%.2f", 3.14159), "3.14"},
      {Sprintf("%.0f", 2.5), "2"},
      {Sprintf("%8.3f|", 3.14159), "   3.142|"},
      {Sprintf("%-8.2f|", 3.14159), "3.14    |"},
      {Sprintf("%08.3f", -3.14159), "-003.142"},
      {Sprintf("%+.1f", 2.0), "+2.0"},
      {Sprintf("% .1f", 2.0), " 2.0"},
      {Sprintf("%e", 1234.5678), "1.234568e+03"},
      {Sprintf("%E", 1234.5678), "1.234568E+03"},
      {Sprintf("%.2e", 0.0), "0.00e+00"},
      {Sprintf("%g", 1e-7), "1e-07"},
      {Sprintf("%g", 100000.0), "100000"},
      {Sprintf("%.3g", 1234.5678), "1.23e+03"},
      {Sprintf("%f", inf), "+Inf"},
      {Sprintf("%v", -inf), "-Inf"},
      {Sprintf("%06.1f|", inf), "  +Inf|"},
      {Sprintf("%5.1f|", std::nan("")), "  NaN|"},
      {Sprintf("%+f", std::nan("")), "+NaN"},
      {Sprintf("%.2f/sec", 0.016666), "0.02/sec"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

// Durations use the FormatDuration text for %v, %s and %q but their nanosecond count for %d; a
// duration<double> of 0.25 seconds becomes 250ms. Errors print their message, %w formats like %v,
// and stringers honor width and '-'.
TEST(SprintfTest, DurationsErrorsStringers) {
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {Sprintf("%v", milliseconds(1500)), "1.5s"},
      {Sprintf("%s", minutes(1)), "1m0s"},
      {Sprintf("%8v|", seconds(2)), "      2s|"},
      {Sprintf("%d", seconds(1)), "1000000000"},
      {Sprintf("%q", seconds(1)), R"("1s")"},
      {Sprintf("%v", std::chrono::duration<double>(0.25)), "250ms"},
      {Sprintf("failed: %v", Error("boom")), "failed: boom"},
      {Sprintf("%v", Error()), "<nil>"},
      {Sprintf("%q", Error("a\"b")), R"("a\"b")"},
      {Sprintf("%w", Error("wrapped")), "wrapped"},
      {Sprintf("%s", Named()), "named!"},
      {Sprintf("%-8s|", Named()), "named!  |"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

// Faults are written into the output as markers. An absent operand gives %!verb(MISSING), and an
// operand the verb does not fit gives %!verb(type=value). Leftover operands are listed with their
// types in %!(EXTRA ...), and a format ending after '%' and its flags gives %!(NOVERB).
TEST(SprintfTest, MalformedFormatsAndOperands) {
  struct Case {
    std::string got;
    const char* want;
  };
  // With '*' the width or precision comes from the next operand, and a negative width justifies
  // left. A non-integer or oversized one writes %!(BADWIDTH) or %!(BADPREC), and the verb then
  // uses the operand after it. A written width too long to parse ends as NOVERB, leaving its
  // operand extra; a multibyte verb is kept as one rune.
  const Case cases[] = {
      {Sprintf("100%%"), "100%"},
      {Sprintf("%5%"), "%"},
      {Sprintf("no verbs"), "no verbs"},
      {Sprintf("%d"), "%!d(MISSING)"},
      {Sprintf("%d %s", 1), "1 %!s(MISSING)"},
      {Sprintf("%d", "x"), "%!d(string=x)"},
      {Sprintf("%s", 5), "%!s(int=5)"},
      {Sprintf("%z", 5), "%!z(int=5)"},
      {Sprintf("%t", 1), "%!t(int=1)"},
      {Sprintf("%d", 1.5), "%!d(float64=1.5)"},
      {Sprintf("%f", true), "%!f(bool=true)"},
      {Sprintf("%d", Named()), "%!d(stringer=named!)"},
      {Sprintf("a", 1, "b"), "a%!(EXTRA int=1, string=b)"},
      {Sprintf("%"), "%!(NOVERB)"},
      {Sprintf("abc%-"), "abc%!(NOVERB)"},
      {Sprintf("%*d", 5, 42), "   42"},
      {Sprintf("%-*d|", 4, 42), "42  |"},
      {Sprintf("%*d|", -4, 42), "42  |"},
      {Sprintf("%.*f", 2, 3.14159), "3.14"},
      {Sprintf("%*d", "x", 1), "%!(BADWIDTH)1"},
      {Sprintf("%.*d", "x", 1), "%!(BADPREC)1"},
      {Sprintf("%*d", 10000000, 1), "%!(BADWIDTH)1"},
      {Sprintf("%99999999999d", 1), "%!(NOVERB)%!(EXTRA int=1)"},
      {Sprintf("%\xE6\x97\xA5", 1), "%!\xE6\x97\xA5(int=1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

// The Append forms take a span of Arg and extend the given string. After the prefix, %d-%s adds
// 3-x, Sprint adds 3x with no space before the string, and Sprintln adds 3 x and a newline.
TEST(SprintfTest, AppendFormsReuseTheBuffer) {
  std::string line = "prefix: ";
  const Arg args[] = {Arg(3), Arg("x")};
  AppendSprintf(line, "%d-%s", args);
  AppendSprint(line, args);
  AppendSprintln(line, args);
  EXPECT_EQ(line, "prefix: 3-x3x3 x\n");
}

}  // namespace
}  // namespace hv::base
