// The agent's health as the status endpoint answers it on /health: healthy means the agent can
// do its job. No traffic is no fault: an agent nobody sends to is healthy, and the body says
// for how long it has been idle.
//
// Unhealthy (503) when any of
//   - a task is failing: its state is "Error", "Unfinished", "Timeout" or "Exited" (ended
//     after an error; a listener whose receive task ended is one); the "Error" of a delivery
//     task is a failed or delayed upload and is judged by the next rule instead (a failed upload
//     is retried; one failure is no fault), and the "Error" of the accumulate task only says
//     that no observation came for a minute;
//   - uploads are failing: the last upload attempt failed and no upload has succeeded for more
//     than three upload intervals, counted from the last success or, before the first one, from
//     the time the first upload was due (one interval after the start);
//   - the spool is losing samples: a file expired unsent (the spool at its bound, or a sample a
//     day old) within the last two upload intervals.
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
  double last_success = 0;      // Unix seconds of the last successful upload; 0: none yet
  double last_failure = 0;      // Unix seconds of the last failed upload; 0: none yet
  double last_observation = 0;  // Unix seconds observations last came; 0: none since the start
  double spool_expired = 0;     // Unix seconds a spool file last expired unsent; 0: never
  std::vector<std::string_view> delivery_tasks = {"sender", "dispatcher"};
  std::vector<std::string_view> idle_tasks = {"accumulate"};  // their Error is only quiet
};

struct HealthReport {
  bool healthy = true;
  // JSON: status, tasks, seconds_since_last_upload, idle_seconds, problems
  std::string body;
};

HealthReport EvaluateHealth(const HealthInputs& in);

}  // namespace hv::status
