// The agent's health as the status endpoint answers it on /health.
//
// Unhealthy (503) when either
//   - a task is failing: its state is "Error", "Unfinished", "Timeout" or "Exited" (ended
//     after an error); the "Error" of a delivery task is a failed or delayed upload and is judged
//     by the next rule instead (a failed upload is retried; one failure is no fault);
//   - uploads are failing: the last upload attempt failed and no upload has succeeded for more
//     than three upload intervals, counted from the last success or, before the first one, from
//     the time the first upload was due (one interval after the start).
// An agent with nothing to upload attempts no upload and stays healthy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::status {

struct HealthInputs {
  std::vector<std::pair<std::string, std::string>> tasks;  // name, status word
  double now = 0;                                          // Unix seconds
  double started = 0;                                      // Unix seconds the agent started
  double interval = 60;                                    // seconds per upload interval
  double last_success = 0;  // Unix seconds of the last successful upload; 0: none yet
  double last_failure = 0;  // Unix seconds of the last failed upload; 0: none yet
  std::vector<std::string_view> delivery_tasks = {"sender", "dispatcher"};
};

struct HealthReport {
  bool healthy = true;
  std::string body;  // JSON: status, tasks, seconds_since_last_upload, problems
};

HealthReport EvaluateHealth(const HealthInputs& in);

}  // namespace hv::status
