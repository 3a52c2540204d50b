#pragma once

// A batch: the list of HostMetrics built from one snapshot, the unit that is queued, sent,
// retried and archived.

#include <vector>

#include "records/records.h"

namespace hv::delivery {

using Batch = std::vector<records::HostMetrics>;

}  // namespace hv::delivery
