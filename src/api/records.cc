/*
 * Converts the API records to JSON through JsonWriter and reads them back from JSON parsed with
 * Boost.JSON. Each WriteJson overload emits one object with a fixed key order, leaving some keys
 * out when their field is empty, zero or false; a query sample's stored plan text is parsed again
 * and written as a nested value. Reading goes from a DecodeJson or Decode*List entry point to a
 * Read overload, which hands ReadObject a table of keys and setter closures that hold pointers
 * into the target record. A setter ignores a value of the wrong kind or out of range and leaves
 * the field as it was. The decoders return false only when the body is not valid JSON, and none of
 * them clears its output first.
 */
#include "api/records.h"

#include <boost/json.hpp>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

namespace hv::api {
namespace json = boost::json;

// ---------------------------------------------------------------------------------------------
// Writing

void WriteJson(JsonWriter& w, const MetricPoint& v) {
  // Y goes through Float64, so a NaN or infinite Y marks the whole document unusable, not just
  // this point.
  w.BeginObject();
  w.Key("X");
  w.Uint(v.X);
  w.Key("Y");
  w.Float64(v.Y);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const MetricSeries& v) {
  w.BeginObject();
  w.Key("name");
  w.String(v.Name);
  // The start timestamp and the host id below are plain unsigned JSON numbers, not digit strings.
  w.Key("startts");
  w.Uint(v.StartTs);
  w.Key("points");
  WriteJson(w, v.Points);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const HostMetrics& v) {
  w.BeginObject();
  w.Key("host");
  w.Uint(v.Host);
  w.Key("metrics");
  WriteJson(w, v.Metrics);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const Event& v) {
  w.BeginObject();
  w.Key("start");
  w.Uint(v.Start);
  w.Key("uuid");
  w.String(v.UUID);
  w.Key("host");
  w.Uint(v.Host);
  w.Key("type");
  w.String(v.Type);
  // Only category, action, alert and internal are left out when empty, zero or false; every other
  // key is always written, even with an empty string.
  if (!v.Category.empty()) {
    w.Key("category");
    w.String(v.Category);
  }
  w.Key("metric");
  w.String(v.Metric);
  w.Key("duration");
  // Duration and score are the only floats in an event; either being non-finite records the writer
  // error.
  w.Float64(v.Duration);
  w.Key("level");
  w.String(v.Level);
  w.Key("score");
  w.Float64(v.Score);
  w.Key("digest");
  // The digest travels as a string of digits, e.g. 18446744073709551615 becomes
  // "18446744073709551615", a value a double could not hold exactly.
  w.UintString(v.Digest);
  w.Key("message");
  w.String(v.Message);
  w.Key("meta");
  w.String(v.Meta);
  if (!v.Action.empty()) {
    w.Key("action");
    w.String(v.Action);
  }
  if (v.Alert != 0) {
    w.Key("alert");
    w.Uint(v.Alert);
  }
  if (v.Internal) {
    w.Key("internal");
    w.Bool(v.Internal);
  }
  w.EndObject();
}

void WriteJson(JsonWriter& w, const AgentTaskStatus& v) {
  w.BeginObject();
  w.Key("name");
  w.String(v.Name);
  w.Key("status");
  w.String(v.Status);
  w.Key("event");
  w.String(v.Event);
  w.Key("ts");
  w.Uint(v.Ts);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const AgentStatus& v) {
  w.BeginObject();
  w.Key("pid");
  w.Int(v.Pid);
  w.Key("version");
  w.String(v.Version);
  w.Key("started");
  w.Uint(v.Started);
  w.Key("sha");
  w.String(v.Sha);
  w.Key("ts");
  w.Uint(v.Ts);
  w.Key("tasks");
  WriteJson(w, v.Tasks);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const ConfigElem& v) {
  w.BeginObject();
  // These two keys are capitalized in the output, unlike the other records' keys.
  w.Key("Value");
  w.String(v.Value);
  w.Key("Sensitive");
  w.Bool(v.Sensitive);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const ConfigData& v) {
  w.BeginObject();
  w.Key("Elems");
  // Elems becomes a nested object whose member order follows the iteration order of v.Elems.
  w.BeginObject();
  for (const auto& [key, elem] : v.Elems) {
    w.Key(key);
    WriteJson(w, elem);
  }
  w.EndObject();
  w.EndObject();
}

void WriteJson(JsonWriter& w, const StringMap& v) {
  // Member order follows the iteration order of the map.
  w.BeginObject();
  for (const auto& [key, value] : v) {
    w.Key(key);
    w.String(value);
  }
  w.EndObject();
}

void WriteJson(JsonWriter& w, const Agent& v) {
  w.BeginObject();
  w.Key("agent");
  w.String(v.Agent);
  w.Key("osHost");
  w.Uint(v.OsHost);
  w.Key("targetHost");
  w.Uint(v.TargetHost);
  w.Key("version");
  w.String(v.Version);
  w.Key("currentVersion");
  w.String(v.CurrentVersion);
  w.Key("cdnPath");
  w.String(v.CDNPath);
  w.Key("checksum");
  w.String(v.Checksum);
  w.Key("autoUpgrade");
  w.Bool(v.AutoUpgrade);
  w.Key("isSupervisor");
  w.Bool(v.IsSupervisor);
  w.Key("running");
  w.Bool(v.Running);
  w.Key("enabled");
  w.Bool(v.Enabled);
  w.Key("active");
  w.Bool(v.Active);
  w.Key("needsRestart");
  w.Bool(v.NeedsRestart);
  w.Key("commandsPending");
  w.Int(v.CommandsPending);
  w.Key("status");
  w.String(v.Status);
  w.Key("lastSuccessTs");
  w.Uint(v.LastSuccessTs);
  w.Key("lastErrorTs");
  w.Uint(v.LastErrorTs);
  w.Key("lastErrorDesc");
  w.String(v.LastErrorDesc);
  w.Key("lastErrorEvent");
  w.String(v.LastErrorEvent);
  w.Key("lastSeen");
  w.Uint(v.LastSeen);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const Command& v) {
  w.BeginObject();
  w.Key("id");
  w.Uint(v.Id);
  w.Key("command");
  w.String(v.Command);
  w.Key("result");
  w.String(v.Result);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const Host& v) {
  w.BeginObject();
  w.Key("id");
  w.Uint(v.ID);
  w.Key("uuid");
  w.String(v.UUID);
  w.Key("created");
  w.Uint(v.Created);
  w.Key("updated");
  w.Uint(v.Updated);
  w.Key("deleted");
  w.Uint(v.Deleted);
  w.Key("lastSeen");
  w.Uint(v.LastSeen);
  w.Key("parent");
  w.Uint(v.Parent);
  w.Key("name");
  w.String(v.Name);
  w.Key("type");
  w.String(v.Type);
  w.Key("description");
  w.String(v.Description);
  w.Key("status");
  w.Int(v.Status);
  w.Key("tags");
  // An unset Tags writes null and a set but empty one writes [], so readers can tell the two
  // apart.
  if (v.Tags) {
    w.BeginArray();
    for (const std::string& t : *v.Tags) w.String(t);
    w.EndArray();
  } else {
    w.Null();
  }
  w.Key("os");
  w.String(v.Os);
  w.Key("arch");
  w.String(v.Arch);
  // Options is left out entirely when empty, rather than written as {}.
  if (!v.Options.empty()) {
    w.Key("options");
    WriteJson(w, v.Options);
  }
  w.Key("discovered");
  w.Uint(v.Discovered);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const Query& v) {
  w.BeginObject();
  w.Key("id");
  // Unlike Host's numeric id, a query id is written as a digit string, matching U64Str on the
  // reading side.
  w.UintString(v.Id);
  w.Key("created");
  w.Uint(v.Created);
  w.Key("type");
  w.String(v.Type);
  w.Key("digest");
  w.String(v.Digest);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const Explain& v) {
  w.BeginObject();
  w.Key("id");
  w.Int(v.Id);
  w.Key("selectType");
  w.String(v.SelectType);
  w.Key("table");
  w.String(v.Table);
  w.Key("partitions");
  w.String(v.Partitions);
  w.Key("type");
  w.String(v.Type);
  w.Key("possibleKeys");
  w.String(v.PossibleKeys);
  w.Key("key");
  w.String(v.Key);
  w.Key("keyLen");
  w.Int(v.KeyLen);
  w.Key("ref");
  w.String(v.Ref);
  w.Key("rows");
  w.Int(v.Rows);
  w.Key("filtered");
  // Filtered is a float and goes through Float32 rather than Float64.
  w.Float32(v.Filtered);
  w.Key("extra");
  w.String(v.Extra);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const QueryWarning& v) {
  w.BeginObject();
  w.Key("level");
  w.String(v.Level);
  w.Key("code");
  w.Int(v.Code);
  w.Key("message");
  w.String(v.Message);
  w.EndObject();
}

void WriteJson(JsonWriter& w, const RuleResult& v) {
  w.BeginObject();
  w.Key("id");
  w.String(v.Id);
  // An empty message is left out, so only the id key is always present.
  if (!v.Message.empty()) {
    w.Key("message");
    w.String(v.Message);
  }
  w.EndObject();
}

void WriteJson(JsonWriter& w, const ExplainError& v) {
  w.BeginObject();
  w.Key("code");
  w.Int(v.Code);
  w.Key("message");
  w.String(v.Message);
  w.EndObject();
}

namespace {

// A decoded JSON value written back the way a generic value is written: object keys in
// ascending order, every number as a 64-bit float.
void WriteValue(JsonWriter& w, const json::value& v) {
  // Every JSON number is written through Float64, so integers in a plan lose their integer form;
  // e.g. 1000000 comes out as 1e+06 under the writer's exponent rule, and integers above 2^53 may
  // round.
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
      for (const json::value& e : v.get_array()) WriteValue(w, e);
      w.EndArray();
      break;
    case json::kind::object: {
      // Keys are sorted bytewise; the string_views point into v's object and stay valid only while
      // v is alive, which covers this whole call.
      std::map<std::string_view, const json::value*> sorted;
      for (const auto& kv : v.get_object()) sorted[kv.key()] = &kv.value();
      w.BeginObject();
      for (const auto& [k, e] : sorted) {
        w.Key(k);
        WriteValue(w, *e);
      }
      w.EndObject();
      break;
    }
  }
}

}  // namespace

void WriteJson(JsonWriter& w, const QuerySample& v) {
  w.BeginObject();
  w.Key("query");
  w.UintString(v.Query);
  w.Key("db");
  w.String(v.Database);
  w.Key("user");
  w.String(v.User);
  w.Key("origin");
  w.String(v.Origin);
  w.Key("host");
  w.Uint(v.Host);
  w.Key("ts");
  w.Uint(v.Ts);
  w.Key("latency");
  w.Float64(v.Latency);
  w.Key("text");
  // The sample text is raw bytes and goes out as padded Base64.
  w.Bytes(v.Text);
  w.Key("truncated");
  w.Bool(v.Truncated);
  if (!v.SampleError.empty()) {
    w.Key("sampleerror");
    w.String(v.SampleError);
  }
  if (v.SampleWarnings != 0) {
    w.Key("samplewarnings");
    w.Uint(v.SampleWarnings);
  }
  if (v.Explain) {
    w.Key("explain");
    WriteJson(w, *v.Explain);
  }
  // Plan holds JSON text; parsing it lets the writer emit it as a nested value with sorted keys
  // instead of as an escaped string.
  if (!v.Plan.empty()) {
    boost::system::error_code ec;
    json::value plan = json::parse(v.Plan, ec);
    if (ec) {
      // A plan that does not parse records the failure and leaves the plan key out, so the rest of
      // the object is still written but the writer's error is set.
      w.Fail(base::Error("json: invalid plan value: " + ec.message()));
    } else if (!plan.is_null()) {
      w.Key("plan");
      WriteValue(w, plan);
    }
  }
  // Warnings and FailedRules are always present, written as null when their optional holds
  // nothing.
  w.Key("warnings");
  if (v.Warnings) {
    WriteJson(w, *v.Warnings);
  } else {
    w.Null();
  }
  w.Key("FailedRules");
  if (v.FailedRules) {
    WriteJson(w, *v.FailedRules);
  } else {
    w.Null();
  }
  if (v.ExplainError) {
    w.Key("explainError");
    WriteJson(w, *v.ExplainError);
  }
  if (!v.ConnectionId.empty()) {
    w.Key("connectionId");
    w.String(v.ConnectionId);
  }
  w.EndObject();
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

using Setter = std::function<void(const json::value&)>;

// A key paired with a setter closure whose captured pointer targets a field of the record being
// read; the closure runs only during the ReadObject call.
struct Field {
  std::string_view key;
  Setter set;
};

// Sizes must match before any byte is compared, so "ID" equals "id" but "ids" does not; bytes are
// compared after std::tolower, one at a time.
bool EqualFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Matches every member of an object to a field: the exact key first, else the first key equal
// without regard to case. Members without a field are skipped.
void ReadObject(const json::value& v, std::initializer_list<Field> fields) {
  // A value that is not an object changes nothing.
  const json::object* obj = v.if_object();
  if (obj == nullptr) return;
  // Members run in document order, so if both "id" and "ID" appear, both reach the same field and
  // the later member's value wins.
  for (const auto& kv : *obj) {
    std::string_view key = kv.key();
    const Field* match = nullptr;
    for (const Field& f : fields) {
      if (f.key == key) {
        match = &f;
        break;
      }
    }
    if (match == nullptr) {
      for (const Field& f : fields) {
        if (EqualFoldAscii(f.key, key)) {
          match = &f;
          break;
        }
      }
    }
    // Unknown keys are skipped silently.
    if (match != nullptr) match->set(kv.value());
  }
}

// Accepts a JSON integer held as either uint64 or non-negative int64 and no larger than max; e.g.
// 5 passes, -1 fails, 1.0 fails because it is a double.
bool ToUint(const json::value& v, uint64_t max, uint64_t* out) {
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

// A value of any other kind, null included, leaves the field unchanged.
Setter Str(std::string* p) {
  return [p](const json::value& v) {
    if (v.is_string()) *p = std::string(v.get_string());
  };
}

Setter Bool(bool* p) {
  return [p](const json::value& v) {
    if (v.is_bool()) *p = v.get_bool();
  };
}

Setter U64(uint64_t* p) {
  return [p](const json::value& v) {
    uint64_t u;
    if (ToUint(v, std::numeric_limits<uint64_t>::max(), &u)) *p = u;
  };
}

// The range check keeps 4294967296 from wrapping to 0; such a value leaves the field as it was.
Setter U32(uint32_t* p) {
  return [p](const json::value& v) {
    uint64_t u;
    if (ToUint(v, std::numeric_limits<uint32_t>::max(), &u)) *p = static_cast<uint32_t>(u);
  };
}

// A uint64 above the int64 maximum is ignored rather than turned negative.
Setter I64(int64_t* p) {
  return [p](const json::value& v) {
    if (v.is_int64()) {
      *p = v.get_int64();
    } else if (v.is_uint64() &&
               v.get_uint64() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      *p = static_cast<int64_t>(v.get_uint64());
    }
  };
}

// Integers are widened to double and may round above 2^53; strings, bools and null fail.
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

Setter F64(double* p) {
  return [p](const json::value& v) {
    double d;
    if (ToDouble(v, &d)) *p = d;
  };
}

// Magnitudes beyond the largest float, e.g. 1e39, are ignored so the cast to float stays within
// range.
Setter F32(float* p) {
  return [p](const json::value& v) {
    double d;
    if (ToDouble(v, &d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
      *p = static_cast<float>(d);
    }
  };
}

// An unsigned integer carried as a JSON string of decimal digits.
Setter U64Str(uint64_t* p) {
  // Only plain digits are accepted: no sign, space or empty string. "007" gives 7, yet a
  // 21-character string is rejected before any digit is read, even one with a small value.
  return [p](const json::value& v) {
    if (!v.is_string()) return;
    std::string_view s = v.get_string();
    if (s.empty() || s.size() > 20) return;
    uint64_t n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return;
      uint64_t d = static_cast<uint64_t>(c - '0');
      // Rejects a step that would pass the uint64 maximum: with n = 1844674407370955161, digit 5
      // passes (18446744073709551615), digit 6 fails.
      if (n > (std::numeric_limits<uint64_t>::max() - d) / 10) return;
      n = n * 10 + d;
    }
    *p = n;
  };
}

Setter B64(std::string* p) {
  return [p](const json::value& v) {
    // Decoding into a local means malformed Base64 leaves the field unchanged.
    std::string bytes;
    if (v.is_string() && Base64Decode(std::string_view(v.get_string()), &bytes)) {
      *p = std::move(bytes);
    }
  };
}

// Merges into the existing map: keys not in the object stay, and non-string values are skipped.
Setter Map(StringMap* p) {
  return [p](const json::value& v) {
    const json::object* obj = v.if_object();
    if (obj == nullptr) return;
    for (const auto& kv : *obj) {
      if (kv.value().is_string())
        (*p)[std::string(kv.key())] = std::string(kv.value().get_string());
    }
  };
}

Setter AnyText(std::string* p) {
  // Any non-null value is stored as compact serialized text, so whitespace and formatting from the
  // input are not kept; null stores an empty string.
  return [p](const json::value& v) { *p = v.is_null() ? std::string() : json::serialize(v); };
}

// Declared before the list and optional templates below so that their Read calls can find these
// record readers.
void Read(const json::value& v, Agent* a);
void Read(const json::value& v, Command* c);
void Read(const json::value& v, Host* h);
void Read(const json::value& v, QuerySample* s);
void Read(const json::value& v, Explain* e);
void Read(const json::value& v, QueryWarning* q);
void Read(const json::value& v, RuleResult* r);
void Read(const json::value& v, api::ExplainError* e);

// Used for Tags elements; a non-string element leaves the default empty string that ReadList
// pushed.
void Read(const json::value& v, std::string* s) {
  if (v.is_string()) *s = std::string(v.get_string());
}

template <typename T>
void ReadList(const json::value& v, std::vector<T>* out) {
  // Null empties the list, while any other non-array value leaves it untouched.
  if (v.is_null()) {
    out->clear();
    return;
  }
  const json::array* arr = v.if_array();
  if (arr == nullptr) return;
  out->clear();
  out->reserve(arr->size());
  for (const json::value& e : *arr) {
    // Each element starts from a default record, so an element that is not an object stays at its
    // defaults.
    out->emplace_back();
    Read(e, &out->back());
  }
}

template <typename T>
Setter List(std::vector<T>* p) {
  return [p](const json::value& v) { ReadList(v, p); };
}

template <typename T>
Setter OptList(std::optional<std::vector<T>>* p) {
  return [p](const json::value& v) {
    // Null resets to no list, an array replaces any earlier list, and other kinds change nothing.
    if (v.is_null()) {
      p->reset();
    } else if (v.is_array()) {
      p->emplace();
      ReadList(v, &**p);
    }
  };
}

template <typename T>
Setter Opt(std::optional<T>* p) {
  return [p](const json::value& v) {
    if (v.is_null()) {
      p->reset();
    } else if (v.is_object()) {
      // Unlike OptList, an existing value is kept and read into, so its fields missing from the
      // object keep their earlier values.
      if (!*p) p->emplace();
      Read(v, &**p);
    }
  };
}

void Read(const json::value& v, Agent* a) {
  // Timestamps use U32, so a value above the 32-bit range is ignored even though the writer emits
  // them as plain unsigned numbers.
  ReadObject(v, {
                    {"agent", Str(&a->Agent)},
                    {"osHost", U64(&a->OsHost)},
                    {"targetHost", U64(&a->TargetHost)},
                    {"version", Str(&a->Version)},
                    {"currentVersion", Str(&a->CurrentVersion)},
                    {"cdnPath", Str(&a->CDNPath)},
                    {"checksum", Str(&a->Checksum)},
                    {"autoUpgrade", Bool(&a->AutoUpgrade)},
                    {"isSupervisor", Bool(&a->IsSupervisor)},
                    {"running", Bool(&a->Running)},
                    {"enabled", Bool(&a->Enabled)},
                    {"active", Bool(&a->Active)},
                    {"needsRestart", Bool(&a->NeedsRestart)},
                    {"commandsPending", I64(&a->CommandsPending)},
                    {"status", Str(&a->Status)},
                    {"lastSuccessTs", U32(&a->LastSuccessTs)},
                    {"lastErrorTs", U32(&a->LastErrorTs)},
                    {"lastErrorDesc", Str(&a->LastErrorDesc)},
                    {"lastErrorEvent", Str(&a->LastErrorEvent)},
                    {"lastSeen", U32(&a->LastSeen)},
                });
}

void Read(const json::value& v, Command* c) {
  ReadObject(v, {
                    {"id", U64(&c->Id)},
                    {"command", Str(&c->Command)},
                    {"result", Str(&c->Result)},
                });
}

void Read(const json::value& v, Host* h) {
  ReadObject(v, {
                    {"id", U64(&h->ID)},
                    {"uuid", Str(&h->UUID)},
                    {"created", U32(&h->Created)},
                    {"updated", U32(&h->Updated)},
                    {"deleted", U32(&h->Deleted)},
                    {"lastSeen", U32(&h->LastSeen)},
                    {"parent", U64(&h->Parent)},
                    {"name", Str(&h->Name)},
                    {"type", Str(&h->Type)},
                    {"description", Str(&h->Description)},
                    {"status", I64(&h->Status)},
                    {"tags", OptList(&h->Tags)},
                    {"os", Str(&h->Os)},
                    {"arch", Str(&h->Arch)},
                    {"options", Map(&h->Options)},
                    {"discovered", U32(&h->Discovered)},
                });
}

void Read(const json::value& v, Explain* e) {
  ReadObject(v, {
                    {"id", I64(&e->Id)},
                    {"selectType", Str(&e->SelectType)},
                    {"table", Str(&e->Table)},
                    {"partitions", Str(&e->Partitions)},
                    {"type", Str(&e->Type)},
                    {"possibleKeys", Str(&e->PossibleKeys)},
                    {"key", Str(&e->Key)},
                    {"keyLen", I64(&e->KeyLen)},
                    {"ref", Str(&e->Ref)},
                    {"rows", I64(&e->Rows)},
                    {"filtered", F32(&e->Filtered)},
                    {"extra", Str(&e->Extra)},
                });
}

void Read(const json::value& v, QueryWarning* q) {
  ReadObject(v, {
                    {"level", Str(&q->Level)},
                    {"code", I64(&q->Code)},
                    {"message", Str(&q->Message)},
                });
}

void Read(const json::value& v, RuleResult* r) {
  ReadObject(v, {{"id", Str(&r->Id)}, {"message", Str(&r->Message)}});
}

void Read(const json::value& v, api::ExplainError* e) {
  ReadObject(v, {{"code", I64(&e->Code)}, {"message", Str(&e->Message)}});
}

void Read(const json::value& v, QuerySample* s) {
  // Query uses U64Str and text uses B64, matching UintString and Bytes on the writing side; plan
  // is read back as text through AnyText.
  ReadObject(v, {
                    {"query", U64Str(&s->Query)},
                    {"db", Str(&s->Database)},
                    {"user", Str(&s->User)},
                    {"origin", Str(&s->Origin)},
                    {"host", U64(&s->Host)},
                    {"ts", U32(&s->Ts)},
                    {"latency", F64(&s->Latency)},
                    {"text", B64(&s->Text)},
                    {"truncated", Bool(&s->Truncated)},
                    {"sampleerror", Str(&s->SampleError)},
                    {"samplewarnings", U32(&s->SampleWarnings)},
                    {"explain", Opt(&s->Explain)},
                    {"plan", AnyText(&s->Plan)},
                    {"warnings", OptList(&s->Warnings)},
                    {"FailedRules", OptList(&s->FailedRules)},
                    {"explainError", Opt(&s->ExplainError)},
                    {"connectionId", Str(&s->ConnectionId)},
                });
}

// The whole body must be one JSON text, otherwise false is returned.
bool Parse(std::string_view body, json::value* out) {
  boost::system::error_code ec;
  *out = json::parse(body, ec);
  return !ec;
}

template <typename T>
bool DecodeWrapped(std::string_view body, std::vector<T>* out) {
  json::value v;
  if (!Parse(body, &v)) return false;
  ReadObject(v, {{"data", List(out)}});
  return true;
}

}  // namespace

bool DecodeJson(std::string_view body, StringMap* out) {
  json::value v;
  if (!Parse(body, &v)) return false;
  // Merges string members into whatever out already holds; a non-object body returns true and
  // changes nothing.
  Map(out)(v);
  return true;
}

bool DecodeJson(std::string_view body, Host* out) {
  json::value v;
  if (!Parse(body, &v)) return false;
  Read(v, out);
  return true;
}

bool DecodeJson(std::string_view body, std::vector<QuerySample>* out) {
  json::value v;
  if (!Parse(body, &v)) return false;
  // Null clears the list; a body that is neither an array nor null returns true with the list
  // unchanged.
  ReadList(v, out);
  return true;
}

bool DecodeAgentList(std::string_view body, std::vector<Agent>* out) {
  return DecodeWrapped(body, out);
}

bool DecodeHostList(std::string_view body, std::vector<Host>* out) {
  return DecodeWrapped(body, out);
}

bool DecodeCommandList(std::string_view body, std::vector<Command>* out) {
  return DecodeWrapped(body, out);
}

}  // namespace hv::api
