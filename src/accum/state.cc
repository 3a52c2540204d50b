// The state file content: a gzip stream holding one aggregatorState record with the tables
// Metrics (vectors), Counters, Derivatives and LastSeen, keyed by ObservationKey records, and
// the seconds LastFlush and LastSnapshot.

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <string>
#include <system_error>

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
using telemetry::ObservationKeyView;
using telemetry::ObservationVector;
using telemetry::Ts;
namespace cbor = telemetry::cbor;

namespace {

constexpr std::string_view kStateRecord = "aggregatorState";
// Encoded bytes are handed to the compressor in pieces of about this size, each becoming one
// gzip member.
constexpr size_t kFeedBytes = size_t{8} << 20;

Error ZlibError(std::string_view what, int code, const z_stream& z) {
  std::string m = "gzip: ";
  m += what;
  m += ": ";
  m += z.msg != nullptr ? z.msg : zError(code);
  return Error(std::move(m));
}

// One complete gzip member holding `data`.
Result<std::string> GzipMember(const std::string& data, int level) {
  z_stream z{};
  int rc = deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) return ZlibError("init", rc, z);
  struct End {
    z_stream* z;
    ~End() { deflateEnd(z); }
  } end{&z};
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&z, Z_FINISH);
  if (rc != Z_STREAM_END) return ZlibError("compress", rc, z);
  out.resize(z.total_out);
  return out;
}

// A gzip compressor writing to a stream as a sequence of gzip members, one per piece of
// about kMemberBytes, compressed on kCompressors threads beside the encoder. A multi-member
// stream is one gzip file: every gzip reader yields the concatenated content.
class GzipWriter {
 public:
  GzipWriter(std::ostream& out, int level) : out_(out), level_(level) {}
  ~GzipWriter() {
    for (auto& f : pending_) f.wait();
  }

  // Takes a complete piece; writes out the oldest members once too many are in flight.
  Error Write(std::string piece) {
    if (piece.empty() && wrote_any_) return Error();
    wrote_any_ = true;
    auto job = [data = std::move(piece), level = level_] { return GzipMember(data, level); };
    try {
      pending_.push_back(std::async(std::launch::async, std::move(job)));
    } catch (const std::system_error&) {
      // No thread to spare: compress here.
      std::promise<Result<std::string>> done;
      done.set_value(job());
      pending_.push_back(done.get_future());
    }
    while (pending_.size() > kCompressors) {
      if (Error err = WriteOldest()) return err;
    }
    return Error();
  }

  Error Close() {
    if (!wrote_any_) {
      if (Error err = Write(std::string())) return err;
    }
    while (!pending_.empty()) {
      if (Error err = WriteOldest()) return err;
    }
    if (!out_.flush()) return Error("gzip: write error");
    return Error();
  }

 private:
  static constexpr size_t kCompressors = 2;

  Error WriteOldest() {
    Result<std::string> member = pending_.front().get();
    pending_.pop_front();
    if (!member.ok()) return member.error();
    if (!out_.write(member.value().data(), static_cast<std::streamsize>(member.value().size()))) {
      return Error("gzip: write error");
    }
    return Error();
  }

  std::ostream& out_;
  int level_;
  bool wrote_any_ = false;
  std::deque<std::future<Result<std::string>>> pending_;
};

// Inflates a gzip stream from `in` piece by piece, refusing more than `limit` bytes in all.
// The stream may hold several members one after another; their contents are joined.
class Inflater {
 public:
  Inflater(std::istream& in, size_t limit) : in_(in), limit_(limit) {
    init_ = inflateInit2(&z_, 15 + 16);  // gzip framing only
  }
  ~Inflater() {
    if (init_ == Z_OK) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // True once the last member has ended with the input.
  bool Done() const { return done_; }

  // Appends up to `want` more bytes of content to `out` (fewer only at the end).
  Error More(std::string& out, size_t want) {
    if (init_ != Z_OK) return ZlibError("init", init_, z_);
    const size_t start = out.size();
    while (out.size() - start < want && !done_) {
      if (z_.avail_in == 0) {
        in_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
        const auto got = static_cast<size_t>(in_.gcount());
        if (got == 0) {
          if (in_.bad()) return Error("gzip: read error");
          if (member_end_) {
            done_ = true;
            break;
          }
          return Error(any_input_ ? "gzip: unexpected EOF" : "gzip: EOF");
        }
        any_input_ = true;
        z_.next_in = reinterpret_cast<Bytef*>(chunk_.data());
        z_.avail_in = static_cast<uInt>(got);
      }
      if (member_end_) {
        const int rc = inflateReset(&z_);
        if (rc != Z_OK) return ZlibError("decompress", rc, z_);
        member_end_ = false;
      }
      size_t room = std::min<size_t>(std::max(want - (out.size() - start), kStep), uInt(-1));
      room = std::min(room, limit_ - total_);
      if (room == 0) return Error("gzip: decompressed state larger than allowed");
      const size_t used = out.size();
      out.resize(used + room);
      z_.next_out = reinterpret_cast<Bytef*>(out.data() + used);
      z_.avail_out = static_cast<uInt>(room);
      const int rc = inflate(&z_, Z_NO_FLUSH);
      out.resize(used + room - z_.avail_out);
      total_ += room - z_.avail_out;
      if (rc == Z_STREAM_END) {
        member_end_ = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        return ZlibError("decompress", rc, z_);
      }
    }
    return Error();
  }

 private:
  static constexpr size_t kStep = size_t{256} << 10;

  std::istream& in_;
  size_t limit_;
  size_t total_ = 0;
  z_stream z_{};
  int init_;
  std::string chunk_ = std::string(kStep, '\0');
  bool any_input_ = false;
  bool member_end_ = false;  // the last member is complete; more input starts another
  bool done_ = false;
};

// The content of a gzip stream as a window that slides over it: `Parse` hands the unread
// bytes to a parser and inflates more whenever the parser ran short, so only about one item
// is held at a time, however large the state.
class ContentWindow {
 public:
  explicit ContentWindow(Inflater& inflater) : inflater_(inflater) {}

  // Calls `parse(std::string_view unread, size_t& consumed) -> Error` until it succeeds, then
  // drops the consumed bytes. A parser that fails while more content may follow is called
  // again with more bytes, so it must change nothing before it succeeds. Views it takes are
  // valid until the next call.
  template <typename F>
  Error Parse(F&& parse) {
    for (;;) {
      size_t consumed = 0;
      Error err = parse(std::string_view(buf_).substr(pos_), consumed);
      if (!err) {
        pos_ += consumed;
        return Error();
      }
      if (inflater_.Done()) return err;
      err.Ignore();
      if (pos_ > 0) {
        buf_.erase(0, pos_);
        pos_ = 0;
      }
      if (Error e = inflater_.More(buf_, std::max(buf_.size(), kMinStep))) return e;
    }
  }

  // Reads the rest of the stream (so that its checksums are verified); fails when any
  // content remains unread.
  Error Finish() {
    for (;;) {
      if (pos_ < buf_.size()) {
        return cbor::Reader(std::string_view(buf_).substr(pos_)).End();
      }
      if (inflater_.Done()) return Error();
      buf_.clear();
      pos_ = 0;
      if (Error e = inflater_.More(buf_, kMinStep)) return e;
    }
  }

 private:
  static constexpr size_t kMinStep = size_t{64} << 10;

  Inflater& inflater_;
  std::string buf_;
  size_t pos_ = 0;
};

// Reads the head of a map at `in` (a table: its count is checked entry by entry as the
// entries arrive, not against the bytes at hand).
Error ReadMapHead(std::string_view in, size_t& consumed, uint64_t& pairs) {
  if (in.empty()) return Error("cbor: unexpected end of data");
  const auto initial = static_cast<uint8_t>(in[0]);
  if (initial >> 5 != static_cast<uint8_t>(cbor::Major::kMap)) {
    return Error("cbor: expected map, got " +
                 std::string(cbor::MajorName(static_cast<cbor::Major>(initial >> 5))));
  }
  const uint8_t info = initial & 0x1f;
  size_t n = 0;
  if (info < 24) {
    pairs = info;
  } else if (info <= 27) {
    n = size_t{1} << (info - 24);
    if (in.size() < 1 + n) return Error("cbor: unexpected end of data");
    pairs = 0;
    for (size_t i = 0; i < n; ++i) pairs = pairs << 8 | static_cast<uint8_t>(in[1 + i]);
  } else {
    return Error("cbor: map of indefinite or reserved length");
  }
  consumed += 1 + n;
  return Error();
}

// Reads an ObservationKey record; `name` points into the reader's data.
Error ReadKey(cbor::Reader& r, uint64_t& host, std::string_view& name) {
  Result<uint64_t> fields = r.BeginRecord(telemetry::kObservationKeyRecord);
  if (!fields.ok()) return fields.error();
  host = 0;
  name = {};
  return r.Fields(*fields, [&](std::string_view field) -> Error {
    if (field == "Host") return r.Read(host);
    if (field == "Name") {
      Result<std::string_view> s = r.String();
      if (!s.ok()) return s.error();
      name = *s;
      return Error();
    }
    return r.Skip();
  });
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
    std::string piece;
    piece.reserve(kFeedBytes + (size_t{64} << 10));
    piece.swap(buf);
    return gz.Write(std::move(piece));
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
  Inflater inflater(in, max_state_bytes_);
  ContentWindow content(inflater);

  // The tables may disagree (a series in one table and not in another, a letter that does not
  // match the state): every combination yields a series that the accumulator can serve.
  const auto entry = [&](const ObservationKeyView& key, char type) -> Entry& {
    bool created;
    return Slot(key, telemetry::HashObservationKey(key.Host, key.Name), type, &created);
  };
  // Each reads the value of one table entry and applies it; nothing changes on failure.
  const auto metric = [&](cbor::Reader& r, const ObservationKeyView& key) -> Error {
    Result<std::string_view> bytes = r.Embedded();
    if (!bytes.ok()) return bytes.error();
    ObservationVector v;
    if (Error e = v.UnmarshalBinary(*bytes)) return e;
    Entry& e = entry(key, v.Type);
    e.type = v.Type;
    e.points = v.TakePoints();
    std::erase_if(e.points, [](const DataPoint& p) { return !std::isfinite(p.Value); });
    return Error();
  };
  const auto counter = [&](cbor::Reader& r, const ObservationKeyView& key) -> Error {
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
  };
  const auto derivative = [&](cbor::Reader& r, const ObservationKeyView& key) -> Error {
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
  };
  const auto seen = [&](cbor::Reader& r, const ObservationKeyView& key) -> Error {
    uint32_t s = 0;
    if (Error e = r.Read(s)) return e;
    // A second for a series no other table holds names nothing to keep.
    const int64_t found =
        Find(telemetry::HashObservationKey(key.Host, key.Name), key.Host, key.Name);
    if (found >= 0) entries_[static_cast<size_t>(found)].last_seen = Ts(s);
    return Error();
  };

  uint64_t fields = 0;
  if (Error err = content.Parse([&](std::string_view data, size_t& consumed) -> Error {
        cbor::Reader r(data);
        r.BeginStream();
        Result<uint64_t> n = r.BeginRecord(kStateRecord);
        if (!n.ok()) return n.error();
        fields = *n;
        consumed = r.Position();
        return Error();
      })) {
    return err;
  }
  for (uint64_t i = 0; i < fields; ++i) {
    // The field's name, and its value unless it is a table; a table's entries follow one by
    // one.
    std::string table;
    uint64_t pairs = 0;
    if (Error err = content.Parse([&](std::string_view data, size_t& consumed) -> Error {
          cbor::Reader r(data);
          Result<std::string_view> field = r.Key();
          if (!field.ok()) return field.error();
          if (*field == "Metrics" || *field == "Counters" || *field == "Derivatives" ||
              *field == "LastSeen") {
            consumed = r.Position();
            if (Error e = ReadMapHead(data.substr(consumed), consumed, pairs)) {
              return e.Wrap(*field);
            }
            table = *field;
            return Error();
          }
          if (*field == "LastFlush" || *field == "LastSnapshot") {
            uint32_t s = 0;
            if (Error e = r.Read(s)) return e.Wrap(*field);
            (*field == "LastFlush" ? last_flush_ : last_snapshot_) = Ts(s);
          } else if (Error e = r.Skip()) {
            return e;
          }
          consumed = r.Position();
          return Error();
        })) {
      return err;
    }
    if (table.empty()) continue;
    for (uint64_t k = 0; k < pairs; ++k) {
      if (Error err = content.Parse([&](std::string_view data, size_t& consumed) -> Error {
            cbor::Reader r(data);
            ObservationKeyView key;
            if (Error e = ReadKey(r, key.Host, key.Name)) return e;
            Error e = table == "Metrics"       ? metric(r, key)
                      : table == "Counters"    ? counter(r, key)
                      : table == "Derivatives" ? derivative(r, key)
                                               : seen(r, key);
            if (e) return e;
            consumed = r.Position();
            return Error();
          })) {
        return err.Wrap(table);
      }
    }
  }
  if (Error err = content.Finish()) return err;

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
