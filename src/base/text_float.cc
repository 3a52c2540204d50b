// Floating-point numbers as text: the shortest form that reads back exactly, and the forms
// with a fixed number of digits.

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "base/text.h"
#include "base/text_parts.h"

namespace hv::base {
namespace textparts {
namespace {

// The fewest significant digits that read back as the same value, with the decimal exponent
// of the first one: 1234.5 is {"12345", 3}, 0.001 is {"1", -3}, 0 is {"0", 0}.
struct ShortestDigits {
  char digits[24];
  int count = 0;
  int exponent = 0;
  // The scientific text the digits were taken from ("1.2345e+03"), sign left out.
  char scientific[40];
  int scientific_size = 0;
};

// REQUIRES: v finite and not negative.
ShortestDigits FindShortestDigits(double v, int bits) {
  ShortestDigits out;
  char* const first = out.scientific;
  char* const last = out.scientific + sizeof(out.scientific);
  std::to_chars_result written =
      bits == 32 ? std::to_chars(first, last, static_cast<float>(v), std::chars_format::scientific)
                 : std::to_chars(first, last, v, std::chars_format::scientific);
  out.scientific_size = static_cast<int>(written.ptr - first);
  const char* p = first;
  for (; p != written.ptr && *p != 'e'; ++p) {
    if (*p != '.') out.digits[out.count++] = *p;
  }
  // The exponent after 'e' has its sign written always.
  if (p != written.ptr) {
    const char* exp_first = p + 1;
    if (exp_first != written.ptr && *exp_first == '+') ++exp_first;
    std::from_chars(exp_first, written.ptr, out.exponent);
  }
  return out;
}

// Appends the digits with the point at its place: whole part (at least "0"), then the
// fraction if any digit falls after the point.
void AppendPositional(std::string& out, const ShortestDigits& d) {
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out.append(d.digits, static_cast<size_t>(d.count));
    return;
  }
  const int whole = d.exponent + 1;
  if (d.count <= whole) {
    out.append(d.digits, static_cast<size_t>(d.count));
    out.append(static_cast<size_t>(whole - d.count), '0');
    return;
  }
  out.append(d.digits, static_cast<size_t>(whole));
  out.push_back('.');
  out.append(d.digits + whole, static_cast<size_t>(d.count - whole));
}

// Appends the scientific text of the digits, its 'e' written as `e_letter`.
void AppendScientific(std::string& out, const ShortestDigits& d, char e_letter) {
  const size_t start = out.size();
  out.append(d.scientific, static_cast<size_t>(d.scientific_size));
  if (e_letter != 'e') {
    size_t e = out.find('e', start);
    if (e != std::string::npos) out[e] = e_letter;
  }
}

void AppendShortest(std::string& out, double v, char form, int bits) {
  if (std::signbit(v)) out.push_back('-');
  const ShortestDigits d = FindShortestDigits(std::fabs(v), bits);
  switch (form) {
    case 'e':
    case 'E':
      AppendScientific(out, d, form);
      return;
    case 'f':
      AppendPositional(out, d);
      return;
    default:  // 'g' 'G'
      if (d.exponent < -4 || d.exponent >= 6) {
        AppendScientific(out, d, form == 'G' ? 'E' : 'e');
      } else {
        AppendPositional(out, d);
      }
      return;
  }
}

// With a number of digits given, the exact binary value is rounded (half to even), as the C
// library's conversions do; 'E' and 'G' only change the exponent letter.
void AppendWithPrecision(std::string& out, double v, char form, int precision) {
  std::chars_format style = form == 'f'                    ? std::chars_format::fixed
                            : (form == 'e' || form == 'E') ? std::chars_format::scientific
                                                           : std::chars_format::general;
  // Room for the sign, the whole digits of the largest double, the point, the requested digits
  // and an exponent.
  const size_t room = static_cast<size_t>(precision) + 330;
  const size_t start = out.size();
  out.resize(start + room);
  std::to_chars_result written =
      std::to_chars(out.data() + start, out.data() + out.size(), v, style, precision);
  if (written.ec != std::errc()) {
    out.resize(start);
    return;
  }
  out.resize(static_cast<size_t>(written.ptr - out.data()));
  if (form == 'E' || form == 'G') {
    size_t e = out.find('e', start);
    if (e != std::string::npos) out[e] = 'E';
  }
}

}  // namespace

void AppendFloat(std::string& out, double v, char form, int precision, int bits) {
  // At 32 bits a value past the float range is infinite.
  if (bits == 32) v = static_cast<float>(v);
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "+Inf" : "-Inf";
    return;
  }
  if (form == 'F') form = 'f';
  if (form != 'e' && form != 'E' && form != 'f' && form != 'g' && form != 'G') {
    out.push_back('%');
    out.push_back(form);
    return;
  }
  if (precision < 0) {
    AppendShortest(out, v, form, bits);
  } else {
    AppendWithPrecision(out, v, form, precision);
  }
}

}  // namespace textparts

std::string FormatFloat(double v) {
  std::string out;
  textparts::AppendFloat(out, v, 'g', -1, 64);
  return out;
}

std::string FormatFloat32(float v) {
  std::string out;
  textparts::AppendFloat(out, v, 'g', -1, 32);
  return out;
}

std::string FormatFloat(double v, char fmt, int prec, int bit_size) {
  std::string out;
  textparts::AppendFloat(out, v, fmt, prec, bit_size == 32 ? 32 : 64);
  return out;
}

}  // namespace hv::base
