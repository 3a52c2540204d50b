#pragma once

// Signals that stop the program. The process is told about a signal through a queue instead of
// an asynchronous handler, so the handling code runs in an ordinary task and may do anything.
//
//   runtime::HandleStandardSignals([](int sig) { ... ; std::_Exit(0); });   // never returns
//
// Until a signal is routed into a queue it keeps its default action (SIGINT and SIGTERM end the
// process at once).

#include <functional>
#include <span>
#include <string>

#include "runtime/chan.h"

namespace hv::runtime {

// The signals that stop the program in an orderly way: SIGINT and SIGTERM.
std::span<const int> StandardSignals();

// The lower-case text form of a signal: "interrupt" (SIGINT), "terminated" (SIGTERM), "hangup",
// ...; "signal <n>" for a number without a name.
std::string SignalText(int sig);

// From now on every delivery of one of `signals` is offered to `queue` without waiting (a
// signal that finds the queue full is dropped). `queue` must outlive the process.
void Notify(Chan<int>& queue, std::span<const int> signals);

// Calls `handler` in the calling task with each signal taken from `queue`; returns once the
// queue is closed and drained.
void ServeSignals(Chan<int>& queue, const std::function<void(int)>& handler);

// Routes StandardSignals() into a queue of capacity 1 and serves it with `handler` in the
// calling task. The queue is never closed, so this does not return.
[[noreturn]] void HandleStandardSignals(const std::function<void(int)>& handler);

}  // namespace hv::runtime
