#pragma once

// Ts: a whole-second Unix timestamp in 32 bits. Zero stands for a second that is not set.
// All arithmetic is unsigned 32-bit and wraps modulo 2^32; nothing checks for wrap-around.

#include <chrono>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace hv::telemetry {

class Ts {
 public:
  constexpr Ts() = default;
  constexpr explicit Ts(uint32_t seconds) : s_(seconds) {}

  // The current wall-clock time in whole Unix seconds (fraction dropped), truncated to 32 bits.
  static Ts Now();
  // The whole Unix second of `t` (fraction dropped), truncated to 32 bits.
  static Ts FromTime(std::chrono::system_clock::time_point t);

  constexpr uint32_t Seconds() const { return s_; }
  constexpr bool IsZero() const { return s_ == 0; }

  // The instant `Seconds()` after the Unix epoch.
  std::chrono::system_clock::time_point Time() const {
    return std::chrono::system_clock::time_point(std::chrono::seconds(s_));
  }

  constexpr Ts Add(Ts d) const { return Ts(s_ + d.s_); }
  constexpr Ts Sub(Ts d) const { return Ts(s_ - d.s_); }

  // The start of the p-second interval holding this second. An interval of 0 seconds (a
  // caller's mistake) yields this second rather than a division by zero; likewise below.
  constexpr Ts Floor(Ts p) const { return p.s_ == 0 ? *this : Ts(s_ - s_ % p.s_); }
  // The first multiple of p at or after this second (wrapping).
  constexpr Ts Ceil(Ts p) const {
    if (p.s_ == 0) return *this;
    const uint32_t r = s_ % p.s_;
    return r == 0 ? *this : Ts(s_ + p.s_ - r);
  }

  // A second within [Floor(p), Floor(p) + p) picked by hashing the interval start with the
  // first salt value (further values are ignored). Every second of one interval yields the
  // same result.
  Ts RandomlyWithin(Ts p) const { return Floor(p).RandomlyWithinNext(p); }
  Ts RandomlyWithin(Ts p, uint32_t salt) const { return Floor(p).RandomlyWithinNext(p, salt); }
  Ts RandomlyWithin(Ts p, std::initializer_list<uint32_t> salt) const {
    return Floor(p).RandomlyWithinNext(p, salt);
  }

  // A second within [this, this + p) picked by the MD5 of the big-endian bytes of
  // (this + salt[0]); without salt the start itself is hashed.
  Ts RandomlyWithinNext(Ts p) const;
  Ts RandomlyWithinNext(Ts p, uint32_t salt) const;
  Ts RandomlyWithinNext(Ts p, std::initializer_list<uint32_t> salt) const;

  // The start of the previous / next UTC day.
  constexpr Ts Yesterday() const {
    const uint32_t u = s_ - 86400u;
    return Ts(u - u % 86400u);
  }
  constexpr Ts Tomorrow() const {
    const uint32_t u = s_ + 86400u;
    return Ts(u - u % 86400u);
  }

  // The seconds in decimal.
  std::string String() const { return std::to_string(s_); }

  friend constexpr bool operator==(Ts a, Ts b) = default;
  friend constexpr std::strong_ordering operator<=>(Ts a, Ts b) = default;

 private:
  uint32_t s_ = 0;
};

}  // namespace hv::telemetry
