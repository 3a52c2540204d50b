// The state file content: a gzip stream holding one aggregatorState record with the tables
// Metrics (vectors), Counters, Derivatives and LastSeen, keyed by ObservationKey records, and
// the seconds LastFlush and LastSnapshot.

#include <zlib.h>

#include <cmath>
#include <string>

#include "accum/aggregator.h"
#include "base/text.h"
#include "telemetry/cbor.h"
#include "telemetry/key_codec.h"
#include "telemetry/observation_vector.h"

namespace hv::accum {

using base::Error;
using base::Result;
using telemetry::Counter;
using telemetry::DataPoint;
using telemetry::Deriver;
using telemetry::ObservationKey;
using telemetry::ObservationKeyView;
using telemetry::ObservationVector;
using telemetry::Ts;
namespace cbor = telemetry::cbor;

namespace {

constexpr std::string_view kStateRecord = "aggregatorState";
// Encoded bytes are handed to the compressor in pieces of about this size.
constexpr size_t kFeedBytes = size_t{256} << 10;

Error ZlibError(std::string_view what, int code, const z_stream& z) {
  std::string m = "gzip: ";
  m += what;
  m += ": ";
  m += z.msg != nullptr ? z.msg : zError(code);
  return Error(std::move(m));
}

// A gzip compressor writing to a stream.
class GzipWriter {
 public:
  GzipWriter(std::ostream& out, int level) : out_(out) {
    z_.zalloc = Z_NULL;
    z_.zfree = Z_NULL;
    z_.opaque = Z_NULL;
    init_ = deflateInit2(&z_, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  }
  ~GzipWriter() {
    if (init_ == Z_OK) deflateEnd(&z_);
  }

  Error Write(std::string_view data) { return Run(data, Z_NO_FLUSH); }
  Error Close() { return Run({}, Z_FINISH); }

 private:
  Error Run(std::string_view data, int flush) {
    if (init_ != Z_OK) return ZlibError("init", init_, z_);
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = static_cast<uInt>(data.size());
    for (;;) {
      z_.next_out = reinterpret_cast<Bytef*>(buf_);
      z_.avail_out = sizeof(buf_);
      const int rc = deflate(&z_, flush);
      if (rc == Z_STREAM_ERROR) return ZlibError("compress", rc, z_);
      const size_t n = sizeof(buf_) - z_.avail_out;
      if (n > 0 && !out_.write(buf_, static_cast<std::streamsize>(n))) {
        return Error("gzip: write error");
      }
      if (flush == Z_FINISH ? rc == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) break;
    }
    return Error();
  }

  std::ostream& out_;
  z_stream z_{};
  int init_;
  char buf_[64 << 10];
};

// Reads the whole gzip stream from `in` into `out`, refusing more than `limit` bytes.
Error Gunzip(std::istream& in, size_t limit, std::string& out) {
  z_stream z{};
  int rc = inflateInit2(&z, 15 + 16);  // gzip framing only
  if (rc != Z_OK) return ZlibError("init", rc, z);
  struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};

  std::string chunk(size_t{256} << 10, '\0');
  size_t used = 0;  // bytes of `out` that hold output; the rest is room
  bool any_input = false;
  bool done = false;
  while (!done) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got == 0) {
      if (in.bad()) return Error("gzip: read error");
      return Error(any_input ? "gzip: unexpected EOF" : "gzip: EOF");
    }
    any_input = true;
    z.next_in = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_in = static_cast<uInt>(got);
    while (z.avail_in > 0 && !done) {
      if (used == out.size()) {
        if (used >= limit) return Error("gzip: decompressed state larger than allowed");
        out.resize(std::min(limit, std::max<size_t>(2 * used, size_t{4} << 20)));
      }
      const size_t room = std::min<size_t>(out.size() - used, uInt(-1));
      z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
      z.avail_out = static_cast<uInt>(room);
      rc = inflate(&z, Z_NO_FLUSH);
      used += room - z.avail_out;
      if (rc == Z_STREAM_END) {
        done = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        return ZlibError("decompress", rc, z);
      }
    }
  }
  out.resize(used);
  return Error();
}

// Reads one table: a map of ObservationKey records to values read by `on_value(key)`.
template <typename F>
Error ReadTable(cbor::Reader& r, std::string_view table, F&& on_value) {
  Result<uint64_t> pairs = r.MapHeader();
  if (!pairs.ok()) return pairs.error().Wrap(table);
  ObservationKey key;
  for (uint64_t i = 0; i < *pairs; ++i) {
    if (Error err = telemetry::DecodeObservationKey(r, key)) return err.Wrap(table);
    if (Error err = on_value(key)) return err.Wrap(table);
  }
  return Error();
}

}  // namespace

Error Aggregator::Save(std::ostream& out) const {
  GzipWriter gz(out, compression_level_);
  std::string buf;
  buf.reserve(kFeedBytes + (size_t{64} << 10));
  std::string scratch;
  cbor::Writer w(buf);
  const auto feed = [&](bool force) -> Error {
    if (buf.size() < kFeedBytes && !force) return Error();
    Error err = gz.Write(buf);
    buf.clear();
    return err;
  };

  size_t counters = 0;
  size_t derivers = 0;
  for (const Entry& e : entries_) {
    counters += e.kind == Kind::kCounter;
    derivers += e.kind == Kind::kDeriver;
  }

  w.BeginStream();
  w.BeginRecord(kStateRecord, 6);
  w.Key("Metrics");
  w.MapHeader(entries_.size());
  for (const Entry& e : entries_) {
    telemetry::EncodeObservationKey(w, ObservationKeyView{e.host, e.name()});
    scratch.clear();
    cbor::Writer sw(scratch);
    sw.BeginStream();
    ObservationVector::EncodeSeries(sw, e.host, e.name(), e.type, e.points);
    w.Embedded(scratch);
    if (Error err = feed(false)) return err;
  }
  w.Key("Counters");
  w.MapHeader(counters);
  for (const Entry& e : entries_) {
    if (e.kind != Kind::kCounter) continue;
    telemetry::EncodeObservationKey(w, ObservationKeyView{e.host, e.name()});
    const Deriver d{e.prev_val, e.prev_ts};
    const Counter c(e.total, e.has_deriver ? &d : nullptr);
    scratch.clear();
    cbor::Writer sw(scratch);
    sw.BeginStream();
    c.Encode(sw);
    w.Embedded(scratch);
    if (Error err = feed(false)) return err;
  }
  w.Key("Derivatives");
  w.MapHeader(derivers);
  for (const Entry& e : entries_) {
    if (e.kind != Kind::kDeriver) continue;
    telemetry::EncodeObservationKey(w, ObservationKeyView{e.host, e.name()});
    scratch.clear();
    cbor::Writer sw(scratch);
    sw.BeginStream();
    Deriver{e.prev_val, e.prev_ts}.Encode(sw);
    w.Embedded(scratch);
    if (Error err = feed(false)) return err;
  }
  w.Key("LastSeen");
  w.MapHeader(entries_.size());
  for (const Entry& e : entries_) {
    telemetry::EncodeObservationKey(w, ObservationKeyView{e.host, e.name()});
    w.Unsigned(e.last_seen.Seconds());
    if (Error err = feed(false)) return err;
  }
  w.Key("LastFlush");
  w.Unsigned(last_flush_.Seconds());
  w.Key("LastSnapshot");
  w.Unsigned(last_snapshot_.Seconds());
  if (Error err = feed(true)) return err;
  return gz.Close();
}

Error Aggregator::Load(std::istream& in) {
  std::string data;
  if (Error err = Gunzip(in, max_state_bytes_, data)) return err;

  // The tables may disagree (a series in one table and not in another, a letter that does not
  // match the state): every combination yields a series that the accumulator can serve.
  const auto entry = [&](const ObservationKey& key, char type) -> Entry& {
    bool created;
    return Slot(key.View(), telemetry::HashObservationKey(key.Host, key.Name), type, &created);
  };

  cbor::Reader r(data);
  r.BeginStream();
  Result<uint64_t> fields = r.BeginRecord(kStateRecord);
  if (!fields.ok()) return fields.error();
  Error err = r.Fields(*fields, [&](std::string_view field) -> Error {
    if (field == "Metrics") {
      return ReadTable(r, field, [&](const ObservationKey& key) -> Error {
        Result<std::string_view> bytes = r.Embedded();
        if (!bytes.ok()) return bytes.error();
        ObservationVector v;
        if (Error e = v.UnmarshalBinary(*bytes)) return e;
        Entry& e = entry(key, v.Type);
        e.type = v.Type;
        e.points = v.TakePoints();
        std::erase_if(e.points, [](const DataPoint& p) { return !std::isfinite(p.Value); });
        return Error();
      });
    }
    if (field == "Counters") {
      return ReadTable(r, field, [&](const ObservationKey& key) -> Error {
        Result<std::string_view> bytes = r.Embedded();
        if (!bytes.ok()) return bytes.error();
        Counter c;
        if (Error e = c.UnmarshalBinary(*bytes)) return e;
        Entry& e = entry(key, telemetry::kCounter);
        e.kind = Kind::kCounter;
        const Deriver* d = c.GetDeriver();
        // A total or reading that is not finite would stop the counter for good: it starts
        // afresh instead.
        if (std::isfinite(c.Value()) && (d == nullptr || std::isfinite(d->PrevVal))) {
          e.total = c.Value();
          e.has_deriver = d != nullptr;
          e.prev_val = d != nullptr ? d->PrevVal : 0;
          e.prev_ts = d != nullptr ? d->PrevTs : Ts();
        } else {
          e.total = 0;
          e.has_deriver = false;
          e.prev_val = 0;
          e.prev_ts = Ts();
        }
        return Error();
      });
    }
    if (field == "Derivatives") {
      return ReadTable(r, field, [&](const ObservationKey& key) -> Error {
        Result<std::string_view> bytes = r.Embedded();
        if (!bytes.ok()) return bytes.error();
        Deriver d;
        if (Error e = d.UnmarshalBinary(*bytes)) return e;
        Entry& e = entry(key, telemetry::kDerivative);
        e.kind = Kind::kDeriver;
        e.has_deriver = false;
        e.total = 0;
        if (std::isfinite(d.PrevVal)) {
          e.prev_val = d.PrevVal;
          e.prev_ts = d.PrevTs;
        } else {
          e.prev_val = 0;
          e.prev_ts = Ts();
        }
        return Error();
      });
    }
    if (field == "LastSeen") {
      return ReadTable(r, field, [&](const ObservationKey& key) -> Error {
        uint32_t s = 0;
        if (Error e = r.Read(s)) return e;
        // A second for a series no other table holds names nothing to keep.
        const int64_t found =
            Find(telemetry::HashObservationKey(key.Host, key.Name), key.Host, key.Name);
        if (found >= 0) entries_[static_cast<size_t>(found)].last_seen = Ts(s);
        return Error();
      });
    }
    if (field == "LastFlush" || field == "LastSnapshot") {
      uint32_t s = 0;
      if (Error e = r.Read(s)) return e.Wrap(field);
      (field == "LastFlush" ? last_flush_ : last_snapshot_) = Ts(s);
      return Error();
    }
    return r.Skip();
  });
  if (err) return err;
  if (Error e = r.End()) return e;

  // Series without a second of their own count as seen now; a letter that needs a counter or
  // deriver gets a fresh one when the file held none.
  const Ts now = WallSecond();
  for (Entry& e : entries_) {
    if (e.last_seen.IsZero()) e.last_seen = now;
    if (e.kind == Kind::kGauge) {
      if (e.type == telemetry::kCounter || e.type == telemetry::kTimer) e.kind = Kind::kCounter;
      if (e.type == telemetry::kDerivative) e.kind = Kind::kDeriver;
    }
  }
  return Error();
}

}  // namespace hv::accum
