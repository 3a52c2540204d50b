#include "ingest/text_scan.h"

#include <array>
#include <charconv>
#include <system_error>

namespace hv::ingest {

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bit 0: may follow the first byte of a name; bit 1: may start a name; bit 2: a dot.
constexpr std::array<uint8_t, 256> kNameBytes = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = 3;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = 3;
  for (int c = '0'; c <= '9'; ++c) t[c] = 1;
  t['_'] = t['-'] = t['?'] = 1;
  t['.'] = 5;
  return t;
}();

}  // namespace

bool ParseDecimal(std::string_view s, double* out) {
  const char* p = s.data();
  const size_t n = s.size();
  size_t i = 0;
  bool negative = false;
  if (i < n && (p[i] == '+' || p[i] == '-')) {
    negative = p[i] == '-';
    ++i;
  }
  const size_t mantissa_start = i;
  // Fast path: a plain integer of up to 15 digits is exactly representable, so its value is
  // the correctly rounded result.
  {
    uint64_t v = 0;
    size_t j = i;
    while (j < n && j - i < 16 && IsDigit(p[j])) v = v * 10 + static_cast<uint64_t>(p[j++] - '0');
    if (j == n && j > i && j - i <= 15) {
      const double d = static_cast<double>(v);
      *out = negative ? -d : d;
      return true;
    }
  }
  // Decimal exponent of the first non-zero digit, relative to the mantissa as written; only
  // used to tell an overflow from an underflow.
  long first_digit_exp = 0;
  bool seen_nonzero = false;
  bool seen_digit = false;
  bool seen_point = false;
  long frac_zeros = 0;
  for (; i < n; ++i) {
    const char c = p[i];
    if (IsDigit(c)) {
      seen_digit = true;
      if (!seen_point) {
        if (seen_nonzero) ++first_digit_exp;
      } else if (!seen_nonzero) {
        ++frac_zeros;
      }
      if (c != '0' && !seen_nonzero) {
        seen_nonzero = true;
        first_digit_exp = seen_point ? -frac_zeros : 0;
      }
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (!seen_digit) return false;
  long exp = 0;
  if (i < n && (p[i] == 'e' || p[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) {
      exp_negative = p[i] == '-';
      ++i;
    }
    if (i == n || !IsDigit(p[i])) return false;
    for (; i < n && IsDigit(p[i]); ++i) {
      if (exp < 100000000) exp = exp * 10 + (p[i] - '0');
    }
    if (exp_negative) exp = -exp;
  }
  if (i != n) return false;

  // from_chars takes a minus sign but no plus sign.
  const char* begin = negative ? p + mantissa_start - 1 : p + mantissa_start;
  double v = 0;
  const std::from_chars_result r = std::from_chars(begin, p + n, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (first_digit_exp + exp >= 0) return false;  // too large
    *out = negative ? -0.0 : 0.0;                  // too small: rounds to zero
    return true;
  }
  if (r.ec != std::errc() || r.ptr != p + n) return false;
  *out = v;
  return true;
}

bool ParseHostNumber(std::string_view s, uint64_t* out) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (!IsDigit(c)) return false;
  }
  uint64_t v = 0;
  const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  *out = v;
  return true;
}

size_t ScanMetricName(const char* p, size_t n, bool* legal) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  const unsigned first = kNameBytes[b[0]];
  unsigned ok = (first >> 1) & 1;  // a name starts with a letter
  unsigned dots = 0;               // bit 2 set where a dot follows a dot
  unsigned prev = first;
  size_t i = 1;
  for (; i < n && b[i] != ' '; ++i) {
    const unsigned cls = kNameBytes[b[i]];
    ok &= cls;
    dots |= prev & cls;
    prev = cls;
  }
  *legal = ok != 0 && (dots & 4) == 0 && b[i - 1] != '.' && i <= 255;
  return i;
}

bool LegalMetricName(std::string_view name) {
  if (name.empty()) return false;
  bool legal = false;
  return ScanMetricName(name.data(), name.size(), &legal) == name.size() && legal;
}

namespace {

// ScanMetricNameUntilColon a byte at a time: the same walk as ScanMetricName with ':' ending the
// name, which may also be empty. A copy rather than a shared template, so the text decoder's
// loop stays exactly the code it was (see the alignment note in CMakeLists.txt).
size_t ScanUntilColonBytewise(const char* p, size_t n, bool* legal) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  if (b[0] == ':') {
    *legal = false;
    return 0;
  }
  const unsigned first = kNameBytes[b[0]];
  unsigned ok = (first >> 1) & 1;
  unsigned dots = 0;
  unsigned prev = first;
  size_t i = 1;
  for (; i < n && b[i] != ':'; ++i) {
    const unsigned cls = kNameBytes[b[i]];
    ok &= cls;
    dots |= prev & cls;
    prev = cls;
  }
  *legal = ok != 0 && (dots & 4) == 0 && b[i - 1] != '.' && i <= 255;
  return i;
}

#if defined(__SSE2__)

// ScanMetricNameUntilColon 16 bytes at a time. REQUIRES: n >= 16.
size_t ScanUntilColonWide(const char* p, size_t n, bool* legal) {
  unsigned refused = 0;   // bytes of the name the rule forbids
  unsigned doubled = 0;   // dots that follow a dot
  unsigned prev_dot = 0;  // the last byte of the previous block was a dot
  size_t i = 0;
  NameBlock blk;
  unsigned stop;  // the bits of the colons ending the name in `blk`, and of its end
  for (;;) {
    if (n - i < 16) {
      // The last, partial block is read as the 16 bytes ending at p[n], its bytes already seen
      // shifted out.
      const auto left = static_cast<unsigned>(n - i);
      blk = ClassifyNameBlock(p + n - 16);
      blk.allowed >>= 16 - left;
      blk.dots >>= 16 - left;
      stop = (blk.colons >> (16 - left)) | (1u << left);
      break;
    }
    blk = ClassifyNameBlock(p + i);
    if (blk.colons != 0) {
      stop = blk.colons;
      break;
    }
    // A whole block of the name.
    refused |= ~blk.allowed & 0xffff;
    doubled |= blk.dots & ((blk.dots << 1) | prev_dot);
    prev_dot = blk.dots >> 15;
    i += 16;
  }
  // The name's bytes in the last block: up to the first colon or the end of the input.
  const auto k = static_cast<unsigned>(__builtin_ctz(stop));
  const unsigned name = (1u << k) - 1;
  refused |= ~blk.allowed & name;
  const unsigned dots = blk.dots & name;
  doubled |= dots & ((dots << 1) | prev_dot);
  i += k;
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  *legal = i > 0 && refused == 0 && doubled == 0 && (kNameBytes[b[0]] & 2) != 0 &&
           b[i - 1] != '.' && i <= 255;
  return i;
}

#endif

}  // namespace

size_t ScanMetricNameUntilColon(const char* p, size_t n, bool* legal) {
#if defined(__SSE2__)
  // A StatsD name is mostly 20 to 80 bytes: a block of 16 at a time costs a fifth of a byte at
  // a time. Inputs shorter than a block take the byte loop.
  if (n >= 16) return ScanUntilColonWide(p, n, legal);
#endif
  return ScanUntilColonBytewise(p, n, legal);
}

}  // namespace hv::ingest
