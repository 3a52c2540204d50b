// The state file: gzip members whose joined content is
//
//   "hv-state" 0x01                       magic and format version
//   varint LastFlush, varint LastSnapshot
//   varint series count, then one record per series:
//     varint shared, varint rest, rest bytes    the name: `shared` leading bytes of the
//                                               previous record's name, then the rest
//     zigzag host minus the previous record's host
//     byte   type letter of the series
//     byte   kind: 0 gauge, 1 counter before its first increment, 2 counter, 3 derivative;
//            plus 0x80 for a series that received StatsD observations (its points of 0 and
//            below are kept, its counter's seconds below 0 are points)
//     zigzag LastSeen minus LastSnapshot
//     counter (1, 2): double total; for 2 also double previous reading, zigzag its second
//                     minus LastSnapshot
//     derivative (3): double previous reading, zigzag its second minus LastSnapshot
//     varint point count, then the points (accum/state_codec.h), the first second counted
//     from LastSnapshot
//
// Doubles are 8 bytes, little-endian; varints are 7 bits a byte, low bits first. The content
// ends with the last record. Files of the previous releases (a typed-record stream) are read
// too (state_previous.cc).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "accum/aggregator.h"
#include "accum/gzip_members.h"
#include "accum/state_codec.h"

namespace hv::accum {

using base::Error;
using base::Result;
using state_codec::ByteReader;
using state_codec::ByteWriter;
using telemetry::ObservationKeyView;
using telemetry::Ts;

namespace {

constexpr std::string_view kMagic("hv-state\x01", 9);
// Content is handed to the compressors in pieces of about this size, each one gzip member.
constexpr size_t kPieceBytes = size_t{1} << 20;
// A name is at most this long (the length of a name in memory).
constexpr uint64_t kMaxNameBytes = UINT32_MAX;
// The fewest bytes a record takes: name (2), host, type, kind, LastSeen, point count.
constexpr size_t kMinRecordBytes = 7;
// The most a deflate stream can expand.
constexpr uint64_t kMostExpansion = 1032;

enum KindCode : uint8_t {
  kGaugeCode = 0,
  kCounterUnprimedCode = 1,
  kCounterCode = 2,
  kDeriverCode = 3,
};
// Added to the kind of a StatsD series. A state without one reads as the releases before it
// wrote it.
constexpr uint8_t kStatsdFlag = 0x80;

size_t SharedPrefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The input whole, at most `limit` bytes.
Result<std::string> ReadInput(std::istream& in, size_t limit) {
  std::string file;
  constexpr size_t kChunk = size_t{1} << 20;
  for (;;) {
    const size_t used = file.size();
    if (used >= limit) return Error("gzip: decompressed state larger than allowed");
    const size_t want = std::min(kChunk, limit - used);
    file.resize(used + want);
    in.read(file.data() + used, static_cast<std::streamsize>(want));
    const auto got = static_cast<size_t>(in.gcount());
    file.resize(used + got);
    if (got < want) break;
  }
  if (in.bad()) return Error("gzip: read error");
  return file;
}

}  // namespace

// What a series record is read against: the name and host of the record before.
struct Aggregator::SeriesReader {
  std::string name;
  uint64_t host = 0;
};

Error Aggregator::Save(std::ostream& out) const {
  GzipMemberWriter gz(out, compression_level_);
  std::string piece;
  piece.reserve(kPieceBytes + (size_t{64} << 10));
  ByteWriter w(piece);
  w.Bytes(kMagic);
  w.Varint(last_flush_.Seconds());
  w.Varint(last_snapshot_.Seconds());
  w.Varint(entries_.size());

  const int64_t ref = last_snapshot_.Seconds();
  std::string_view prev_name;
  uint64_t prev_host = 0;
  for (const Entry& e : entries_) {
    const std::string_view name = e.name();
    const size_t shared = SharedPrefix(prev_name, name);
    w.Varint(shared);
    w.Varint(name.size() - shared);
    w.Bytes(name.substr(shared));
    prev_name = name;
    w.Signed(static_cast<int64_t>(e.host - prev_host));
    prev_host = e.host;
    w.Byte(static_cast<uint8_t>(e.type));
    const uint8_t origin = e.statsd ? kStatsdFlag : uint8_t{0};
    switch (e.kind) {
      case Kind::kGauge:
        w.Byte(static_cast<uint8_t>(kGaugeCode | origin));
        w.Signed(int64_t{e.last_seen.Seconds()} - ref);
        break;
      case Kind::kCounter:
        w.Byte(
            static_cast<uint8_t>((e.has_deriver ? kCounterCode : kCounterUnprimedCode) | origin));
        w.Signed(int64_t{e.last_seen.Seconds()} - ref);
        w.Double(e.total);
        if (e.has_deriver) {
          w.Double(e.prev_val);
          w.Signed(int64_t{e.prev_ts.Seconds()} - ref);
        }
        break;
      case Kind::kDeriver:
        w.Byte(static_cast<uint8_t>(kDeriverCode | origin));
        w.Signed(int64_t{e.last_seen.Seconds()} - ref);
        w.Double(e.prev_val);
        w.Signed(int64_t{e.prev_ts.Seconds()} - ref);
        break;
    }
    w.Varint(e.points.size());
    w.Points(e.points, last_snapshot_);
    if (piece.size() >= kPieceBytes) {
      std::string full;
      full.reserve(kPieceBytes + (size_t{64} << 10));
      full.swap(piece);
      if (Error err = gz.Write(std::move(full))) return err;
    }
  }
  if (Error err = gz.Write(std::move(piece))) return err;
  return gz.Close();
}

Error Aggregator::Load(std::istream& in) {
  Result<std::string> file = ReadInput(in, max_state_bytes_);
  if (!file.ok()) return file.error();
  if (file->empty()) return Error("gzip: EOF");
  GzipMemberReader members(*file, max_state_bytes_);
  Content window;
  while (window.size() < kMagic.size() && !members.Done()) {
    if (Error err = members.Next(window)) return err;
  }
  Error err;
  if (window.view().starts_with(kMagic)) {
    // Records cannot be more numerous than the bytes could hold once decompressed.
    const uint64_t most = file->size() * kMostExpansion / kMinRecordBytes;
    err = LoadContent(members, window, most);
  } else {
    while (!members.Done()) {
      if (Error e = members.Next(window)) return e;
    }
    err = LoadPreviousFormat(window.view());
  }
  if (err) return err;
  FinishLoad();
  return Error();
}

Error Aggregator::LoadContent(GzipMemberReader& members, Content& window, uint64_t most) {
  size_t pos = kMagic.size();
  // Runs `read` over the unread content until it succeeds, decompressing another member each
  // time it runs short; a read that changes nothing before it succeeds can be run again.
  const auto with_more = [&](auto&& read) -> Error {
    for (;;) {
      ByteReader r(window.view().substr(pos));
      bool damaged = false;
      Error err = read(r, damaged);
      if (!err) {
        pos = static_cast<size_t>(r.position() - window.view().data());
        return Error();
      }
      if (damaged || members.Done()) return err;
      err.Ignore();
      window.Drop(pos);
      pos = 0;
      if (Error e = members.Next(window)) return e;
    }
  };

  uint64_t count = 0;
  if (Error err = with_more([&](ByteReader& r, bool& damaged) -> Error {
        const uint64_t last_flush = r.Varint();
        const uint64_t last_snapshot = r.Varint();
        count = r.Varint();
        if (!r.ok()) return Error("state: damaged header");
        if (last_flush > UINT32_MAX || last_snapshot > UINT32_MAX) {
          damaged = true;
          return Error("state: damaged header");
        }
        last_flush_ = Ts(static_cast<uint32_t>(last_flush));
        last_snapshot_ = Ts(static_cast<uint32_t>(last_snapshot));
        return Error();
      })) {
    return err;
  }
  // The count is a claim: room only for as many records as the content decompressed so far
  // holds (and the file could hold); the table grows, copying nothing, as records are read.
  const uint64_t here = (window.size() - pos) / kMinRecordBytes;
  entries_.reserve(std::min({count, most, here}));

  SeriesReader series;
  for (uint64_t i = 0; i < count; ++i) {
    if (Error err = with_more([&](ByteReader& r, bool& damaged) -> Error {
          return ReadSeries(r, series, damaged);
        })) {
      return err;
    }
  }
  // The records go in the index at once (its cache misses overlap that way), which also finds
  // a series saved twice.
  if (!Reindex(entries_.size())) return Error("state: a series is saved twice");
  // Nothing may follow the last record, in this member or another.
  for (;;) {
    if (pos != window.size()) return Error("state: bytes after the last series");
    if (members.Done()) return Error();
    window.Drop(pos);
    pos = 0;
    if (Error err = members.Next(window)) return err;
  }
}

Error Aggregator::ReadSeries(ByteReader& r, SeriesReader& s, bool& damaged) {
  // The name: a prefix of the previous one and the rest.
  const uint64_t shared = r.Varint();
  const uint64_t rest = r.Varint();
  if (r.ok() && (shared > s.name.size() || rest > kMaxNameBytes - shared)) {
    damaged = true;
    return Error("state: damaged series name");
  }
  const std::string_view rest_bytes = r.Bytes(rest);
  const uint64_t host = s.host + static_cast<uint64_t>(r.Signed());
  const char type = static_cast<char>(r.Byte());
  const uint8_t kind_byte = r.Byte();
  const bool statsd = (kind_byte & kStatsdFlag) != 0;
  const auto kind = static_cast<uint8_t>(kind_byte & ~kStatsdFlag);
  const Ts last_seen = r.Second(last_snapshot_);
  double total = 0;
  double prev_val = 0;
  Ts prev_ts;
  if (kind == kCounterUnprimedCode || kind == kCounterCode) total = r.Double();
  if (kind == kCounterCode || kind == kDeriverCode) {
    prev_val = r.Double();
    prev_ts = r.Second(last_snapshot_);
  }
  const uint64_t count = r.Varint();
  if (!r.ok()) return Error("state: damaged series");
  if (kind > kDeriverCode) {
    damaged = true;
    return Error("state: damaged series");
  }
  std::vector<telemetry::DataPoint> points;
  // Every point takes at least its head byte.
  points.reserve(std::min<uint64_t>(count, r.left()));
  r.Points(count, last_snapshot_, points);
  if (!r.ok()) return Error("state: damaged points");
  // Only a value greater than zero is a point worth keeping (the flush hands points over as
  // they are), except that a StatsD series keeps its finite values of 0 and below.
  if (!statsd) std::erase_if(points, [](const telemetry::DataPoint& p) { return !(p.Value > 0); });

  // The whole record is read: only now does anything change.
  s.name.resize(shared);
  s.name.append(rest_bytes);
  s.host = host;
  Entry& e = NewEntry(ObservationKeyView{s.host, s.name}, type);
  e.type = type;
  e.statsd = statsd;
  e.last_seen = last_seen;
  e.kind = kind == kGaugeCode     ? Kind::kGauge
           : kind == kDeriverCode ? Kind::kDeriver
                                  : Kind::kCounter;
  // A total or reading that is not finite would stop the series for good: it starts afresh.
  if (std::isfinite(total) && std::isfinite(prev_val)) {
    e.total = total;
    e.has_deriver = kind == kCounterCode;
    e.prev_val = prev_val;
    e.prev_ts = prev_ts;
  }
  SetPoints(e, std::move(points));
  return Error();
}

void Aggregator::FinishLoad() {
  // Series without a second of their own count as seen now; a letter that needs a counter or
  // deriver gets a fresh one when the file held none.
  const Ts now = WallSecond();
  for (Entry& e : entries_) {
    if (e.last_seen.IsZero()) e.last_seen = now;
    // Loaded points may be later than the per-second step's next one.
    if (!e.points.empty()) e.unsorted = true;
    if (e.kind == Kind::kGauge) {
      if (e.type == telemetry::kCounter || e.type == telemetry::kTimer) e.kind = Kind::kCounter;
      if (e.type == telemetry::kDerivative) e.kind = Kind::kDeriver;
    }
  }
}

}  // namespace hv::accum
