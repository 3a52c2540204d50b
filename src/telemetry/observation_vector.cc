/*
 * Stores, queries and serializes the points of one series. AddDataPoint drops values that are not
 * greater than zero, and both decoding paths keep the same rule. Encode and MarshalBinary go
 * through EncodeSeries, which packs the points into one CBOR byte string with PackPoints. Decode
 * reads either that byte string through UnpackPoints or a list of point records through
 * DecodePoint. It builds a fresh vector and replaces the target only after every field has been
 * read.
 */
#include "telemetry/observation_vector.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "base/text.h"

namespace hv::telemetry {

using base::Error;
using base::Result;

namespace {

// Record names written by EncodeSeries and required by Decode; a record under another name, such
// as CounterWrap, fails to decode.
constexpr std::string_view kWrap = "ObservationVectorWrap";
constexpr std::string_view kPublic = "ObservationVectorPublic";
constexpr std::string_view kPrivate = "ObservationVectorPrivate";

// Values above 255 fail rather than being truncated; going through uint8_t maps 128 to 255 onto
// char bit for bit.
Error DecodeType(cbor::Reader& r, char& type) {
  Result<uint64_t> v = r.Unsigned();
  if (!v.ok()) return v.error();
  if (*v > 0xff) return Error("cbor: metric type out of range");
  type = static_cast<char>(static_cast<uint8_t>(*v));
  return Error();
}

// Packed points: per point a header, the seconds since the previous point's timestamp (from 0
// for the first, wrapping at 32 bits) shifted left by two and or-ed with a value code, as an
// unsigned LEB128 number; then the value: code 0 a whole number 1 to 2^53 as LEB128, code 1 a
// big-endian IEEE 754 single that holds the value exactly, code 2 a big-endian double.
constexpr uint64_t kCodeWhole = 0;
constexpr uint64_t kCodeSingle = 1;
constexpr uint64_t kCodeDouble = 2;
// Doubles hold every whole number up to 2^53 exactly, so code 0 loses nothing; larger wholes take
// the single or double form.
constexpr double kMaxWhole = 9007199254740992.0;  // 2^53

// Seven bits per byte, low group first, with the high bit set on every byte but the last. For 300
// it writes 0xAC then 0x02; values below 128 take one byte.
void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>(0x80 | (v & 0x7f)));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Writes the low `bytes` bytes of `v`, most significant first.
void PutBigEndian(std::string& out, uint64_t v, int bytes) {
  char be[8];
  for (int i = 0; i < bytes; ++i) be[i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
  out.append(be, static_cast<size_t>(bytes));
}

// Appends the packed form of `points` to `out`.
void PackPoints(std::string& out, std::span<const DataPoint> points) {
  uint32_t prev = 0;
  for (const DataPoint& p : points) {
    // The header comment states the difference wraps at 32 bits, so the delta stays below 2^32 and
    // the header below 2^34. An earlier second becomes a large delta that the decoder's 32-bit sum
    // undoes.
    const uint64_t delta = p.Timestamp.Seconds() - prev;
    prev = p.Timestamp.Seconds();
    const double v = p.Value;
    // For a first point at second 3 worth 7: header 3<<2|0 = 12, then 7, one byte each. A next
    // point at second 5 worth 0.5 is not whole but exact as a float: header 2<<2|1 = 9, then four
    // bytes. A value of 0.1 is exact in neither form and takes code 2 with eight bytes.
    if (v >= 1 && v <= kMaxWhole && v == std::floor(v)) {
      PutVarint(out, delta << 2 | kCodeWhole);
      PutVarint(out, static_cast<uint64_t>(v));
    } else if ((std::fabs(v) <= static_cast<double>(FLT_MAX) || std::isinf(v)) &&
               static_cast<double>(static_cast<float>(v)) == v) {
      // The FLT_MAX bound keeps the float conversion of finite values in range, and infinities
      // pass separately. NaN fails both tests and falls through to the double form.
      PutVarint(out, delta << 2 | kCodeSingle);
      PutBigEndian(out, std::bit_cast<uint32_t>(static_cast<float>(v)), 4);
    } else {
      PutVarint(out, delta << 2 | kCodeDouble);
      PutBigEndian(out, std::bit_cast<uint64_t>(v), 8);
    }
  }
}

// Reads an unsigned LEB128 number of at most `max_bits` bits.
Error GetVarint(std::string_view in, size_t& i, int max_bits, uint64_t& v) {
  v = 0;
  for (int shift = 0;; shift += 7) {
    if (i == in.size()) return Error("cbor: truncated point in Points");
    // The check comes before each byte: with 34 bits a sixth byte fails, and with 64 bits an
    // eleventh.
    if (shift >= max_bits) return Error("cbor: number too long in Points");
    const auto b = static_cast<uint8_t>(in[i++]);
    v |= uint64_t{b & 0x7fu} << shift;
    if (!(b & 0x80)) break;
  }
  // Five groups of seven can carry 35 bits; a header using the top one is refused here.
  if (max_bits < 64 && v >> max_bits != 0) return Error("cbor: number too large in Points");
  return Error();
}

Error GetBigEndian(std::string_view in, size_t& i, int bytes, uint64_t& v) {
  // Comparing the remainder avoids overflow in i + bytes.
  if (in.size() - i < static_cast<size_t>(bytes)) return Error("cbor: truncated point in Points");
  v = 0;
  for (int k = 0; k < bytes; ++k) v = (v << 8) | static_cast<uint8_t>(in[i + k]);
  i += static_cast<size_t>(bytes);
  return Error();
}

// Reads packed points, keeping those greater than zero. They are gathered in a reused buffer
// first, so that `out` is allocated once at its exact size.
Error UnpackPoints(std::string_view in, std::vector<DataPoint>& result) {
  // Per-thread scratch, so concurrent decodes do not share it; it keeps its capacity between
  // calls.
  thread_local std::vector<DataPoint> out;
  out.clear();
  uint32_t prev = 0;
  size_t i = 0;
  while (i < in.size()) {
    uint64_t head = 0;
    if (Error err = GetVarint(in, i, 34, head)) return err;
    // Adding in 32 bits wraps as the encoder's subtraction did: second 0xffffffff followed by a
    // delta of 1 gives second 0.
    prev += static_cast<uint32_t>(head >> 2);
    double value = 0;
    uint64_t bits = 0;
    switch (head & 3) {
      case kCodeWhole:
        if (Error err = GetVarint(in, i, 64, bits)) return err;
        value = static_cast<double>(bits);
        break;
      case kCodeSingle:
        if (Error err = GetBigEndian(in, i, 4, bits)) return err;
        value = static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bits)));
        break;
      case kCodeDouble:
        if (Error err = GetBigEndian(in, i, 8, bits)) return err;
        value = std::bit_cast<double>(bits);
        break;
      default:
        return Error("cbor: unknown value code in Points");
    }
    // Each value is read before the test, so a dropped point still advances prev and the deltas
    // after it stay right.
    if (value > 0) out.push_back(DataPoint{value, Ts(prev)});
  }
  // Reached only when every byte has parsed, so on an error `result` keeps its old points.
  result.assign(out.begin(), out.end());
  return Error();
}

// Fields may come in any order and unknown ones are skipped; a field that is missing leaves `p` as
// it came in.
Error DecodePoint(cbor::Reader& r, DataPoint& p) {
  Result<uint64_t> fields = r.BeginElement();
  if (!fields.ok()) return fields.error();
  return r.Fields(*fields, [&](std::string_view name) -> Error {
    if (name == "Value") return r.Read(p.Value);
    if (name == "Timestamp") {
      uint32_t s = 0;
      if (Error err = r.Read(s)) return err;
      p.Timestamp = Ts(s);
      return Error();
    }
    return r.Skip();
  });
}

}  // namespace

bool ObservationVector::AddDataPoint(DataPoint p) {
  // Every comparison with NaN is false, so the negation refuses NaN along with zero and negatives.
  if (!(p.Value > 0)) return false;
  points_.push_back(p);
  return true;
}

bool ObservationVector::ContainsTimestamp(Ts t) const {
  // With points at 10, 20, 15 and t = 15 the first step gives true; with 15, 10, 20 the scan
  // passes 20 and stops at 10 with false, although 15 is present.
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    if (it->Timestamp == t) return true;
    if (it->Timestamp < t) return false;
  }
  return false;
}

std::vector<Observation> ObservationVector::GetObservations() const {
  std::vector<Observation> out;
  out.reserve(points_.size());
  for (const DataPoint& p : points_) {
    out.push_back(Observation{Host, Name, p.Value, Type, p.Timestamp, 0});
  }
  return out;
}

double ObservationVector::Sum() const {
  double sum = 0;
  for (const DataPoint& p : points_) sum += p.Value;
  return sum;
}

size_t ObservationVector::FlushN(size_t n) {
  // Five points with n = 2 erase two and return 3; any n of 5 or more empties the vector.
  if (n >= points_.size()) {
    points_.clear();
    return 0;
  }
  points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(n));
  return points_.size();
}

bool ObservationVector::Equal(const ObservationVector& other) const {
  if (Host != other.Host || Name != other.Name || Type != other.Type ||
      points_.size() != other.points_.size()) {
    return false;
  }
  for (size_t i = 0; i < points_.size(); ++i) {
    if (!(points_[i].Value == other.points_[i].Value) ||
        points_[i].Timestamp != other.points_[i].Timestamp) {
      return false;
    }
  }
  return true;
}

std::string ObservationVector::String() const {
  std::string out = base::Sprintf("Host %d, Name %s, Type %c\n", Host, Name, Type);
  // For index 10, second 130 and value 0.25 this gives "    10 130 = 0.250000".
  for (size_t i = 0; i < points_.size(); ++i) {
    out += base::Sprintf("   %3d %d = %f\n", i, points_[i].Timestamp.Seconds(), points_[i].Value);
  }
  return out;
}

void ObservationVector::Encode(cbor::Writer& w) const {
  EncodeSeries(w, Host, Name, Type, points_);
}

void ObservationVector::EncodeSeries(cbor::Writer& w, uint64_t host, std::string_view name,
                                     char type, std::span<const DataPoint> points) {
  // The field counts are written up front (two, then three, then one), so the keys below must
  // match them.
  w.BeginRecord(kWrap, 2);
  w.Key("Public");
  w.BeginRecord(kPublic, 3);
  w.Key("Host");
  w.Unsigned(host);
  w.Key("Name");
  w.String(name);
  w.Key("Type");
  // Written as its byte value, so letters 128 to 255 survive and DecodeType reads them back.
  w.Unsigned(static_cast<uint8_t>(type));
  w.Key("Private");
  w.BeginRecord(kPrivate, 1);
  w.Key("Points");
  // Packed in a reused buffer: saving a million series should not cost a million allocations.
  thread_local std::string packed;
  // Cleared because the buffer still holds the previous series' bytes.
  packed.clear();
  PackPoints(packed, points);
  w.Bytes(packed);
}

Error ObservationVector::Decode(cbor::Reader& r) {
  ObservationVector v;
  // Everything lands in the local `v`; `*this` is assigned only once the whole record has parsed,
  // so any failure leaves it as it was.
  Result<uint64_t> fields = r.BeginRecord(kWrap);
  if (!fields.ok()) return fields.error();
  Error err = r.Fields(*fields, [&](std::string_view name) -> Error {
    if (name == "Public") {
      Result<uint64_t> n = r.BeginRecord(kPublic);
      if (!n.ok()) return n.error();
      return r.Fields(*n, [&](std::string_view f) -> Error {
        if (f == "Host") return r.Read(v.Host);
        if (f == "Name") return r.Read(v.Name);
        if (f == "Type") return DecodeType(r, v.Type);
        return r.Skip();
      });
    }
    if (name == "Private") {
      Result<uint64_t> n = r.BeginRecord(kPrivate);
      if (!n.ok()) return n.error();
      return r.Fields(*n, [&](std::string_view f) -> Error {
        if (f != "Points") return r.Skip();
        Result<cbor::Major> kind = r.Peek();
        if (!kind.ok()) return kind.error();
        if (*kind == cbor::Major::kBytes) {
          Result<std::string_view> packed = r.Bytes();
          if (!packed.ok()) return packed.error();
          return UnpackPoints(*packed, v.points_);
        }
        Result<uint64_t> count = r.ArrayHeader();
        if (!count.ok()) return count.error();
        // Clearing makes a repeated Points field replace the earlier points rather than add to
        // them.
        v.points_.clear();
        // The count is bounded by the bytes that remain; a point takes at least 3 of them.
        v.points_.reserve(std::min<uint64_t>(*count, r.Remaining() / 3));
        for (uint64_t i = 0; i < *count; ++i) {
          DataPoint p;
          if (Error e = DecodePoint(r, p)) return e;
          // Goes through AddDataPoint, so values not greater than zero are dropped on this path
          // too.
          v.AddDataPoint(p);
        }
        return Error();
      });
    }
    return r.Skip();
  });
  if (err) return err;
  *this = std::move(v);
  return Error();
}

std::string ObservationVector::MarshalBinary() const {
  std::string out;
  // An estimate for the header and points; the string grows past it when needed.
  out.reserve(96 + Name.size() + points_.size() * 10);
  cbor::Writer w(out);
  w.BeginStream();
  Encode(w);
  return out;
}

Error ObservationVector::UnmarshalBinary(std::string_view data) {
  cbor::Reader r(data);
  r.BeginStream();
  ObservationVector v;
  if (Error err = v.Decode(r)) return err;
  // End fails on bytes left after the record, so a valid stream followed by extra bytes is
  // refused.
  if (Error err = r.End()) return err;
  *this = std::move(v);
  return Error();
}

}  // namespace hv::telemetry
