#pragma once

// Locale-independent, allocation-free scanning of the text line protocol's fields.

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hv::ingest {

// Parses plain decimal text: an optional sign, digits with an optional fraction part (at least
// one digit in all) and an optional exponent (e or E, optional sign, digits). The whole text
// must be consumed; blanks, hexadecimal forms and the words for infinity and not-a-number are
// refused. A value too large for a double is refused; one too small for it becomes zero.
bool ParseDecimal(std::string_view s, double* out);

// Parses an unsigned 64-bit decimal integer made of digits only (no sign, no blanks).
bool ParseHostNumber(std::string_view s, uint64_t* out);

// The metric name rule of telemetry::ValidMetricName, table-driven for the decoding hot path:
// 1 to 255 bytes, an ASCII letter first, then ASCII letters, digits, '_', '-', '.', '?', no
// two adjacent dots, no dot at the end.
bool LegalMetricName(std::string_view name);

// Scans a name field from p[0] up to the first space or p[n], in the same pass checking it
// against the rule of LegalMetricName. Returns the field's length; *legal tells whether the
// field is a legal name. REQUIRES: n >= 1.
size_t ScanMetricName(const char* p, size_t n, bool* legal);

// Like ScanMetricName for a name that ends at the first ':' (a StatsD line's name).
size_t ScanMetricNameUntilColon(const char* p, size_t n, bool* legal);

#if defined(__SSE2__)

// One bit per byte of a 16-byte block (bit i: p[i]): the bytes a name may hold, the dots, the
// colons.
struct NameBlock {
  unsigned allowed;
  unsigned dots;
  unsigned colons;
};

// Classifies p[0, 16).
inline NameBlock ClassifyNameBlock(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // A byte is in [lo, hi] when (byte - lo) mod 256 <= hi - lo: shifted by 0x80, that is one
  // signed compare, and a byte of 0x80 or above falls outside every range as it should.
  const auto in_range = [](__m128i x, char lo, char hi) {
    const __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
    return _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(-128 + (hi - lo) + 1)), shifted);
  };
  const __m128i letter = in_range(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
  const __m128i dot = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
  __m128i allowed = _mm_or_si128(letter, in_range(v, '0', '9'));
  allowed = _mm_or_si128(allowed, in_range(v, '-', '.'));
  allowed = _mm_or_si128(allowed, _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
  allowed = _mm_or_si128(allowed, _mm_cmpeq_epi8(v, _mm_set1_epi8('?')));
  return NameBlock{static_cast<unsigned>(_mm_movemask_epi8(allowed)),
                   static_cast<unsigned>(_mm_movemask_epi8(dot)),
                   static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(':'))))};
}

// The bytes of p[0, 16) that equal q[0, 16), as bits.
inline unsigned SameBytesMask(const char* p, const char* q) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}

#endif

// The bytes of s[from, from + 16) equal to `c`, as bits (bit i: s[from + i]); the block is cut at
// the end of `s`. Reads the block at once where the machine can (SSE2) and `s` holds 16 bytes.
// REQUIRES: from < s.size().
inline uint32_t ByteMask16(std::string_view s, size_t from, char c) {
  const size_t left = s.size() - from;
#if defined(__SSE2__)
  if (s.size() >= 16) {
    // The last, partial block is read as the 16 bytes ending at the end of `s`.
    const size_t at = left < 16 ? s.size() - 16 : from;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
    const auto m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
    return left < 16 ? m >> (16 - left) : m;
  }
#endif
  uint32_t m = 0;
  for (size_t i = 0; i < left && i < 16; ++i) m |= static_cast<uint32_t>(s[from + i] == c) << i;
  return m;
}

}  // namespace hv::ingest
