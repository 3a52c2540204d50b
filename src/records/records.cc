/*
 * Turns the API records into JSON text and reads them back, with every record's `Fields` list
 * steering both directions. Writing: `WriteRecord` opens an object and passes a `MemberWriter` to
 * `Fields`. For each field it applies `kOmitEmpty`, then the `WriteValue` overload chosen by
 * member type and rules writes the value, recursing into nested records, lists, tables and
 * optionals, while failures collect in the `JsonWriter`. Reading: `Decode` parses with Boost.JSON,
 * `ReadRecord` matches each member to a field through `MemberReader`, and `ReadValue` overloads
 * assign only values of the right kind and range. Metric point lists take a chunked text path.
 */
#include "records/records.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <limits>

#include "base/encoding.h"
#include "base/text.h"

namespace hv::records {
namespace json = boost::json;
namespace {

// ---------------------------------------------------------------------------------------------
// Writing: one member per field of the record's list.

template <typename T>
concept Listed = requires(T& r) {
  // True for types with a `Fields` overload that accepts a generic visitor; this is what sends
  // records to the `WriteRecord` and `ReadRecord` overloads instead of the container or scalar
  // ones.
  Fields(r, [](std::string_view, auto&, unsigned) {});
};

template <typename T>
bool IsEmpty(const T& v) {
  // Numbers and bools are empty when equal to zero, so -0.0 also counts as empty; optionals when
  // absent; strings, lists and tables through `empty()`.
  if constexpr (std::is_arithmetic_v<T>) {
    return v == T{};
  } else if constexpr (requires { v.has_value(); }) {
    return !v.has_value();
  } else {
    return v.empty();
  }
}

// A decoded JSON value written back the way a generic value is written: object keys in
// ascending order, every number as a 64-bit float.
void WriteAnyValue(JsonWriter& w, const json::value& v) {
  // Integers are written as 64-bit floats, so 1234567 comes out as 1.234567e+06 and values beyond
  // 2^53 lose their low digits.
  switch (v.kind()) {
    case json::kind::null:
      w.Null();
      break;
    case json::kind::bool_:
      w.Bool(v.get_bool());
      break;
    case json::kind::int64:
      w.Float64(static_cast<double>(v.get_int64()));
      break;
    case json::kind::uint64:
      w.Float64(static_cast<double>(v.get_uint64()));
      break;
    case json::kind::double_:
      w.Float64(v.get_double());
      break;
    case json::kind::string:
      w.String(std::string_view(v.get_string()));
      break;
    case json::kind::array:
      w.BeginArray();
      for (const json::value& e : v.get_array()) WriteAnyValue(w, e);
      w.EndArray();
      break;
    case json::kind::object: {
      // The `string_view` keys point into `v`, which outlives the map; the map's byte ordering
      // gives the ascending key order.
      std::map<std::string_view, const json::value*> sorted;
      for (const auto& kv : v.get_object()) sorted[kv.key()] = &kv.value();
      w.BeginObject();
      for (const auto& [k, e] : sorted) {
        w.Key(k);
        WriteAnyValue(w, *e);
      }
      w.EndObject();
      break;
    }
  }
}

void WriteValue(JsonWriter& w, const std::string& v, unsigned rules) {
  if (rules & kBase64) {
    w.Bytes(v);
  } else {
    w.String(v);
  }
}
void WriteValue(JsonWriter& w, bool v, unsigned) { w.Bool(v); }
void WriteValue(JsonWriter& w, double v, unsigned) { w.Float64(v); }
void WriteValue(JsonWriter& w, float v, unsigned) { w.Float32(v); }
void WriteValue(JsonWriter& w, int64_t v, unsigned rules) {
  if (rules & kAsString) {
    w.IntString(v);
  } else {
    w.Int(v);
  }
}
void WriteValue(JsonWriter& w, uint64_t v, unsigned rules) {
  if (rules & kAsString) {
    w.UintString(v);
  } else {
    w.Uint(v);
  }
}
// Widened so that `kAsString` and the decimal form behave exactly as for 64-bit fields.
void WriteValue(JsonWriter& w, uint32_t v, unsigned rules) {
  WriteValue(w, static_cast<uint64_t>(v), rules);
}

// Declared ahead because `WriteRecord` reaches `WriteValue` through `MemberWriter` and
// `WriteValue` calls back into `WriteRecord` for nested records.
template <Listed T>
void WriteRecord(JsonWriter& w, const T& r);

template <Listed T>
void WriteValue(JsonWriter& w, const T& v, unsigned) {
  WriteRecord(w, v);
}

// The points of a series are most of an upload: they are written in chunks, without the
// member machinery, in the same form as the generic writer. A list holding a value that cannot
// be written takes the generic path, which records the failure.
void WriteValue(JsonWriter& w, const std::vector<MetricPoint>& points, unsigned) {
  // `PutJsonPoint` requires a finite Y, so one NaN or infinity sends the whole list down the
  // generic path, where `Float64` records "json: unsupported value".
  for (const MetricPoint& p : points) {
    if (!std::isfinite(p.Y)) {
      w.BeginArray();
      for (const MetricPoint& q : points) WriteRecord(w, q);
      w.EndArray();
      return;
    }
  }
  // The buffer is flushed when fewer than 1 + `kJsonPointRoom` = 93 bytes remain, room for a comma
  // plus the largest point, so about 44 points at least fit between flushes.
  char buf[4096];
  char* out = buf;
  w.BeginArray();
  for (size_t i = 0; i < points.size(); ++i) {
    if (static_cast<size_t>(buf + sizeof(buf) - out) < 1 + kJsonPointRoom) {
      w.AppendText(std::string_view(buf, static_cast<size_t>(out - buf)));
      out = buf;
    }
    // `AppendText` skips the writer's separator state, so commas are placed here;
    // `BeginArray`/`EndArray` still keep that state right for the members after the list.
    if (i > 0) *out++ = ',';
    out = PutJsonPoint(out, points[i].X, points[i].Y);
  }
  // Final flush; for an empty list it appends nothing and the output is [].
  w.AppendText(std::string_view(buf, static_cast<size_t>(out - buf)));
  w.EndArray();
}

// A little more than the JSON text of a batch takes, so that it is written in one buffer.
size_t EstimateJsonSize(const std::vector<HostMetrics>& batch) {
  // 2 for the outer brackets, 48 per host, 48 plus the name per series and 24 per point: one host
  // with a 100-point "db.rows" series gives 2+48+48+7+2400 = 2505 bytes.
  size_t n = 2;
  for (const HostMetrics& h : batch) {
    n += 48;
    for (const MetricSeries& s : h.Metrics) n += 48 + s.Name.size() + 24 * s.Points.size();
  }
  return n;
}

// A `vector<MetricPoint>` still goes to the non-template overload above, since overload resolution
// prefers the non-template for an equal match.
template <typename T>
void WriteValue(JsonWriter& w, const std::vector<T>& list, unsigned rules) {
  w.BeginArray();
  for (const T& v : list) WriteValue(w, v, rules);
  w.EndArray();
}

// `std::map` iterates in ascending key order, so tables come out sorted without extra work.
template <typename T>
void WriteValue(JsonWriter& w, const std::map<std::string, T>& table, unsigned rules) {
  w.BeginObject();
  for (const auto& [key, v] : table) {
    w.Key(key);
    WriteValue(w, v, rules);
  }
  w.EndObject();
}

template <typename T>
void WriteValue(JsonWriter& w, const std::optional<T>& v, unsigned rules) {
  // Absent values reach here only when `kOmitEmpty` is not set; with it, `MemberWriter` has
  // already dropped the member.
  if (v) {
    WriteValue(w, *v, rules);
  } else {
    w.Null();
  }
}

struct MemberWriter {
  JsonWriter& w;

  template <typename T>
  void operator()(std::string_view key, const T& v, unsigned rules) const {
    // Omission is checked before `kJsonText`, so an empty text with `kOmitEmpty` is never parsed;
    // without `kOmitEmpty`, empty text gives a null value.
    if ((rules & kOmitEmpty) && IsEmpty(v)) return;
    if constexpr (std::is_same_v<T, std::string>) {
      if (rules & kJsonText) {
        WriteJsonText(key, v, rules);
        return;
      }
    }
    w.Key(key);
    WriteValue(w, v, rules);
  }

  // The text is parsed and written back in the generic form; a text that is not JSON fails
  // the whole document, and a null value counts as empty.
  void WriteJsonText(std::string_view key, const std::string& text, unsigned rules) const {
    json::value v;
    // A default `json::value` is null, so empty text is written as null.
    if (!text.empty()) {
      boost::system::error_code ec;
      v = json::parse(text, ec);
      if (ec) {
        // The member is skipped and the failure is kept in the writer; the text keeps growing, but
        // `EncodeJson` returns the error instead of it.
        w.Fail(base::Error("json: invalid " + std::string(key) + " value: " + ec.message()));
        return;
      }
    }
    // A text that parses to null, such as "null", is left out under `kOmitEmpty` like empty text.
    if (v.is_null() && (rules & kOmitEmpty)) return;
    w.Key(key);
    WriteAnyValue(w, v);
  }
};

template <Listed T>
void WriteRecord(JsonWriter& w, const T& r) {
  w.BeginObject();
  Fields(r, MemberWriter{w});
  w.EndObject();
}

// ---------------------------------------------------------------------------------------------
// Reading: each member of an object goes to the field of the same key, else to the first
// field whose key equals it without regard to ASCII case.

bool ToUint(const json::value& v, uint64_t max, uint64_t* out) {
  // Boost.JSON stores non-negative integers that fit as int64, so both kinds are checked; floats
  // such as 5.0 and negatives are refused, and so is 4294967296 for a 32-bit field.
  if (v.is_uint64()) {
    if (v.get_uint64() > max) return false;
    *out = v.get_uint64();
    return true;
  }
  if (v.is_int64() && v.get_int64() >= 0 && static_cast<uint64_t>(v.get_int64()) <= max) {
    *out = static_cast<uint64_t>(v.get_int64());
    return true;
  }
  return false;
}

// An unsigned integer carried as a JSON string of 1 to 20 decimal digits.
bool DigitsToUint(const json::value& v, uint64_t max, uint64_t* out) {
  if (!v.is_string()) return false;
  std::string_view s = v.get_string();
  // Twenty digits is the length of the largest 64-bit value; leading zeros are accepted, while
  // signs and other characters are not.
  if (s.empty() || s.size() > 20) return false;
  uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Checks that n*10+d stays within max: with max 4294967295 and n 429496729, d=5 gives
    // (4294967290)/10 = 429496729 and passes, and d=6 gives 429496728 and fails.
    if (n > (max - d) / 10) return false;
    n = n * 10 + d;
  }
  *out = n;
  return true;
}

// Any JSON number is accepted; integers above 2^53 are rounded to the nearest double.
bool ToDouble(const json::value& v, double* out) {
  switch (v.kind()) {
    case json::kind::double_:
      *out = v.get_double();
      return true;
    case json::kind::int64:
      *out = static_cast<double>(v.get_int64());
      return true;
    case json::kind::uint64:
      *out = static_cast<double>(v.get_uint64());
      return true;
    default:
      return false;
  }
}

void ReadValue(const json::value& v, std::string* p, unsigned rules) {
  if (rules & kJsonText) {
    *p = v.is_null() ? std::string() : json::serialize(v);
    return;
  }
  if (!v.is_string()) return;
  if (rules & kBase64) {
    // Text that is not valid Base64 leaves the field as it was.
    base::Result<std::string> bytes = base::Base64Decode(std::string_view(v.get_string()));
    if (bytes.ok()) *p = std::move(bytes.value());
    return;
  }
  *p = std::string(v.get_string());
}

void ReadValue(const json::value& v, bool* p, unsigned) {
  if (v.is_bool()) *p = v.get_bool();
}

template <typename U>
requires std::same_as<U, uint64_t> || std::same_as<U, uint32_t>
void ReadValue(const json::value& v, U* p, unsigned rules) {
  // One body serves both widths; each is range-checked against its own maximum.
  constexpr uint64_t kMax = std::numeric_limits<U>::max();
  uint64_t u;
  bool ok = (rules & kAsString) ? DigitsToUint(v, kMax, &u) : ToUint(v, kMax, &u);
  if (ok) *p = static_cast<U>(u);
}

// The rules are not consulted here; a uint64 is taken only up to INT64_MAX, and floats and strings
// leave the field untouched.
void ReadValue(const json::value& v, int64_t* p, unsigned) {
  if (v.is_int64()) {
    *p = v.get_int64();
  } else if (v.is_uint64() &&
             v.get_uint64() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    *p = static_cast<int64_t>(v.get_uint64());
  }
}

void ReadValue(const json::value& v, double* p, unsigned) {
  double d;
  if (ToDouble(v, &d)) *p = d;
}

void ReadValue(const json::value& v, float* p, unsigned) {
  double d;
  // Values beyond float range are refused instead of becoming infinite: 1e39 leaves the field
  // unchanged.
  if (ToDouble(v, &d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
    *p = static_cast<float>(d);
  }
}

template <Listed T>
void ReadRecord(const json::value& v, T* r);

template <Listed T>
void ReadValue(const json::value& v, T* p, unsigned) {
  ReadRecord(v, p);
}

// null empties the list; an array replaces it; anything else leaves it.
template <typename T>
void ReadValue(const json::value& v, std::vector<T>* p, unsigned rules) {
  // Elements are default-constructed and then read, so an element of the wrong kind stays default,
  // e.g. a string inside a list of records gives an empty record.
  if (v.is_null()) {
    p->clear();
    return;
  }
  const json::array* arr = v.if_array();
  if (arr == nullptr) return;
  p->clear();
  p->reserve(arr->size());
  for (const json::value& e : *arr) {
    p->emplace_back();
    ReadValue(e, &p->back(), rules);
  }
}

// The members of an object are merged into the table; members of the wrong type are skipped.
template <typename T>
void ReadValue(const json::value& v, std::map<std::string, T>* p, unsigned rules) {
  const json::object* obj = v.if_object();
  // Existing entries stay; string tables take only string members, other tables only object
  // members.
  if (obj == nullptr) return;
  for (const auto& kv : *obj) {
    if constexpr (std::is_same_v<T, std::string>) {
      if (!kv.value().is_string()) continue;
    } else {
      if (!kv.value().is_object()) continue;
    }
    ReadValue(kv.value(), &(*p)[std::string(kv.key())], rules);
  }
}

// null makes the value absent; a value of the right kind makes it present.
template <typename T>
void ReadValue(const json::value& v, std::optional<T>* p, unsigned rules) {
  if (v.is_null()) {
    p->reset();
    return;
  }
  bool fits;
  // Record payloads need an object and the optional lists need an array; any other kind leaves the
  // optional as it was.
  if constexpr (Listed<T>) {
    fits = v.is_object();
  } else {
    fits = v.is_array();
  }
  if (!fits) return;
  // An existing value is reused, so a record read here merges into the previous one, while a list
  // is replaced by its vector overload.
  if (!*p) p->emplace();
  ReadValue(v, &**p, rules);
}

struct MemberReader {
  std::string_view key;
  const json::value& value;
  // `done` stops the visit at the first matching field in list order, so a key that folds onto two
  // fields fills only the earlier one.
  bool fold;  // second pass: match without regard to case
  bool* done;

  template <typename T>
  void operator()(std::string_view field, T& member, unsigned rules) const {
    if (*done) return;
    if (fold ? !base::EqualFold(field, key) : field != key) return;
    *done = true;
    ReadValue(value, &member, rules);
  }
};

template <Listed T>
void ReadRecord(const json::value& v, T* r) {
  const json::object* obj = v.if_object();
  if (obj == nullptr) return;
  for (const auto& kv : *obj) {
    bool done = false;
    Fields(*r, MemberReader{kv.key(), kv.value(), false, &done});
    // The folded pass runs only if no exact match exists: "Query" fills `query`, and "failedrules"
    // fills `FailedRules`.
    if (!done) Fields(*r, MemberReader{kv.key(), kv.value(), true, &done});
  }
}

bool Parse(std::string_view body, json::value* out) {
  boost::system::error_code ec;
  *out = json::parse(body, ec);
  // On failure the record is never reached, so it stays as it was.
  return !ec;
}

template <typename T>
bool Decode(std::string_view body, T* out) {
  json::value v;
  if (!Parse(body, &v)) return false;
  ReadValue(v, out, kPlain);
  return true;
}

// The list wrapper {"data": [...]}.
template <typename T>
bool DecodeWrapped(std::string_view body, std::vector<T>* out) {
  json::value v;
  if (!Parse(body, &v)) return false;
  const json::object* obj = v.if_object();
  // A body that is JSON but not an object counts as success and leaves the list unchanged.
  if (obj == nullptr) return true;
  for (const auto& kv : *obj) {
    // Every member whose key folds to "data" is read, and each array read replaces the list, so
    // the last such member wins.
    if (base::EqualFold(kv.key(), "data")) ReadValue(kv.value(), out, kPlain);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The public entry points: one per record, all driven by the record's field list.

void WriteJson(JsonWriter& w, const MetricPoint& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const MetricSeries& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const HostMetrics& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const std::vector<HostMetrics>& batch) {
  // The batch then goes through the generic list writer, whose records use `WriteRecord` directly,
  // not the per-record `WriteJson` entry points.
  w.Reserve(EstimateJsonSize(batch));
  WriteValue(w, batch, kPlain);
}
void WriteJson(JsonWriter& w, const Event& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const AgentTaskStatus& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const AgentStatus& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const ConfigElem& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const ConfigData& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const Agent& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const Command& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const Host& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const Query& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const Explain& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const QueryWarning& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const RuleResult& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const ExplainError& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const QuerySample& v) { WriteRecord(w, v); }
void WriteJson(JsonWriter& w, const StringMap& v) { WriteValue(w, v, kPlain); }

bool DecodeJson(std::string_view body, MetricPoint* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, MetricSeries* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, HostMetrics* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, Event* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, AgentTaskStatus* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, AgentStatus* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, ConfigElem* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, ConfigData* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, Agent* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, Command* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, Host* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, Query* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, Explain* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, QueryWarning* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, RuleResult* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, ExplainError* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, QuerySample* out) { return Decode(body, out); }
bool DecodeJson(std::string_view body, StringMap* out) { return Decode(body, out); }

// Defined here and explicitly instantiated below for each record type; these are the only element
// types the header declaration can link to.
template <typename T>
bool DecodeJson(std::string_view body, std::vector<T>* out) {
  return Decode(body, out);
}

template bool DecodeJson(std::string_view, std::vector<MetricPoint>*);
template bool DecodeJson(std::string_view, std::vector<MetricSeries>*);
template bool DecodeJson(std::string_view, std::vector<HostMetrics>*);
template bool DecodeJson(std::string_view, std::vector<Event>*);
template bool DecodeJson(std::string_view, std::vector<AgentTaskStatus>*);
template bool DecodeJson(std::string_view, std::vector<AgentStatus>*);
template bool DecodeJson(std::string_view, std::vector<ConfigElem>*);
template bool DecodeJson(std::string_view, std::vector<ConfigData>*);
template bool DecodeJson(std::string_view, std::vector<Agent>*);
template bool DecodeJson(std::string_view, std::vector<Command>*);
template bool DecodeJson(std::string_view, std::vector<Host>*);
template bool DecodeJson(std::string_view, std::vector<Query>*);
template bool DecodeJson(std::string_view, std::vector<Explain>*);
template bool DecodeJson(std::string_view, std::vector<QueryWarning>*);
template bool DecodeJson(std::string_view, std::vector<RuleResult>*);
template bool DecodeJson(std::string_view, std::vector<ExplainError>*);
template bool DecodeJson(std::string_view, std::vector<QuerySample>*);

// Each wrapper reads the agent, host or command list from the "data" member.
bool DecodeAgentList(std::string_view body, std::vector<Agent>* out) {
  return DecodeWrapped(body, out);
}
bool DecodeHostList(std::string_view body, std::vector<Host>* out) {
  return DecodeWrapped(body, out);
}
bool DecodeCommandList(std::string_view body, std::vector<Command>* out) {
  return DecodeWrapped(body, out);
}

}  // namespace hv::records
