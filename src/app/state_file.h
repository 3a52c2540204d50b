#pragma once

// The state file: the accumulator's state, saved when the accumulate task ends and restored
// (then deleted) when it starts, so counters and derivatives survive an orderly restart.
//
// The file is consumed at every start: after a crash or a kill no state file remains and the
// next start begins with empty state. Only a file of the agent's own user (or root) that no
// one else may write is loaded. It is saved by writing a new file beside it (created
// exclusively, owner-only, synced) and renaming that over the path, so an interrupted save
// never leaves a torn file and no link planted at the path is followed. It is read without
// following links and treated as untrusted input.

#include <memory>
#include <string>
#include <string_view>

#include "accum/aggregator.h"
#include "log/log.h"
#include "runtime/clock.h"

namespace hv::app {

// The default of option `save-file`. Its directory is created (owner-only) when missing.
inline constexpr std::string_view kDefaultSaveFile = "/var/lib/halvory/aggregator.dat";

// Makes the accumulate task's aggregator (flush interval 60 s, flush lines through `logger`,
// which must outlive it): restored from the state file at `path` when that works, otherwise
// empty. Every failure is logged. The file is removed before it is decoded, so a load that
// ends the process is not repeated at the next start; a file that is not ours (another user's,
// writable by group or others, a link, a pipe) is not loaded and is left where it is.
// Temporary files of an interrupted save beside it are removed first.
std::unique_ptr<accum::Aggregator> RestoreState(const std::string& path, runtime::Clock& clock,
                                                log::CoreLogger* logger);

// Saves the aggregator's state to `path`; the outcome is logged ("accumulate: saved state" or
// a warning naming the step that failed).
void SaveState(const accum::Aggregator& aggregator, const std::string& path);

}  // namespace hv::app
