#pragma once

// Words read from byte buffers at any alignment, in the machine's byte order: for hashing and
// comparing bytes a word at a time. (Wire formats with a fixed byte order decode their own.)

#include <cstdint>
#include <cstring>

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

}  // namespace hv::base
