#include "ingest/batch.h"

#include <algorithm>

namespace hv::ingest {

void Batch::Truncate(size_t n) {
  if (n >= records_.size()) return;
  names_size_ = records_[n].name_offset;
  records_.resize(n);
}

void Batch::Reserve(size_t observations, size_t name_bytes) {
  records_.reserve(records_.size() + observations);
  RoomForNames(name_bytes);
}

void Batch::GrowNames(size_t more) {
  // Doubling, so that a batch filled name by name copies each byte a bounded number of times.
  names_.resize(std::max(names_size_ + more, 2 * names_.size()));
}

std::vector<telemetry::Observation> Batch::ToObservations() const {
  std::vector<telemetry::Observation> out;
  out.reserve(records_.size());
  for (const telemetry::ObservationView o : *this) out.push_back(o.ToObservation());
  return out;
}

}  // namespace hv::ingest
