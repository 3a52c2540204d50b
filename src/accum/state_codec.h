#pragma once

// The byte-level pieces of the state file's content: unsigned and zigzag varints, raw doubles,
// and the compact form of a series' points. Internal to the accumulator.
//
// Points are written one after another, each as a head byte, then the timestamp step when it
// is not +1, then the value's bits XORed with the previous value's bits, without their leading
// and trailing zero bytes:
//
//   head bit 7      a timestamp step follows (zigzag varint of this second minus the one
//                   before, the first point's counted from a reference second); clear: +1
//   head bit 6      the value has the same bits as the previous one (nothing follows)
//   head bits 0-2   zero bytes left out at the top of the XOR (0-7)
//   head bits 3-5   zero bytes left out at the bottom (0-7); 8 minus both bytes follow,
//                   most significant first
//
// A series whose rate or gauge stays level costs one byte per point, a value of few
// significant bits two to four.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::accum::state_codec {

// Appends to a byte string.
class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : out_(out) {}

  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Varint(uint64_t v) {
    char buf[10];
    size_t n = 0;
    while (v >= 0x80) {
      buf[n++] = static_cast<char>(v | 0x80);
      v >>= 7;
    }
    buf[n++] = static_cast<char>(v);
    out_.append(buf, n);
  }
  // A signed difference, small in either direction.
  void Signed(int64_t v) {
    Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
  }
  void Double(double d) {
    char buf[8];
    std::memcpy(buf, &d, 8);
    out_.append(buf, 8);
  }
  void Bytes(std::string_view s) { out_.append(s); }

  // The points in the form above; the first timestamp is counted from `ref`.
  void Points(const std::vector<telemetry::DataPoint>& points, telemetry::Ts ref);

  size_t size() const { return out_.size(); }

 private:
  std::string& out_;
};

// Reads what ByteWriter wrote from untrusted bytes: every read checks the bounds; after the
// first failure `ok()` is false and every later read yields zero.
class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : p_(in.data()), end_(in.data() + in.size()) {}

  bool ok() const { return ok_; }
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  const char* position() const { return p_; }

  uint8_t Byte() {
    if (p_ == end_) return Fail();
    return static_cast<uint8_t>(*p_++);
  }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (p_ == end_) return Fail();
      const auto b = static_cast<uint8_t>(*p_++);
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (b < 0x80) {
        // The tenth byte may only carry the last bit.
        if (shift == 63 && b > 1) return Fail();
        return v;
      }
    }
    return Fail();
  }
  int64_t Signed() {
    const uint64_t z = Varint();
    return static_cast<int64_t>((z >> 1) ^ (~(z & 1) + 1));
  }
  double Double() {
    if (left() < 8) return Fail();
    double d;
    std::memcpy(&d, p_, 8);
    p_ += 8;
    return d;
  }
  std::string_view Bytes(size_t n) {
    if (left() < n) {
      Fail();
      return {};
    }
    const std::string_view s(p_, n);
    p_ += n;
    return s;
  }
  // A second written as a difference from `ref`; it must fit in 32 bits.
  telemetry::Ts Second(telemetry::Ts ref) {
    const int64_t s = int64_t{ref.Seconds()} + Signed();
    if (s < 0 || s > int64_t{UINT32_MAX}) return telemetry::Ts(Fail());
    return telemetry::Ts(static_cast<uint32_t>(s));
  }

  // `n` points in the form above, appended to `out`; the first timestamp is counted from `ref`.
  // Points whose value is not finite are read and left out.
  void Points(uint64_t n, telemetry::Ts ref, std::vector<telemetry::DataPoint>& out);

 private:
  uint8_t Fail() {
    ok_ = false;
    p_ = end_;
    return 0;
  }

  const char* p_;
  const char* end_;
  bool ok_ = true;
};

}  // namespace hv::accum::state_codec
