#pragma once

// Values fetched from the API are applied only to the options that are safe to steer from the
// monitoring service, and only within a sane range: the log level and the log file's limits,
// compression, the backlog, the query-metric limit, profiling, the task runner's limits and
// the connection audits. Paths, listen addresses, endpoints, the proxy, certificates, the
// host, the token and the archive's settings are never taken from the API: a value fetched
// for one of them could make the agent read, overwrite or delete a file of the host, listen
// where it should not, or send its data and secrets elsewhere.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hv::app {

// One fetched value that was not applied, and why (never the value itself).
struct RefusedOption {
  std::string name;
  std::string reason;  // "not taken from the API", "out of range (0 to 120)", "not a valid value"
  friend bool operator==(const RefusedOption&, const RefusedOption&) = default;
};

struct FetchedConfig {
  std::map<std::string, std::string> allowed;  // to apply (still only where no source set it)
  std::vector<RefusedOption> refused;          // in name order
};

// Splits the fetched table. Names in `known` that are not on the allow-list, and allowed
// values out of range or unconvertible, are refused; names that are no option at all are
// dropped without a word (the API may know options of other versions).
FetchedConfig FilterFetchedConfig(const std::map<std::string, std::string>& fetched,
                                  const std::vector<std::string>& known);

// The options the API may set, each with its accepted range as text ("0 to 7"), in name
// order; the README lists the same.
std::vector<std::pair<std::string, std::string>> ApiSteerableOptions();

// One WARN line per refused value: "config from the API: <name> refused: <reason>".
void WarnRefused(const std::vector<RefusedOption>& refused);

}  // namespace hv::app
