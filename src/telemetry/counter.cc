/*
 * Serializes Deriver and Counter as CBOR records: an outer wrap record whose field "Private" holds
 * a second record with the state. A counter that has a deriver stores it as the deriver's own
 * standalone stream inside an embedded byte string. That stream is decoded with
 * Deriver::UnmarshalBinary, so it must end exactly where its byte string ends. Decoding fills a
 * temporary, skips unknown fields and assigns the result to the object only when every read
 * succeeds.
 */
#include "telemetry/counter.h"

namespace hv::telemetry {

using base::Error;
using base::Result;

namespace {

// Record type names written by Encode and checked by BeginRecord in Decode; changing one makes
// existing data unreadable.
constexpr std::string_view kDeriverWrap = "DeriverWrap";
constexpr std::string_view kDeriverPrivate = "DeriverPrivate";
constexpr std::string_view kCounterWrap = "CounterWrap";
constexpr std::string_view kCounterPrivate = "CounterPrivate";

// Reads a standalone stream into `out` with `decode`, requiring nothing after the record.
template <typename T>
Error UnmarshalStream(std::string_view data, T& out) {
  cbor::Reader r(data);
  r.BeginStream();
  T v;
  if (Error err = v.Decode(r)) return err;
  if (Error err = r.End()) return err;
  out = v;
  return Error();
}

template <typename T>
std::string MarshalStream(const T& v) {
  std::string out;
  cbor::Writer w(out);
  w.BeginStream();
  v.Encode(w);
  return out;
}

}  // namespace

// ---- Deriver ----

void Deriver::Encode(cbor::Writer& w) const {
  w.BeginRecord(kDeriverWrap, 1);
  w.Key("Private");
  w.BeginRecord(kDeriverPrivate, 2);
  w.Key("PrevVal");
  w.Double(PrevVal);
  w.Key("PrevTs");
  // The timestamp is written as whole seconds. Decode reads it back through a 32-bit unsigned
  // read, so a larger value fails to decode.
  w.Unsigned(PrevTs.Seconds());
}

Error Deriver::Decode(cbor::Reader& r) {
  Deriver d;
  Result<uint64_t> fields = r.BeginRecord(kDeriverWrap);
  if (!fields.ok()) return fields.error();
  Error err = r.Fields(*fields, [&](std::string_view name) -> Error {
    // A missing "Private" field leaves d in its default state; any other outer field is skipped.
    if (name != "Private") return r.Skip();
    Result<uint64_t> n = r.BeginRecord(kDeriverPrivate);
    if (!n.ok()) return n.error();
    return r.Fields(*n, [&](std::string_view f) -> Error {
      if (f == "PrevVal") return r.Read(d.PrevVal);
      if (f == "PrevTs") {
        uint32_t s = 0;
        if (Error e = r.Read(s)) return e;
        d.PrevTs = Ts(s);
        return Error();
      }
      return r.Skip();
    });
  });
  if (err) return err;
  *this = d;
  return Error();
}

std::string Deriver::MarshalBinary() const { return MarshalStream(*this); }

Error Deriver::UnmarshalBinary(std::string_view data) { return UnmarshalStream(data, *this); }

// ---- Counter ----

void Counter::Encode(cbor::Writer& w) const {
  w.BeginRecord(kCounterWrap, 1);
  w.Key("Private");
  // The count includes "Deriver" only when one is present, so the map declares exactly the pairs
  // that follow.
  w.BeginRecord(kCounterPrivate, has_deriver_ ? 2 : 1);
  w.Key("Counter");
  w.Double(total_);
  if (has_deriver_) {
    w.Key("Deriver");
    // The deriver's own stream, built in a reused buffer: saving a million counters should
    // not cost a million allocations.
    thread_local std::string nested;
    // The buffer keeps its previous content, so it is cleared before each use. Embedded copies it
    // into the output, so the next call can overwrite it.
    nested.clear();
    cbor::Writer nw(nested);
    nw.BeginStream();
    deriver_.Encode(nw);
    w.Embedded(nested);
  }
}

Error Counter::Decode(cbor::Reader& r) {
  Counter c;
  Result<uint64_t> fields = r.BeginRecord(kCounterWrap);
  if (!fields.ok()) return fields.error();
  Error err = r.Fields(*fields, [&](std::string_view name) -> Error {
    if (name != "Private") return r.Skip();
    Result<uint64_t> n = r.BeginRecord(kCounterPrivate);
    if (!n.ok()) return n.error();
    return r.Fields(*n, [&](std::string_view f) -> Error {
      if (f == "Counter") return r.Read(c.total_);
      if (f == "Deriver") {
        Result<std::string_view> bytes = r.Embedded();
        if (!bytes.ok()) return bytes.error();
        // An error from the nested stream is wrapped with "Deriver" to name the field, and
        // has_deriver_ is set only after the deriver decodes.
        if (Error e = c.deriver_.UnmarshalBinary(*bytes)) return e.Wrap("Deriver");
        c.has_deriver_ = true;
        return Error();
      }
      return r.Skip();
    });
  });
  if (err) return err;
  *this = c;
  return Error();
}

std::string Counter::MarshalBinary() const { return MarshalStream(*this); }

Error Counter::UnmarshalBinary(std::string_view data) { return UnmarshalStream(data, *this); }

}  // namespace hv::telemetry

namespace hv::telemetry {

// Per-series state stays small: the accumulator holds one of these per live series.
static_assert(sizeof(Deriver) == 16);
// Compile-time size checks: adding a member that grows any of these types fails the build.
static_assert(sizeof(Counter) <= 32);
static_assert(sizeof(DataPoint) == 16);

}  // namespace hv::telemetry
