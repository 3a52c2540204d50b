#pragma once

// The captures of this process, each a gzip-compressed profile.proto message.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace hv::agent::prof {

// The stacks of the live task threads (innermost first); a thread that does not answer within
// `per_thread_limit` is left out.
std::vector<std::vector<uintptr_t>> TaskStacks(std::chrono::milliseconds per_thread_limit);

// "goroutine"/"count": one sample per distinct stack of a live task thread, valued by how many
// threads stand there.
base::Result<std::string> GoroutineProfile();

// "threadcreate"/"count": the stacks that started the task threads.
base::Result<std::string> ThreadCreateProfile();

// "contentions"/"count" and "delay"/"nanoseconds": the waits recorded by the runtime (channels,
// Select, signals, channel locks) by call stack, since its blocking rate was set.
base::Result<std::string> BlockProfile();

// Processor sampling of every thread of the process, 100 samples per second of processor time.
// Start fails with "cpu profiling already in use" while a capture runs; Stop ends the capture
// and returns it: "samples"/"count" and "cpu"/"nanoseconds" by call stack.
base::Error StartCpuProfile();
base::Result<std::string> StopCpuProfile();

}  // namespace hv::agent::prof
