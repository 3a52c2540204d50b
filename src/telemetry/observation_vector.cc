#include "telemetry/observation_vector.h"

#include <algorithm>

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
  w.BeginRecord(kWrap, 2);
  w.Key("Public");
  w.BeginRecord(kPublic, 3);
  w.Key("Host");
  w.Unsigned(Host);
  w.Key("Name");
  w.String(Name);
  w.Key("Type");
  w.Unsigned(static_cast<uint8_t>(Type));
  w.Key("Private");
  w.BeginRecord(kPrivate, 1);
  w.Key("Points");
  w.ArrayHeader(points_.size());
  for (const DataPoint& p : points_) {
    w.BeginElement(2);
    w.Key("Value");
    w.Double(p.Value);
    w.Key("Timestamp");
    w.Unsigned(p.Timestamp.Seconds());
  }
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
  out.reserve(64 + Name.size() + points_.size() * 24);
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
