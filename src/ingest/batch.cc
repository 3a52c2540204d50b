#include "ingest/batch.h"

namespace hv::ingest {

void Batch::Truncate(size_t n) {
  if (n >= records_.size()) return;
  names_.resize(records_[n].name_offset);
  records_.resize(n);
}

void Batch::Reserve(size_t observations, size_t name_bytes) {
  records_.reserve(records_.size() + observations);
  names_.reserve(names_.size() + name_bytes);
}

std::vector<telemetry::Observation> Batch::ToObservations() const {
  std::vector<telemetry::Observation> out;
  out.reserve(records_.size());
  for (const telemetry::ObservationView o : *this) out.push_back(o.ToObservation());
  return out;
}

}  // namespace hv::ingest
