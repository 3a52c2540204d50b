#pragma once

// Sample: the values of one host for one second, by metric name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::telemetry {

// A specimen whose name matched a pattern, with the part of the name the wildcard covered.
struct SpecimenMatch {
  Specimen Match;
  std::string Substring;
};

// Whether `name` matches `pattern`, in which '%' stands for a run of zero or more characters
// other than '.'. On a match, `*substring` (when given) receives the run the last '%' covered.
bool MatchPattern(std::string_view name, std::string_view pattern, std::string* substring);

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class Sample {
 public:
  using Table = std::unordered_map<std::string, Specimen, NameHash, std::equal_to<>>;

  Sample() = default;
  Sample(uint64_t host, Ts timestamp) : Host(host), Timestamp(timestamp) {}

  uint64_t Host = 0;
  Ts Timestamp;

  // Stores `s` under its name, replacing an entry of the same name.
  void Add(Specimen s);
  bool Has(std::string_view name) const { return points_.find(name) != points_.end(); }
  // The entry, or an all-zero specimen when absent.
  Specimen Get(std::string_view name) const;
  // The table itself.
  const Table& GetAll() const { return points_; }
  size_t GetNumMetrics() const { return points_.size(); }
  // One observation per entry (host and second from the sample), in table order.
  std::vector<Observation> GetObservations() const;
  // Every entry whose name matches `pattern` (see MatchPattern), in table order.
  std::vector<SpecimenMatch> GetMatches(std::string_view pattern) const;
  // Same entries (name, value, type; a NaN value is never equal). Host and second are not
  // compared.
  bool Equal(const Sample& other) const;

 private:
  Table points_;
};

}  // namespace hv::telemetry
