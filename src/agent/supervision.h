#pragma once

// A supervising agent marks the processes it starts with the environment variable
// __HV_SUPERVISOR; the value "streams:1" also asks the child to relay two inherited
// descriptors (3: its output, 4: its error output) into the log.

#include "base/env.h"

namespace hv::agent {

inline constexpr char kSupervisorEnv[] = "__HV_SUPERVISOR";
inline constexpr char kRelayStreams[] = "streams:1";

// True when __HV_SUPERVISOR is set to a non-empty value.
bool IsSupervisorChild(const base::Env& env = base::SystemEnv());

// The inherited descriptors relayed under supervision.
struct StdStreams {
  int out_fd = 3;  // named "stdout", logged with the prefix "(stdout)"
  int err_fd = 4;  // named "stderr", logged with the prefix "(stderr)"
};

// When __HV_SUPERVISOR is exactly "streams:1", starts one relay per stream that logs every
// line at WARN with the stream's prefix; otherwise does nothing. Returns at once.
void LogStdStreams(const base::Env& env = base::SystemEnv(), StdStreams streams = {});

}  // namespace hv::agent
