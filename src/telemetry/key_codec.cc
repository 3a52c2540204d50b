/*
 * Writes a key as a two-field record, and reads one into a local copy that replaces the caller's
 * key only once every field read has succeeded, so a failure leaves that key as it was.
 */
#include "telemetry/key_codec.h"

namespace hv::telemetry {

void EncodeObservationKey(cbor::Writer& w, ObservationKeyView key) {
  w.BeginRecord(kObservationKeyRecord, 2);
  w.Key("Host");
  w.Unsigned(key.Host);
  w.Key("Name");
  w.String(key.Name);
}

base::Error DecodeObservationKey(cbor::Reader& r, ObservationKey& key) {
  base::Result<uint64_t> fields = r.BeginRecord(kObservationKeyRecord);
  if (!fields.ok()) return fields.error();
  ObservationKey k;
  if (base::Error err = r.Fields(*fields, [&](std::string_view name) -> base::Error {
        if (name == "Host") return r.Read(k.Host);
        if (name == "Name") return r.Read(k.Name);
        // Unknown fields are skipped.
        return r.Skip();
      })) {
    return err;
  }
  key = std::move(k);
  return base::Error();
}

}  // namespace hv::telemetry
