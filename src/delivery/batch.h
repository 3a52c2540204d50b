#pragma once

// A batch: the list of HostMetrics built from one snapshot, the unit that is queued, sent,
// retried and archived.

#include <vector>

#if __has_include("records/records.h")
#include "records/records.h"
#else
// Until the records have their own module they live beside the API client.
#include "api/records.h"
namespace hv {
namespace records = api;
}  // namespace hv
#endif

namespace hv::delivery {

using Batch = std::vector<records::HostMetrics>;

}  // namespace hv::delivery
