#pragma once

// The key of the series hash (HashObservationKey in observation.h): a multiply-fold over the
// host and the name whose every step is xored with one of three 64-bit secrets drawn from the
// system's random source when the process first hashes. Hash values therefore differ from process to process: they serve
// in-memory tables only and must never be saved or sent. A sender who does not know the key
// cannot choose names that share a hash (any name is legal on the binary protocol).

#include <cstdint>
#include <string_view>

namespace hv::telemetry {

struct HashKey {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
  uint64_t k2 = 0;
};

// This process's key, made at first use.
const HashKey& ProcessHashKey();

// HashObservationKey under `key`; HashObservationKey(host, name) uses ProcessHashKey().
uint64_t HashObservationKey(const HashKey& key, uint64_t host, std::string_view name);

}  // namespace hv::telemetry
