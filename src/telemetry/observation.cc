#include "telemetry/observation.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "telemetry/keyed_hash.h"

namespace hv::telemetry {

namespace {

constexpr bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsNameByte(unsigned char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '?';
}

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace

bool ValidMetricName(std::string_view name) {
  if (name.empty() || name.size() > kMaxMetricNameLength) return false;
  if (!IsAsciiLetter(static_cast<unsigned char>(name[0]))) return false;
  char prev = name[0];
  for (size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!IsNameByte(static_cast<unsigned char>(c))) return false;
    if (c == '.' && prev == '.') return false;
    prev = c;
  }
  return name.back() != '.';
}

const HashKey& ProcessHashKey() {
  static const HashKey key = [] {
    HashKey k;
    uint64_t words[2];
    size_t got = 0;
    while (got < sizeof words) {
      const ssize_t n = ::getrandom(reinterpret_cast<char*>(words) + got, sizeof words - got, 0);
      if (n > 0) {
        got += static_cast<size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        // No random source (a kernel before 3.17): the clock and the address space's layout
        // still differ from process to process.
        words[0] =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        words[1] = reinterpret_cast<uintptr_t>(&k) ^ static_cast<uint64_t>(::getpid());
        break;
      }
    }
    k.k0 = words[0];
    k.k1 = words[1];
    return k;
  }();
  return key;
}

namespace {

inline uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;

  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }
  // One compression round per word, three at the end: the 1-3 variant.
  void Word(uint64_t m) {
    v3 ^= m;
    Round();
    v0 ^= m;
  }
};

}  // namespace

uint64_t HashObservationKey(const HashKey& key, uint64_t host, std::string_view name) {
  SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
             key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
  s.Word(host);
  const char* p = name.data();
  size_t n = name.size();
  while (n >= 8) {
    s.Word(Load64(p));
    p += 8;
    n -= 8;
  }
  // The last word: the remaining bytes and the input's length in its top byte.
  uint64_t last = static_cast<uint64_t>(name.size() + 8) << 56;
  for (size_t i = 0; i < n; ++i) last |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  s.Word(last);
  s.v2 ^= 0xff;
  s.Round();
  s.Round();
  s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

uint64_t HashObservationKey(uint64_t host, std::string_view name) {
  return HashObservationKey(ProcessHashKey(), host, name);
}

}  // namespace hv::telemetry
