/*
 * Turns a series' points into a compact byte form and back again. ByteWriter::Points stores each
 * second as a step from the one before and each value's bits XORed with the bits before them.
 * ByteReader::Points undoes both in the same order, so both sides must start from the same `ref`
 * and from zero bits.
 */
#include "accum/state_codec.h"

#include <bit>
#include <cmath>

namespace hv::accum::state_codec {

using telemetry::DataPoint;
using telemetry::Ts;

namespace {

constexpr uint8_t kStepFollows = 0x80;
constexpr uint8_t kSameValue = 0x40;

uint64_t BitsOf(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

void ByteWriter::Points(const std::vector<DataPoint>& points, Ts ref) {
  int64_t prev_ts = ref.Seconds();
  uint64_t prev_bits = 0;
  for (const DataPoint& p : points) {
    // Computed in 64 bits, so a step backwards, or from ref 0xffffffff down to 0, is a plain
    // negative number.
    const int64_t step = int64_t{p.Timestamp.Seconds()} - prev_ts;
    prev_ts = p.Timestamp.Seconds();
    const uint64_t bits = BitsOf(p.Value);
    const uint64_t x = bits ^ prev_bits;
    prev_bits = bits;
    uint8_t head = step == 1 ? 0 : kStepFollows;
    int top = 0;
    int bottom = 0;
    if (x == 0) {
      head |= kSameValue;
    } else {
      // Only whole zero bytes count: x = 0xFF00 gives countl_zero 48 and countr_zero 8, so top is
      // 6, bottom is 1, and one byte is written.
      top = std::countl_zero(x) / 8;
      bottom = std::countr_zero(x) / 8;
      head |= static_cast<uint8_t>(top | bottom << 3);
    }
    // At most 1 + 10 + 8 bytes per point.
    char buf[19];
    size_t n = 0;
    buf[n++] = static_cast<char>(head);
    if (step != 1) {
      // Zigzag: -1 becomes 1 and +2 becomes 4, so a small step in either direction takes one byte.
      uint64_t z = (static_cast<uint64_t>(step) << 1) ^ static_cast<uint64_t>(step >> 63);
      while (z >= 0x80) {
        buf[n++] = static_cast<char>(z | 0x80);
        z >>= 7;
      }
      buf[n++] = static_cast<char>(z);
    }
    if (x != 0) {
      for (int i = 7 - top; i >= bottom; --i) buf[n++] = static_cast<char>(x >> (8 * i));
    }
    out_.append(buf, n);
  }
}

void ByteReader::Points(uint64_t n, Ts ref, std::vector<DataPoint>& out) {
  int64_t prev_ts = ref.Seconds();
  uint64_t prev_bits = 0;
  for (uint64_t k = 0; k < n && ok_; ++k) {
    const uint8_t head = Byte();
    int64_t ts = prev_ts + 1;
    if ((head & kStepFollows) != 0) ts = prev_ts + Signed();
    if (ts < 0 || ts > int64_t{UINT32_MAX}) {
      Fail();
      break;
    }
    prev_ts = ts;
    uint64_t bits = prev_bits;
    if ((head & kSameValue) == 0) {
      const int top = head & 7;
      const int bottom = (head >> 3) & 7;
      if (top + bottom > 7 || left() < static_cast<size_t>(8 - top - bottom)) {
        Fail();
        break;
      }
      uint64_t x = 0;
      for (int i = 7 - top; i >= bottom; --i) {
        x |= static_cast<uint64_t>(static_cast<uint8_t>(*p_++)) << (8 * i);
      }
      // A value whose XOR is zero has its own head bit; this form of it is damage.
      if (x == 0) {
        Fail();
        break;
      }
      bits ^= x;
    }
    // Advanced even for a value dropped below, so the next point's XOR starts from the same bits
    // the writer used.
    prev_bits = bits;
    const double v = std::bit_cast<double>(bits);
    if (std::isfinite(v)) out.push_back(DataPoint{v, Ts(static_cast<uint32_t>(ts))});
  }
}

}  // namespace hv::accum::state_codec
