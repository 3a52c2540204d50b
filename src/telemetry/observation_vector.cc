#include "telemetry/observation_vector.h"

#include <algorithm>
#include <bit>

#include "base/text.h"

namespace hv::telemetry {

using base::Error;
using base::Result;

namespace {

constexpr std::string_view kWrap = "ObservationVectorWrap";
constexpr std::string_view kPublic = "ObservationVectorPublic";
constexpr std::string_view kPrivate = "ObservationVectorPrivate";

Error DecodeType(cbor::Reader& r, char& type) {
  Result<uint64_t> v = r.Unsigned();
  if (!v.ok()) return v.error();
  if (*v > 0xff) return Error("cbor: metric type out of range");
  type = static_cast<char>(static_cast<uint8_t>(*v));
  return Error();
}

// Appends the packed form of `points` (see MarshalBinary) to `out`.
void PackPoints(std::string& out, std::span<const DataPoint> points) {
  uint32_t prev = 0;
  for (const DataPoint& p : points) {
    uint32_t delta = p.Timestamp.Seconds() - prev;
    prev = p.Timestamp.Seconds();
    while (delta >= 0x80) {
      out.push_back(static_cast<char>(0x80 | (delta & 0x7f)));
      delta >>= 7;
    }
    out.push_back(static_cast<char>(delta));
    const uint64_t bits = std::bit_cast<uint64_t>(p.Value);
    char be[8];
    for (int i = 0; i < 8; ++i) be[i] = static_cast<char>(bits >> (56 - 8 * i));
    out.append(be, 8);
  }
}

// Reads packed points, keeping those greater than zero.
Error UnpackPoints(std::string_view in, std::vector<DataPoint>& out) {
  out.clear();
  out.reserve(in.size() / 9);
  uint32_t prev = 0;
  size_t i = 0;
  while (i < in.size()) {
    uint64_t delta = 0;
    for (int shift = 0;; shift += 7) {
      if (i == in.size()) return Error("cbor: truncated point in Points");
      if (shift > 28) return Error("cbor: point timestamp out of 32-bit range");
      const auto b = static_cast<uint8_t>(in[i++]);
      delta |= uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) break;
    }
    if (delta > 0xffffffffu) return Error("cbor: point timestamp out of 32-bit range");
    if (in.size() - i < 8) return Error("cbor: truncated point in Points");
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits = (bits << 8) | static_cast<uint8_t>(in[i + k]);
    i += 8;
    prev += static_cast<uint32_t>(delta);
    const DataPoint p{std::bit_cast<double>(bits), Ts(prev)};
    if (p.Value > 0) out.push_back(p);
  }
  return Error();
}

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
  if (!(p.Value > 0)) return false;
  points_.push_back(p);
  return true;
}

bool ObservationVector::ContainsTimestamp(Ts t) const {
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
  w.BeginRecord(kWrap, 2);
  w.Key("Public");
  w.BeginRecord(kPublic, 3);
  w.Key("Host");
  w.Unsigned(host);
  w.Key("Name");
  w.String(name);
  w.Key("Type");
  w.Unsigned(static_cast<uint8_t>(type));
  w.Key("Private");
  w.BeginRecord(kPrivate, 1);
  w.Key("Points");
  // Packed in a reused buffer: saving a million series should not cost a million allocations.
  thread_local std::string packed;
  packed.clear();
  PackPoints(packed, points);
  w.Bytes(packed);
}

Error ObservationVector::Decode(cbor::Reader& r) {
  ObservationVector v;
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
        v.points_.clear();
        // The count is bounded by the bytes that remain; a point takes at least 3 of them.
        v.points_.reserve(std::min<uint64_t>(*count, r.Remaining() / 3));
        for (uint64_t i = 0; i < *count; ++i) {
          DataPoint p;
          if (Error e = DecodePoint(r, p)) return e;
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
  if (Error err = r.End()) return err;
  *this = std::move(v);
  return Error();
}

}  // namespace hv::telemetry
