#include "telemetry/observation.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/bytes.h"
#include "telemetry/keyed_hash.h"

namespace hv::telemetry {

namespace {

constexpr bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsNameByte(unsigned char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '?';
}

using base::Load64;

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
    uint64_t words[3];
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
        words[1] = reinterpret_cast<uintptr_t>(&got) ^ static_cast<uint64_t>(::getpid());
        words[2] = words[0] * 0x9E3779B97F4A7C15ull ^ words[1];
        break;
      }
    }
    return HashKey{words[0], words[1], words[2]};
  }();
  return key;
}

namespace {

inline uint64_t Mix(uint64_t a, uint64_t b) {
  const __uint128_t r = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

}  // namespace

// A multiply-fold over 16-byte blocks whose every operand is xored with a secret or with the
// state, which depends on the secrets from the first step: a name can zero a product only by
// knowing them. The final multiply-fold spreads every input bit over the whole result.
uint64_t HashObservationKey(const HashKey& key, uint64_t host, std::string_view name) {
  const char* p = name.data();
  size_t n = name.size();
  uint64_t h = Mix(host ^ key.k0, key.k1 ^ n);
  while (n >= 16) {
    h = Mix(Load64(p) ^ key.k1, Load64(p + 8) ^ h);
    p += 16;
    n -= 16;
  }
  uint64_t a = 0;
  uint64_t b = 0;
  if (n >= 8) {
    a = Load64(p);
    b = Load64(p + n - 8);
  } else if (n > 0) {
    // 1 to 7 bytes: the first, middle and last byte plus up to 4-byte words at both ends.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (n >= 4) {
      a = base::Load32(p);
      b = base::Load32(p + n - 4);
    } else {
      a = (uint64_t{u[0]} << 16) | (uint64_t{u[n >> 1]} << 8) | u[n - 1];
    }
  }
  h = Mix(a ^ key.k2, b ^ h);
  return Mix(h ^ key.k0, key.k2);
}

uint64_t HashObservationKey(uint64_t host, std::string_view name) {
  return HashObservationKey(ProcessHashKey(), host, name);
}

}  // namespace hv::telemetry
