#pragma once

// The JSON records of the API: what the agent sends (metrics, events, check-ins, the
// configuration report, ...) and what it reads back (agent, host and command lists,
// configuration tables, query samples). Plain values: no network, no TLS.
//
// Each record lists its fields once, in a `Fields(record, visit)` function beside it: for every
// field, in the order the keys are written, `visit(key, member, rules)`. That one list drives
// both the writer and the reader, so a key can never be written under one spelling and read
// under another.
//
// Writing: WriteJson(JsonWriter&, record) writes the record as an object with its keys in field
// order. A field with the rule kOmitEmpty is left out when it is false, 0, empty or absent;
// other absent values are written as null, present but empty lists as [] and tables as {}.
// kAsString writes an integer as a JSON string of its decimal digits, kBase64 a byte string as
// Base64 text, kJsonText a string that holds any JSON value as that value (object keys
// ascending, numbers as 64-bit floats). Tables are objects with their keys in ascending byte
// order.
// Reading: DecodeJson(body, &record) fills a record from an answer body; keys match exactly or
// else without regard to ASCII case, unknown keys are ignored, a value of the wrong type (or out
// of the field's range) leaves its field untouched, and a body that is not JSON leaves the
// record as it was. A list read from null becomes empty; an optional read from null becomes
// absent.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.h"
#include "records/json_writer.h"

namespace hv::records {

using StringMap = std::map<std::string, std::string>;

// How one field is written and read (bits, combined with |).
enum FieldRule : unsigned {
  kPlain = 0,
  kOmitEmpty = 1u << 0,  // left out when false, 0, empty or absent
  kAsString = 1u << 1,   // an integer carried as a JSON string of decimal digits
  kBase64 = 1u << 2,     // a byte string carried as Base64 text
  kJsonText = 1u << 3,   // a string holding the text of any JSON value
};

// R is the record type T, const or not: a field list serves both the writer and the reader.
template <typename R, typename T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// ---- Metrics payload: the body of a metrics upload is a list of HostMetrics.

struct MetricPoint {
  uint32_t X = 0;  // seconds after the series' StartTs
  double Y = 0;
  bool operator==(const MetricPoint&) const = default;
};

template <RecordOf<MetricPoint> R, typename V>
void Fields(R& r, V&& visit) {
  visit("X", r.X, kPlain);
  visit("Y", r.Y, kPlain);
}

struct MetricSeries {
  std::string Name;
  uint32_t StartTs = 0;             // start of the minute of the first point
  std::vector<MetricPoint> Points;  // written as [] when empty, never null
  bool operator==(const MetricSeries&) const = default;
};

template <RecordOf<MetricSeries> R, typename V>
void Fields(R& r, V&& visit) {
  visit("name", r.Name, kPlain);
  visit("startts", r.StartTs, kPlain);
  visit("points", r.Points, kPlain);
}

struct HostMetrics {
  uint64_t Host = 0;
  std::vector<MetricSeries> Metrics;
  bool operator==(const HostMetrics&) const = default;
};

template <RecordOf<HostMetrics> R, typename V>
void Fields(R& r, V&& visit) {
  visit("host", r.Host, kPlain);
  visit("metrics", r.Metrics, kPlain);
}

// ---- Events, check-ins, configuration report.

struct Event {
  uint32_t Start = 0;
  std::string UUID;
  uint64_t Host = 0;
  std::string Type;
  std::string Category;
  std::string Metric;
  double Duration = 0;
  std::string Level;
  double Score = 0;
  uint64_t Digest = 0;
  std::string Message;
  std::string Meta;
  std::string Action;
  uint32_t Alert = 0;
  bool Internal = false;
  bool operator==(const Event&) const = default;
};

template <RecordOf<Event> R, typename V>
void Fields(R& r, V&& visit) {
  visit("start", r.Start, kPlain);
  visit("uuid", r.UUID, kPlain);
  visit("host", r.Host, kPlain);
  visit("type", r.Type, kPlain);
  visit("category", r.Category, kOmitEmpty);
  visit("metric", r.Metric, kPlain);
  visit("duration", r.Duration, kPlain);
  visit("level", r.Level, kPlain);
  visit("score", r.Score, kPlain);
  visit("digest", r.Digest, kAsString);
  visit("message", r.Message, kPlain);
  visit("meta", r.Meta, kPlain);
  visit("action", r.Action, kOmitEmpty);
  visit("alert", r.Alert, kOmitEmpty);
  visit("internal", r.Internal, kOmitEmpty);
}

struct AgentTaskStatus {
  std::string Name;
  std::string Status;
  std::string Event;
  uint32_t Ts = 0;
  bool operator==(const AgentTaskStatus&) const = default;
};

template <RecordOf<AgentTaskStatus> R, typename V>
void Fields(R& r, V&& visit) {
  visit("name", r.Name, kPlain);
  visit("status", r.Status, kPlain);
  visit("event", r.Event, kPlain);
  visit("ts", r.Ts, kPlain);
}

struct AgentStatus {
  int64_t Pid = 0;
  std::string Version;
  uint32_t Started = 0;
  std::string Sha;
  uint32_t Ts = 0;
  std::vector<AgentTaskStatus> Tasks;
  bool operator==(const AgentStatus&) const = default;
};

template <RecordOf<AgentStatus> R, typename V>
void Fields(R& r, V&& visit) {
  visit("pid", r.Pid, kPlain);
  visit("version", r.Version, kPlain);
  visit("started", r.Started, kPlain);
  visit("sha", r.Sha, kPlain);
  visit("ts", r.Ts, kPlain);
  visit("tasks", r.Tasks, kPlain);
}

struct ConfigElem {
  std::string Value;
  bool Sensitive = false;
  bool operator==(const ConfigElem&) const = default;
};

template <RecordOf<ConfigElem> R, typename V>
void Fields(R& r, V&& visit) {
  visit("Value", r.Value, kPlain);
  visit("Sensitive", r.Sensitive, kPlain);
}

struct ConfigData {
  std::map<std::string, ConfigElem> Elems;
  bool operator==(const ConfigData&) const = default;
};

template <RecordOf<ConfigData> R, typename V>
void Fields(R& r, V&& visit) {
  visit("Elems", r.Elems, kPlain);
}

// ---- Agents, commands, hosts.

struct Agent {
  std::string Agent;
  uint64_t OsHost = 0;
  uint64_t TargetHost = 0;
  std::string Version;
  std::string CurrentVersion;
  std::string CDNPath;
  std::string Checksum;
  bool AutoUpgrade = false;
  bool IsSupervisor = false;
  bool Running = false;
  bool Enabled = false;
  bool Active = false;
  bool NeedsRestart = false;
  int64_t CommandsPending = 0;
  std::string Status;
  uint32_t LastSuccessTs = 0;
  uint32_t LastErrorTs = 0;
  std::string LastErrorDesc;
  std::string LastErrorEvent;
  uint32_t LastSeen = 0;
  bool operator==(const records::Agent&) const = default;
};

template <RecordOf<Agent> R, typename V>
void Fields(R& r, V&& visit) {
  visit("agent", r.Agent, kPlain);
  visit("osHost", r.OsHost, kPlain);
  visit("targetHost", r.TargetHost, kPlain);
  visit("version", r.Version, kPlain);
  visit("currentVersion", r.CurrentVersion, kPlain);
  visit("cdnPath", r.CDNPath, kPlain);
  visit("checksum", r.Checksum, kPlain);
  visit("autoUpgrade", r.AutoUpgrade, kPlain);
  visit("isSupervisor", r.IsSupervisor, kPlain);
  visit("running", r.Running, kPlain);
  visit("enabled", r.Enabled, kPlain);
  visit("active", r.Active, kPlain);
  visit("needsRestart", r.NeedsRestart, kPlain);
  visit("commandsPending", r.CommandsPending, kPlain);
  visit("status", r.Status, kPlain);
  visit("lastSuccessTs", r.LastSuccessTs, kPlain);
  visit("lastErrorTs", r.LastErrorTs, kPlain);
  visit("lastErrorDesc", r.LastErrorDesc, kPlain);
  visit("lastErrorEvent", r.LastErrorEvent, kPlain);
  visit("lastSeen", r.LastSeen, kPlain);
}

struct Command {
  uint64_t Id = 0;
  std::string Command;
  std::string Result;
  bool operator==(const records::Command&) const = default;
};

template <RecordOf<Command> R, typename V>
void Fields(R& r, V&& visit) {
  visit("id", r.Id, kPlain);
  visit("command", r.Command, kPlain);
  visit("result", r.Result, kPlain);
}

struct Host {
  uint64_t ID = 0;
  std::string UUID;
  uint32_t Created = 0;
  uint32_t Updated = 0;
  uint32_t Deleted = 0;
  uint32_t LastSeen = 0;
  uint64_t Parent = 0;
  std::string Name;
  std::string Type;
  std::string Description;
  int64_t Status = 0;
  std::optional<std::vector<std::string>> Tags;  // null when absent
  std::string Os;
  std::string Arch;
  StringMap Options;
  uint32_t Discovered = 0;
  bool operator==(const Host&) const = default;
};

template <RecordOf<Host> R, typename V>
void Fields(R& r, V&& visit) {
  visit("id", r.ID, kPlain);
  visit("uuid", r.UUID, kPlain);
  visit("created", r.Created, kPlain);
  visit("updated", r.Updated, kPlain);
  visit("deleted", r.Deleted, kPlain);
  visit("lastSeen", r.LastSeen, kPlain);
  visit("parent", r.Parent, kPlain);
  visit("name", r.Name, kPlain);
  visit("type", r.Type, kPlain);
  visit("description", r.Description, kPlain);
  visit("status", r.Status, kPlain);
  visit("tags", r.Tags, kPlain);
  visit("os", r.Os, kPlain);
  visit("arch", r.Arch, kPlain);
  visit("options", r.Options, kOmitEmpty);
  visit("discovered", r.Discovered, kPlain);
}

// ---- Queries and their samples.

struct Query {
  uint64_t Id = 0;
  uint32_t Created = 0;
  std::string Type;
  std::string Digest;
  bool operator==(const Query&) const = default;
};

template <RecordOf<Query> R, typename V>
void Fields(R& r, V&& visit) {
  visit("id", r.Id, kAsString);
  visit("created", r.Created, kPlain);
  visit("type", r.Type, kPlain);
  visit("digest", r.Digest, kPlain);
}

struct Explain {
  int64_t Id = 0;
  std::string SelectType;
  std::string Table;
  std::string Partitions;
  std::string Type;
  std::string PossibleKeys;
  std::string Key;
  int64_t KeyLen = 0;
  std::string Ref;
  int64_t Rows = 0;
  float Filtered = 0;
  std::string Extra;
  bool operator==(const Explain&) const = default;
};

template <RecordOf<Explain> R, typename V>
void Fields(R& r, V&& visit) {
  visit("id", r.Id, kPlain);
  visit("selectType", r.SelectType, kPlain);
  visit("table", r.Table, kPlain);
  visit("partitions", r.Partitions, kPlain);
  visit("type", r.Type, kPlain);
  visit("possibleKeys", r.PossibleKeys, kPlain);
  visit("key", r.Key, kPlain);
  visit("keyLen", r.KeyLen, kPlain);
  visit("ref", r.Ref, kPlain);
  visit("rows", r.Rows, kPlain);
  visit("filtered", r.Filtered, kPlain);
  visit("extra", r.Extra, kPlain);
}

struct QueryWarning {
  std::string Level;
  int64_t Code = 0;
  std::string Message;
  bool operator==(const QueryWarning&) const = default;
};

template <RecordOf<QueryWarning> R, typename V>
void Fields(R& r, V&& visit) {
  visit("level", r.Level, kPlain);
  visit("code", r.Code, kPlain);
  visit("message", r.Message, kPlain);
}

struct RuleResult {
  std::string Id;
  std::string Message;
  bool operator==(const RuleResult&) const = default;
};

template <RecordOf<RuleResult> R, typename V>
void Fields(R& r, V&& visit) {
  visit("id", r.Id, kPlain);
  visit("message", r.Message, kOmitEmpty);
}

struct ExplainError {
  int64_t Code = 0;
  std::string Message;
  bool operator==(const ExplainError&) const = default;
};

template <RecordOf<ExplainError> R, typename V>
void Fields(R& r, V&& visit) {
  visit("code", r.Code, kPlain);
  visit("message", r.Message, kPlain);
}

struct QuerySample {
  uint64_t Query = 0;  // query identifier
  std::string Database;
  std::string User;
  std::string Origin;
  uint64_t Host = 0;
  uint32_t Ts = 0;
  double Latency = 0;
  std::string Text;  // bytes
  bool Truncated = false;
  std::string SampleError;
  uint32_t SampleWarnings = 0;
  std::optional<records::Explain> Explain;
  std::string Plan;                                    // any JSON value as its JSON text
  std::optional<std::vector<QueryWarning>> Warnings;   // null when absent
  std::optional<std::vector<RuleResult>> FailedRules;  // null when absent
  std::optional<records::ExplainError> ExplainError;
  std::string ConnectionId;
  bool operator==(const QuerySample&) const = default;

  // Whether the sample can be explained: complete, without error, with a text.
  bool CanExplain() const { return !Truncated && SampleError.empty() && !Text.empty(); }
};

template <RecordOf<QuerySample> R, typename V>
void Fields(R& r, V&& visit) {
  visit("query", r.Query, kAsString);
  visit("db", r.Database, kPlain);
  visit("user", r.User, kPlain);
  visit("origin", r.Origin, kPlain);
  visit("host", r.Host, kPlain);
  visit("ts", r.Ts, kPlain);
  visit("latency", r.Latency, kPlain);
  visit("text", r.Text, kBase64);
  visit("truncated", r.Truncated, kPlain);
  visit("sampleerror", r.SampleError, kOmitEmpty);
  visit("samplewarnings", r.SampleWarnings, kOmitEmpty);
  visit("explain", r.Explain, kOmitEmpty);
  visit("plan", r.Plan, kJsonText | kOmitEmpty);
  visit("warnings", r.Warnings, kPlain);
  visit("FailedRules", r.FailedRules, kPlain);
  visit("explainError", r.ExplainError, kOmitEmpty);
  visit("connectionId", r.ConnectionId, kOmitEmpty);
}

// Turned into query keys by the client's sample listing, never sent as JSON.
struct SampleFilter {
  uint64_t Query = 0;
  std::vector<uint64_t> Hosts;
  uint64_t From = 0;
  uint64_t Until = 0;
  bool NestText = false;
  uint64_t Limit = 0;
};

// ---- Writing.

void WriteJson(JsonWriter& w, const MetricPoint& v);
void WriteJson(JsonWriter& w, const MetricSeries& v);
void WriteJson(JsonWriter& w, const HostMetrics& v);
void WriteJson(JsonWriter& w, const Event& v);
void WriteJson(JsonWriter& w, const AgentTaskStatus& v);
void WriteJson(JsonWriter& w, const AgentStatus& v);
void WriteJson(JsonWriter& w, const ConfigElem& v);
void WriteJson(JsonWriter& w, const ConfigData& v);
void WriteJson(JsonWriter& w, const Agent& v);
void WriteJson(JsonWriter& w, const Command& v);
void WriteJson(JsonWriter& w, const Host& v);
void WriteJson(JsonWriter& w, const Query& v);
void WriteJson(JsonWriter& w, const Explain& v);
void WriteJson(JsonWriter& w, const QueryWarning& v);
void WriteJson(JsonWriter& w, const RuleResult& v);
void WriteJson(JsonWriter& w, const ExplainError& v);
void WriteJson(JsonWriter& w, const QuerySample& v);
// A table as an object with its keys in ascending byte order.
void WriteJson(JsonWriter& w, const StringMap& v);

// A batch of uploads, written into one buffer sized for it up front.
void WriteJson(JsonWriter& w, const std::vector<HostMetrics>& batch);
// A list as a JSON array.
template <typename T>
void WriteJson(JsonWriter& w, const std::vector<T>& list) {
  w.BeginArray();
  for (const T& v : list) WriteJson(w, v);
  w.EndArray();
}

// The JSON text of a record, or the encoding error (a NaN or infinite float, a JSON-text field
// that is not JSON).
template <typename T>
base::Result<std::string> EncodeJson(const T& v) {
  JsonWriter w;
  WriteJson(w, v);
  if (w.error()) return w.error();
  return w.Take();
}

// ---- Reading answers. Each returns false when the body is not JSON (the record is then
// unchanged); fields that cannot be read are left as they were.

bool DecodeJson(std::string_view body, MetricPoint* out);
bool DecodeJson(std::string_view body, MetricSeries* out);
bool DecodeJson(std::string_view body, HostMetrics* out);
bool DecodeJson(std::string_view body, Event* out);
bool DecodeJson(std::string_view body, AgentTaskStatus* out);
bool DecodeJson(std::string_view body, AgentStatus* out);
bool DecodeJson(std::string_view body, ConfigElem* out);
bool DecodeJson(std::string_view body, ConfigData* out);
bool DecodeJson(std::string_view body, Agent* out);
bool DecodeJson(std::string_view body, Command* out);
bool DecodeJson(std::string_view body, Host* out);
bool DecodeJson(std::string_view body, Query* out);
bool DecodeJson(std::string_view body, Explain* out);
bool DecodeJson(std::string_view body, QueryWarning* out);
bool DecodeJson(std::string_view body, RuleResult* out);
bool DecodeJson(std::string_view body, ExplainError* out);
bool DecodeJson(std::string_view body, QuerySample* out);
// Merges the string members of an object into the table (other members are skipped).
bool DecodeJson(std::string_view body, StringMap* out);
// A JSON array of records (T is any record above); null gives an empty list.
template <typename T>
bool DecodeJson(std::string_view body, std::vector<T>* out);

// The list wrappers {"data": [...]} of the agent, host and command list answers.
bool DecodeAgentList(std::string_view body, std::vector<Agent>* out);
bool DecodeHostList(std::string_view body, std::vector<Host>* out);
bool DecodeCommandList(std::string_view body, std::vector<Command>* out);

}  // namespace hv::records
