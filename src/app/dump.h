#pragma once

// The program's archive call: a batch that must leave the dispatcher's full backlog is written
// to the S3 bucket named by the dump options, as they stand at the time of the call.

#include <string>

#include "app/options.h"
#include "archive/dumpster.h"
#include "base/error.h"
#include "delivery/batch.h"

namespace hv::app {

// The archive settings of `settings`.
archive::DumpOptions DumpOptionsOf(const Settings& settings);

// Archives `batch` with the settings read now; the object name or the error ("dumpster not
// configured" when bucket, key or secret is missing).
base::Result<std::string> DumpToS3(const Settings& settings, const delivery::Batch& batch);

}  // namespace hv::app
