#pragma once

// The ObservationKey record (fields Host and Name): how series tables name their series inside
// a record stream.

#include "base/error.h"
#include "telemetry/cbor.h"
#include "telemetry/observation.h"

namespace hv::telemetry {

inline constexpr std::string_view kObservationKeyRecord = "ObservationKey";

// Writes `key` as an ObservationKey record.
void EncodeObservationKey(cbor::Writer& w, ObservationKeyView key);
// Reads an ObservationKey record into `key`, which is unchanged on failure.
base::Error DecodeObservationKey(cbor::Reader& r, ObservationKey& key);

}  // namespace hv::telemetry
