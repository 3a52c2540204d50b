#pragma once

// The check-in: once a minute the agent tells the API that it is alive and how each of its
// long-running tasks is doing. The process keeps one agent status record (process identifier,
// version, start time, source revision) and posts it with a copy of the task state table. The
// module also sends the agent's two lifecycle events, "Agent Startup" after the first check-in
// and "Agent Shutdown" when the agent is stopped by a signal.
//
//   checkin::Setup("hv-aggregator", "1.7.199", build_line, client);
//   checkin::Send(host_id);                           // one check-in at start-up
//   checkin::SendStartupEvent(*client, host_id, "hv-aggregator", "1.7.199");
//   ... checkin::SendLoop(host_id, sub->C());         // the check-in task
//   checkin::SendShutdownEvent(*client, host_id, "hv-aggregator stopped: ...");
//
// The status record is guarded by the task table's lock, which is held only while the record is
// refreshed and copied, never during the request.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "agent/events.h"
#include "agent/task_state.h"
#include "api/client.h"
#include "records/records.h"
#include "runtime/clock.h"
#include "runtime/polytick.h"

namespace hv::agent::checkin {

inline constexpr std::string_view kStartupEventType = "Agent Startup";
inline constexpr std::string_view kShutdownEventType = "Agent Shutdown";

// What a check-in needs of the API client.
class CheckinClient {
 public:
  virtual ~CheckinClient() = default;
  // Posts `status` to the check-in path of `agent` on `host`.
  virtual api::ApiResult CheckIn(uint64_t host, std::string_view agent,
                                 const records::AgentStatus& status) = 0;
};

// The API client's check-in endpoint as a CheckinClient; keeps the client alive.
class ApiCheckinClient : public CheckinClient {
 public:
  explicit ApiCheckinClient(std::shared_ptr<api::Client> client) : client_(std::move(client)) {}
  api::ApiResult CheckIn(uint64_t host, std::string_view agent,
                         const records::AgentStatus& status) override;

 private:
  std::shared_ptr<api::Client> client_;
};

// The source revision in a build line: the part after its last space when that space stands at
// index 1 or later, else "".
std::string ShaFromBuildLine(std::string_view build_line);

// The check-in state over one task table. The process has one (on Tasks() and the system
// clock); tests make their own.
class Checkin {
 public:
  // `table` and `clock` must outlive the check-in.
  Checkin(TaskTable& table, runtime::Clock& clock);
  Checkin(const Checkin&) = delete;
  Checkin& operator=(const Checkin&) = delete;

  // Fills the status record: pid of this process, `version`, started = now, sha from
  // `build_line`, no tasks; keeps `name` (the agent's name in the check-in path) and `client`.
  // REQUIRES: called before Send.
  void Setup(std::string name, std::string version, std::string_view build_line,
             std::shared_ptr<CheckinClient> client);

  // One check-in for `host`: refreshes ts, copies the record with every task entry and posts
  // it. Logs "checkin failed: <error>" at WARN when the client reports an error (no answer, or
  // a status above 299), "checkin failed with http status <code> <text>" at INFO when it
  // accepted an answer other than 200, else "checkin OK" at INFO. Nothing is retried.
  void Send(uint64_t host);

  // The check-in loop: on the first tick checks in at once, then at each tick from the next
  // check-in second on, which is the second within the following minute that the host's
  // identifier picks (so hosts spread over the minute). Logs the next check-in time at DEBUG.
  // Returns when `ticks` is closed.
  void SendLoop(uint64_t host, runtime::polytick::TickChan& ticks);

  // A copy of the status record as the last Setup or Send left it (tasks empty).
  records::AgentStatus Status();

 private:
  TaskTable& table_;
  runtime::Clock& clock_;
  // Guarded by the table lock of table_ (taken through TaskTable::Snapshot).
  std::string agent_name_;
  std::shared_ptr<CheckinClient> client_;
  records::AgentStatus data_;
};

// The process's check-in, on Tasks() and the system clock. Never destroyed.
Checkin& Process();

// The operations of the process's check-in. Setup takes the configuration name, the version, the
// build-information line ("# Built <date> with <compiler> at <revision>") and the API client.
void Setup(std::string name, std::string version, std::string_view build_line,
           std::shared_ptr<api::Client> client);
void Send(uint64_t host);
void SendLoop(uint64_t host, runtime::polytick::TickChan& ticks);

// Sends the "Agent Startup" event ("<name> starting version <version>", level "info") for
// `host` synchronously. Logs "sent agent startup event to API" or "could not send agent startup
// event to API" at INFO.
void SendStartupEvent(api::Client& client, uint64_t host, std::string_view name,
                      std::string_view version);
void SendStartupEvent(events::EventClient& client, uint64_t host, std::string_view name,
                      std::string_view version, runtime::Clock& clock = runtime::SystemClock());

// Logs "sending shutdown event" at INFO, then sends the "Agent Shutdown" event with `message`
// (level "info") for `host` synchronously. On failure logs "could not send shutdown event:
// <error>" at INFO.
void SendShutdownEvent(api::Client& client, uint64_t host, std::string_view message);
void SendShutdownEvent(events::EventClient& client, uint64_t host, std::string_view message,
                       runtime::Clock& clock = runtime::SystemClock());

}  // namespace hv::agent::checkin
