#pragma once

// Start-up after the option checks: the process lock, the announcement, the configuration
// report, the check-in, the listeners, the queues between the pipeline's tasks, the tasks
// themselves under the robust runner, and the hand-over to the signal handling with the
// shutdown routine that takes the pipeline down in order.

#include "app/options.h"
#include "base/systemd.h"
#include "config/config.h"

namespace hv::app {

// The capacity of the queue of batches from the sender back to the dispatcher: `backlog` + 2,
// never below 2 (a backlog below 1 acts as 1).
size_t RetriesCapacity(int64_t backlog);

// Runs the agent until a stop signal; ends the process (status 0 after a signal, 1 when a
// start-up step fails). Never returns.
// `service`: what a service manager passed (sockets, notify socket, watchdog); see
// base/systemd.h.
[[noreturn]] void RunAgent(config::Config& config, const Settings& settings, const Startup& startup,
                           const base::ServiceEnvironment& service);

}  // namespace hv::app
