#include "telemetry/ts.h"

#include <openssl/evp.h>

#include <array>

namespace hv::telemetry {

namespace {

// First four bytes (big-endian) of the MD5 digest of the big-endian bytes of x.
uint32_t HashSecond(uint32_t x) {
  const unsigned char in[4] = {static_cast<unsigned char>(x >> 24),
                               static_cast<unsigned char>(x >> 16),
                               static_cast<unsigned char>(x >> 8), static_cast<unsigned char>(x)};
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned int len = 0;
  if (EVP_Digest(in, sizeof in, md.data(), &len, EVP_md5(), nullptr) != 1 || len < 4) {
    // MD5 is part of every OpenSSL build this agent links against; falling back to the start
    // of the interval keeps the result inside it should the digest ever be unavailable.
    return 0;
  }
  return (uint32_t{md[0]} << 24) | (uint32_t{md[1]} << 16) | (uint32_t{md[2]} << 8) |
         uint32_t{md[3]};
}

}  // namespace

Ts Ts::Now() { return FromTime(std::chrono::system_clock::now()); }

Ts Ts::FromTime(std::chrono::system_clock::time_point t) {
  const auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
  return Ts(static_cast<uint32_t>(static_cast<uint64_t>(secs)));
}

Ts Ts::RandomlyWithinNext(Ts p) const {
  if (p.s_ == 0) return *this;
  return Ts(s_ + HashSecond(s_) % p.s_);
}

Ts Ts::RandomlyWithinNext(Ts p, uint32_t salt) const {
  if (p.s_ == 0) return *this;
  return Ts(s_ + HashSecond(s_ + salt) % p.s_);
}

Ts Ts::RandomlyWithinNext(Ts p, std::initializer_list<uint32_t> salt) const {
  return salt.size() == 0 ? RandomlyWithinNext(p) : RandomlyWithinNext(p, *salt.begin());
}

}  // namespace hv::telemetry
