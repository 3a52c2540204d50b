#pragma once

// The JSON records of the API: what the agent sends (metrics, events, check-ins, the
// configuration report, ...) and what it reads back (agent, host and command lists,
// configuration tables, query samples).
//
// Writing: WriteJson(JsonWriter&, record) writes the record with its keys in field order,
// omitting the fields marked below, integers marked "as string" quoted, byte strings in Base64.
// Reading: Decode*(body, &record) fill a record from an answer body; keys match without regard
// to case, unknown keys are ignored, a value of the wrong type leaves its field untouched and
// a body that is not JSON leaves the record as it was.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json_writer.h"

namespace hv::api {

using StringMap = std::map<std::string, std::string>;

// ---- Metrics payload: the body of a metrics upload is a list of HostMetrics.

struct MetricPoint {
  uint32_t X = 0;  // seconds after the series' StartTs
  double Y = 0;
};

struct MetricSeries {
  std::string Name;
  uint32_t StartTs = 0;             // start of the minute of the first point
  std::vector<MetricPoint> Points;  // written as [] when empty, never null
};

struct HostMetrics {
  uint64_t Host = 0;
  std::vector<MetricSeries> Metrics;
};

// ---- Events, check-ins, configuration report.

struct Event {
  uint32_t Start = 0;
  std::string UUID;
  uint64_t Host = 0;
  std::string Type;
  std::string Category;  // omitted when empty
  std::string Metric;
  double Duration = 0;
  std::string Level;
  double Score = 0;
  uint64_t Digest = 0;  // written as a string
  std::string Message;
  std::string Meta;
  std::string Action;     // omitted when empty
  uint32_t Alert = 0;     // omitted when 0
  bool Internal = false;  // omitted when false
};

struct AgentTaskStatus {
  std::string Name;
  std::string Status;
  std::string Event;
  uint32_t Ts = 0;
};

struct AgentStatus {
  int64_t Pid = 0;
  std::string Version;
  uint32_t Started = 0;
  std::string Sha;
  uint32_t Ts = 0;
  std::vector<AgentTaskStatus> Tasks;
};

struct ConfigElem {
  std::string Value;
  bool Sensitive = false;
};

struct ConfigData {
  std::map<std::string, ConfigElem> Elems;
};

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
};

struct Command {
  uint64_t Id = 0;
  std::string Command;
  std::string Result;
};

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
  StringMap Options;  // omitted when empty
  uint32_t Discovered = 0;
};

// ---- Queries and their samples.

struct Query {
  uint64_t Id = 0;  // written as a string
  uint32_t Created = 0;
  std::string Type;
  std::string Digest;
};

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
};

struct QueryWarning {
  std::string Level;
  int64_t Code = 0;
  std::string Message;
};

struct RuleResult {
  std::string Id;
  std::string Message;  // omitted when empty
};

struct ExplainError {
  int64_t Code = 0;
  std::string Message;
};

struct QuerySample {
  uint64_t Query = 0;  // query identifier, written as a string
  std::string Database;
  std::string User;
  std::string Origin;
  uint64_t Host = 0;
  uint32_t Ts = 0;
  double Latency = 0;
  std::string Text;  // bytes, written in Base64
  bool Truncated = false;
  std::string SampleError;              // omitted when empty
  uint32_t SampleWarnings = 0;          // omitted when 0
  std::optional<api::Explain> Explain;  // omitted when absent
  std::string Plan;                     // any JSON value as its JSON text; omitted when empty
  std::optional<std::vector<QueryWarning>> Warnings;   // null when absent
  std::optional<std::vector<RuleResult>> FailedRules;  // null when absent
  std::optional<api::ExplainError> ExplainError;       // omitted when absent
  std::string ConnectionId;                            // omitted when empty

  // Whether the sample can be explained: complete, without error, with a text.
  bool CanExplain() const { return !Truncated && SampleError.empty() && !Text.empty(); }
};

// Turned into query keys by QueriesService::ListSamples, never sent as JSON.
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

// A list as a JSON array.
template <typename T>
void WriteJson(JsonWriter& w, const std::vector<T>& list) {
  w.BeginArray();
  for (const T& v : list) WriteJson(w, v);
  w.EndArray();
}

// The JSON text of a record, or the encoding error (a NaN or infinite float).
template <typename T>
base::Result<std::string> EncodeJson(const T& v) {
  JsonWriter w;
  WriteJson(w, v);
  if (w.error()) return w.error();
  return w.Take();
}

// ---- Reading answers. Each returns false when the body is not JSON (the record is then
// unchanged); fields that cannot be read are left as they were.

bool DecodeJson(std::string_view body, StringMap* out);
bool DecodeJson(std::string_view body, Host* out);
bool DecodeJson(std::string_view body, std::vector<QuerySample>* out);
// The list wrappers {"data": [...]} of the agent, host and command list answers.
bool DecodeAgentList(std::string_view body, std::vector<Agent>* out);
bool DecodeHostList(std::string_view body, std::vector<Host>* out);
bool DecodeCommandList(std::string_view body, std::vector<Command>* out);

}  // namespace hv::api
