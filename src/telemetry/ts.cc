#include "telemetry/ts.h"

#include <string>
#include <string_view>

#include "base/crypto.h"

namespace hv::telemetry {

namespace {

// First four bytes (big-endian) of the MD5 digest of the big-endian bytes of x.
uint32_t HashSecond(uint32_t x) {
  const char in[4] = {static_cast<char>(x >> 24), static_cast<char>(x >> 16),
                      static_cast<char>(x >> 8), static_cast<char>(x)};
  const std::string md = base::Md5(std::string_view(in, sizeof in));
  if (md.size() < 4) {
    // MD5 is part of every OpenSSL build this agent links against; falling back to the start
    // of the interval keeps the result inside it should the digest ever be unavailable.
    return 0;
  }
  auto byte = [&md](size_t i) { return uint32_t{static_cast<unsigned char>(md[i])}; };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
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
