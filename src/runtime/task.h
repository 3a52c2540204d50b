#pragma once

// Tasks are named threads, so stack dumps and `top -H` show what each one is.

#include <pthread.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hv::runtime {

// Starts `body` on a new thread named `name` (the system keeps the first 15 bytes). A task
// fault or other exception that escapes `body` ends the process: its text and the stack are
// written to standard error and the exit status is 2.
std::thread StartTask(std::string name, std::function<void()> body);

// The task threads, for the runtime profiles.
struct LiveTask {
  pthread_t thread;
  std::string name;
};
// Every task thread started by StartTask that has not ended yet, in start order.
std::vector<LiveTask> LiveTasks();
// The call stack (return addresses, innermost first) at each StartTask call of the process.
std::vector<std::vector<void*>> TaskCreationStacks();

// Names the calling thread (first 15 bytes, cut on a character boundary).
void SetCurrentTaskName(std::string_view name);
// The name given by StartTask or SetCurrentTaskName ("" when none was given).
const std::string& CurrentTaskName();

}  // namespace hv::runtime
