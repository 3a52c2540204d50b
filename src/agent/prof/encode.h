#pragma once

// Builds a profile in pprof's profile.proto form: value types, samples by call stack,
// locations symbolized in this process, functions, and the mappings of /proc/self/maps.
//
//   ProfileBuilder b({{"goroutine", "count"}}, {"goroutine", "count"}, 1);
//   b.Add(stack, {1});
//   base::Result<std::string> gz = b.Gzipped();

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"

namespace hv::agent::prof {

// A value's kind and unit, e.g. {"samples", "count"} or {"cpu", "nanoseconds"}.
struct ValueKind {
  std::string type;
  std::string unit;
};

class ProfileBuilder {
 public:
  ProfileBuilder(std::vector<ValueKind> sample_types, ValueKind period_type, int64_t period);

  // Adds `values` (one per sample type) to the sample of `stack` (return addresses or program
  // counters, innermost first). Equal stacks are merged. `leaf_is_pc`: the first address is
  // the exact instruction (a signal context), not a return address.
  void Add(const std::vector<uintptr_t>& stack, const std::vector<int64_t>& values,
           bool leaf_is_pc = false);
  void SetTime(int64_t time_nanos, int64_t duration_nanos);

  // The encoded message, and its gzip form as uploaded.
  std::string Encode() const;
  base::Result<std::string> Gzipped() const;

 private:
  int64_t Str(std::string_view s) const;

  std::vector<ValueKind> sample_types_;
  ValueKind period_type_;
  int64_t period_;
  int64_t time_nanos_ = 0;
  int64_t duration_nanos_ = 0;
  std::map<std::vector<uintptr_t>, std::vector<int64_t>> samples_;
  mutable std::vector<std::string> strings_;
  mutable std::unordered_map<std::string, int64_t> string_ids_;
};

}  // namespace hv::agent::prof
