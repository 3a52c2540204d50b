#pragma once

// Words read from byte buffers at any alignment, in the machine's byte order: for hashing and
// comparing bytes a word at a time. (Wire formats with a fixed byte order decode their own.)

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hv::base {

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline uint32_t Load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whether p[0, n) and q[0, n) are the same bytes, reading no byte beyond either: a short
// comparison inline, without a call. From 16 bytes on, 16-byte blocks, the last one ending at
// the end (it may overlap the one before); below, the first and the last 8 or 4 bytes, or each
// byte.
inline bool EqualBytes(const char* p, const char* q, size_t n) {
  if (n >= 16) {
#if defined(__SSE2__)
    const auto differ = [](const char* a, const char* b) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
      return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xffff;
    };
#else
    const auto differ = [](const char* a, const char* b) {
      return ((Load64(a) ^ Load64(b)) | (Load64(a + 8) ^ Load64(b + 8))) != 0;
    };
#endif
    for (size_t i = 0; i + 16 < n; i += 16) {
      if (differ(p + i, q + i)) return false;
    }
    return !differ(p + n - 16, q + n - 16);
  }
  if (n >= 8) {
    return ((Load64(p) ^ Load64(q)) | (Load64(p + n - 8) ^ Load64(q + n - 8))) == 0;
  }
  if (n >= 4) {
    return ((Load32(p) ^ Load32(q)) | (Load32(p + n - 4) ^ Load32(q + n - 4))) == 0;
  }
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

// Copies p[0, n) to out[0, n) (not overlapping) inline, without a call: for the short names a
// decoder copies for every line. The same blocks as EqualBytes; reads and writes no byte
// beyond either.
inline void CopyBytes(char* out, const char* p, size_t n) {
  if (n >= 16) {
    const auto block = [](char* to, const char* from) {
#if defined(__SSE2__)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
      std::memcpy(to, from, 16);
#endif
    };
    for (size_t i = 0; i + 16 < n; i += 16) block(out + i, p + i);
    block(out + n - 16, p + n - 16);
  } else if (n >= 8) {
    const uint64_t first = Load64(p);
    const uint64_t last = Load64(p + n - 8);
    std::memcpy(out, &first, 8);
    std::memcpy(out + n - 8, &last, 8);
  } else if (n >= 4) {
    const uint32_t first = Load32(p);
    const uint32_t last = Load32(p + n - 4);
    std::memcpy(out, &first, 4);
    std::memcpy(out + n - 4, &last, 4);
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = p[i];
  }
}

}  // namespace hv::base
