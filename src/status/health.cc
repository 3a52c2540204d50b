/*
 * Turns a snapshot of task states and upload, observation and spool times into the /health verdict
 * and its JSON body. Each rule that fires appends one problem string, and healthy means none
 * fired.
 */
#include "status/health.h"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cmath>

namespace hv::status {

namespace {

// These four state words count as failing; any other word, such as "OK" or "Started", is no
// problem.
bool Failing(std::string_view status) {
  return status == "Error" || status == "Unfinished" || status == "Timeout" || status == "Exited";
}

}  // namespace

HealthReport EvaluateHealth(const HealthInputs& in) {
  boost::json::array problems;
  boost::json::object tasks;
  for (const auto& [name, status] : in.tasks) {
    tasks[name] = status;
    // The name is passed on, not captured: clang before 16 captures no structured binding.
    const auto listed = [](const std::vector<std::string_view>& names, std::string_view task) {
      return std::find(names.begin(), names.end(), task) != names.end();
    };
    // A delivery task's Error is a failed or delayed upload, judged by the upload rule below;
    // the accumulate task's is a quiet minute, no fault.
    const bool judged_elsewhere = listed(in.delivery_tasks, name) || listed(in.idle_tasks, name);
    if (Failing(status) && !(judged_elsewhere && status == "Error")) {
      problems.emplace_back("task " + name + " is " + status);
    }
  }
  // Before any success the clock starts one interval after the start. With started t0 and interval
  // 60, since is t0+60, so a failure seen at now t0+241 gives 181 > 180 and fires, while t0+240
  // does not.
  const double since = in.last_success > 0 ? in.last_success : in.started + in.interval;
  if (in.last_failure > in.last_success && in.now - since > 3 * in.interval) {
    problems.emplace_back(in.last_success > 0 ? "no upload succeeded for more than three intervals"
                                              : "no upload has succeeded yet");
  }
  // With interval 60, an expiry 119 s before now fires and one 120 s before does not. A value of 0
  // means never and never fires.
  if (in.spool_expired > 0 && in.now - in.spool_expired < 2 * in.interval) {
    problems.emplace_back("spool full: samples expired unsent");
  }
  HealthReport r;
  r.healthy = problems.empty();
  boost::json::object o;
  o["status"] = r.healthy ? "ok" : "failing";
  o["tasks"] = std::move(tasks);
  if (in.last_success > 0) {
    o["seconds_since_last_upload"] =
        static_cast<int64_t>(std::floor(std::max(0.0, in.now - in.last_success)));
  } else {
    o["seconds_since_last_upload"] = nullptr;
  }
  // With no observation yet, idle time runs from the start.
  const double quiet_since = in.last_observation > 0 ? in.last_observation : in.started;
  o["idle_seconds"] = static_cast<int64_t>(std::floor(std::max(0.0, in.now - quiet_since)));
  o["problems"] = std::move(problems);
  r.body = boost::json::serialize(o);
  r.body += '\n';
  return r;
}

}  // namespace hv::status
