// The state file content of the agent's previous releases: one aggregatorState record of
// the typed record serialization with the tables Metrics (vectors), Counters, Derivatives and
// LastSeen, keyed by ObservationKey records, and the seconds LastFlush and LastSnapshot. Read
// so that an upgrade keeps the counters of the release before; never written.

#include <algorithm>
#include <cmath>
#include <string>

#include "accum/aggregator.h"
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

// The content as a sequence of items: `Parse` hands the unread bytes to a parser and moves
// past what it consumed.
class ContentWindow {
 public:
  explicit ContentWindow(std::string_view content) : content_(content) {}

  // Calls `parse(std::string_view unread, size_t& consumed) -> Error` once.
  template <typename F>
  Error Parse(F&& parse) {
    size_t consumed = 0;
    if (Error err = parse(content_.substr(pos_), consumed)) return err;
    pos_ += consumed;
    return Error();
  }

  // Fails when any content remains unread.
  Error Finish() const {
    if (pos_ < content_.size()) return cbor::Reader(content_.substr(pos_)).End();
    return Error();
  }

 private:
  std::string_view content_;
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

Error Aggregator::LoadPreviousFormat(std::string_view bytes) {
  ContentWindow content(bytes);

  // The tables may disagree (a series in one table and not in another, a letter that does not
  // match the state): every combination yields a series that the accumulator can serve.
  const auto entry = [&](const ObservationKeyView& key, char type) -> Entry& {
    bool created;
    return Slot(key, telemetry::HashObservationKey(key.Host, key.Name), type, &created);
  };
  // Each reads the value of one table entry and applies it; nothing changes on failure.
  const auto metric = [&](cbor::Reader& r, const ObservationKeyView& key) -> Error {
    Result<std::string_view> value = r.Embedded();
    if (!value.ok()) return value.error();
    ObservationVector v;
    if (Error e = v.UnmarshalBinary(*value)) return e;
    Entry& e = entry(key, v.Type);
    e.type = v.Type;
    std::vector<DataPoint> points = v.TakePoints();
    std::erase_if(points, [](const DataPoint& p) { return !(p.Value > 0) || std::isinf(p.Value); });
    SetPoints(e, std::move(points));
    return Error();
  };
  const auto counter = [&](cbor::Reader& r, const ObservationKeyView& key) -> Error {
    Result<std::string_view> value = r.Embedded();
    if (!value.ok()) return value.error();
    Counter c;
    if (Error e = c.UnmarshalBinary(*value)) return e;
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
    Result<std::string_view> value = r.Embedded();
    if (!value.ok()) return value.error();
    Deriver d;
    if (Error e = d.UnmarshalBinary(*value)) return e;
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
  return content.Finish();
}

}  // namespace hv::accum
