#pragma once

// For tests: a capture decoded by protoc against the profile.proto that Debian's pprof package
// installs, and the fields of protoc's text form.

#include <cstdint>
#include <string>
#include <vector>

namespace hv::agent::prof::testing {

// protoc's text form of the gzip-compressed capture `gz` (a failure is reported to the test).
std::string Decode(const std::string& gz);
// The text after each "<key>: " at the start of a line (leading blanks skipped).
std::vector<std::string> Fields(const std::string& decoded, const std::string& key);
// The string table entries, in order.
std::vector<std::string> Strings(const std::string& decoded);
// The sample types as "type/unit" strings.
std::vector<std::string> SampleTypes(const std::string& decoded);
// The sum of every value of every sample.
int64_t SumOfValues(const std::string& decoded);
// The sums of each value position over the samples (one per sample type).
std::vector<int64_t> ValueTotals(const std::string& decoded);
// Whether some string of the table contains `part`.
bool Names(const std::string& decoded, const std::string& part);

}  // namespace hv::agent::prof::testing
