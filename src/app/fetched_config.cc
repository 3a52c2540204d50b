/*
 * Filters option values fetched from the API against a fixed allow-list, where each entry pairs an
 * option name with its accepted range as text and a check function. FilterFetchedConfig drops
 * names absent from `known`, refuses names not on the list or whose check returns a reason, and
 * keeps the rest. ApiSteerableOptions reports the same list with its range text, and WarnRefused
 * logs what was refused.
 */
#include "app/fetched_config.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

#include "agent/prof/profile.h"
#include "base/text.h"
#include "config/value.h"
#include "log/log.h"

namespace hv::app {

namespace {

using std::chrono::hours;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// Checks one fetched value: an empty reason accepts it.
using Check = std::function<std::string(std::string_view)>;

// One allow-list entry: `range` is only shown to people, while `check` alone decides whether a
// value is accepted.
struct Steerable {
  const char* name;
  const char* range;  // as the README and the refusal show it
  Check check;
};

constexpr char kInvalid[] = "not a valid value";

std::string OutOfRange(const char* range) { return base::Sprintf("out of range (%s)", range); }

// Both bounds are inclusive, and they are captured by value so the closure outlives the call. For
// backlog, "120" passes, "121" gives "out of range (0 to 120)" and "abc" gives kInvalid.
Check IntRange(int64_t lo, int64_t hi, const char* range) {
  return [=](std::string_view v) -> std::string {
    auto n = config::ParseInt(v);
    if (!n.ok()) return kInvalid;
    return *n >= lo && *n <= hi ? "" : OutOfRange(range);
  };
}

Check FloatRange(double lo, double hi, const char* range) {
  return [=](std::string_view v) -> std::string {
    auto x = config::ParseFloat(v);
    if (!x.ok()) return kInvalid;
    return *x >= lo && *x <= hi ? "" : OutOfRange(range);  // NaN fails both
  };
}

Check DurationRange(nanoseconds lo, nanoseconds hi, const char* range) {
  return [=](std::string_view v) -> std::string {
    auto d = config::ParseDuration(v);
    if (!d.ok()) return kInvalid;
    return *d >= lo && *d <= hi ? "" : OutOfRange(range);
  };
}

std::string Boolean(std::string_view v) { return config::ParseBool(v).ok() ? "" : kInvalid; }

// An empty value is accepted and means profiling is off; otherwise the parsed interval must lie
// between 10s and 24h, both inclusive.
std::string ProfilingOption(std::string_view v) {
  if (v.empty()) return "";  // off
  auto o = agent::prof::ParseOption(v);
  if (!o.ok()) return kInvalid;
  return o->interval >= seconds(10) && o->interval <= hours(24) ? ""
                                                                : OutOfRange("interval 10s to 24h");
}

// The allow-list, in name order. `max-series` bounds the accumulator's table; a limit below a
// thousand series would drop a normal host's metrics, one above fifty million would let the
// table grow past what a host can hold.
const std::vector<Steerable>& AllowList() {
  // The list is built once on the first call, even if several threads call it at the same time. It
  // is never deleted, so the returned reference stays valid.
  static const auto* const list = new std::vector<Steerable>{
      {"audit-cancelled-conns", "true or false", Boolean},
      {"backlog", "0 to 120", IntRange(0, 120, "0 to 120")},
      {"compress-metrics", "true or false", Boolean},
      {"compression-level", "-1 to 9", IntRange(-1, 9, "-1 to 9")},
      {"enable-rw-timeouts", "true or false", Boolean},
      {"log-level", "0 to 7", IntRange(0, 7, "0 to 7")},
      {"log-max-backups", "1 to 100", IntRange(1, 100, "1 to 100")},
      {"log-max-size", "1 to 1000", IntRange(1, 1000, "1 to 1000")},
      {"max-query-metrics", "-1 to 100000", IntRange(-1, 100000, "-1 to 100000")},
      {"max-series", "1000 to 50000000", IntRange(1000, 50000000, "1000 to 50000000")},
      {"profiling", "empty, or <type>/<interval> with an interval of 10s to 24h", ProfilingOption},
      {"robust-rate", "0.01 to 1000", FloatRange(0.01, 1000, "0.01 to 1000")},
      {"robust-timeout", "1s to 1h", DurationRange(seconds(1), hours(1), "1s to 1h")},
  };
  return *list;
}

}  // namespace

FetchedConfig FilterFetchedConfig(const std::map<std::string, std::string>& fetched,
                                  const std::vector<std::string>& known) {
  FetchedConfig out;
  for (const auto& [name, value] : fetched) {
    // Names this agent does not know are skipped before the allow-list is consulted, so they never
    // reach `refused`.
    if (std::find(known.begin(), known.end(), name) == known.end()) continue;
    const auto& list = AllowList();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Steerable& s) { return name == s.name; });
    if (it == list.end()) {
      out.refused.push_back({name, "not taken from the API"});
      continue;
    }
    // Only the check's reason is recorded, never the rejected value.
    if (std::string reason = it->check(value); !reason.empty()) {
      out.refused.push_back({name, std::move(reason)});
      continue;
    }
    // Keys are unique because `fetched` is a map, so emplace never meets an existing name.
    out.allowed.emplace(name, value);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> ApiSteerableOptions() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Steerable& s : AllowList()) out.emplace_back(s.name, s.range);
  return out;
}

// Each refusal gives one WARN line, in the order of `refused`.
void WarnRefused(const std::vector<RefusedOption>& refused) {
  for (const RefusedOption& r : refused) {
    log::Warnf("config from the API: %s refused: %s", r.name, r.reason);
  }
}

}  // namespace hv::app
