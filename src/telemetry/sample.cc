/*
 * Keeps one host's specimens for one second in a hash table keyed by name, and matches names
 * against patterns with '%' wildcards. Add replaces entries by name, and Get falls back to a
 * default specimen. GetMatches runs MatchPattern over every key, and Equal compares entries but
 * not host or second.
 */
#include "telemetry/sample.h"

namespace hv::telemetry {

bool MatchPattern(std::string_view name, std::string_view pattern, std::string* substring) {
  size_t i = 0;
  size_t j = 0;
  bool ok = true;
  size_t run_start = 0;
  size_t run_end = 0;
  // Name and pattern are walked together, and the loop stops once either runs out. A '%' reached
  // after the name is used up is never consumed, so the length check below rejects it: "a."
  // against "a.%" fails.
  while (ok && j < pattern.size() && i < name.size()) {
    if (pattern[j] == '%') {
      // The captured run starts where this '%' met the name: with several '%' in a pattern
      // that differs from the wildcard's position in the pattern.
      run_start = i;
      while (i < name.size() && name[i] != '.') ++i;
      run_end = i;
    } else {
      ok = name[i] == pattern[j];
      ++i;
    }
    ++j;
  }
  if (!ok || i != name.size() || j != pattern.size()) return false;
  // With no '%' in the pattern, both run bounds stay 0, so a match still overwrites *substring
  // with "".
  if (substring != nullptr) substring->assign(name.substr(run_start, run_end - run_start));
  return true;
}

void Sample::Add(Specimen s) {
  auto it = points_.find(std::string_view(s.Name));
  if (it != points_.end()) {
    it->second = std::move(s);
    return;
  }
  // The key is copied before s is moved into the table, because the move would leave s.Name
  // unspecified.
  std::string key = s.Name;
  points_.emplace(std::move(key), std::move(s));
}

Specimen Sample::Get(std::string_view name) const {
  auto it = points_.find(name);
  return it == points_.end() ? Specimen{} : it->second;
}

std::vector<Observation> Sample::GetObservations() const {
  std::vector<Observation> out;
  out.reserve(points_.size());
  for (const auto& [name, s] : points_) {
    out.push_back(Observation{Host, s.Name, s.Value, s.Type, Timestamp, 0});
  }
  return out;
}

std::vector<SpecimenMatch> Sample::GetMatches(std::string_view pattern) const {
  std::vector<SpecimenMatch> out;
  std::string sub;
  for (const auto& [name, s] : points_) {
    // MatchPattern writes sub only on a match, so a value left from an earlier key is never
    // pushed.
    if (MatchPattern(name, pattern, &sub)) out.push_back(SpecimenMatch{s, sub});
  }
  return out;
}

bool Sample::Equal(const Sample& other) const {
  if (points_.size() != other.points_.size()) return false;
  for (const auto& [name, s] : points_) {
    auto it = other.points_.find(std::string_view(name));
    if (it == other.points_.end()) return false;
    const Specimen& o = it->second;
    if (s.Name != o.Name || !(s.Value == o.Value) || s.Type != o.Type) return false;
  }
  return true;
}

}  // namespace hv::telemetry
