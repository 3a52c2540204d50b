/*
 * Keeps one agent status record per task table and posts it, with the table's task entries,
 * through a CheckinClient. Setup fills the record and stores the client and agent name under the
 * table lock. Send refreshes ts and copies the record, name and client under that same lock
 * through TaskTable::Snapshot, then makes the request with the lock released and counts and logs
 * the outcome. SendLoop drives Send from ticks and schedules each next check-in at a host-salted
 * second of the following minute. The free functions forward to the single instance from
 * Process(), and the lifecycle events are built by LifecycleEvent and sent through an EventClient.
 */
#include "agent/checkin.h"

#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "log/log.h"
#include "runtime/robustly.h"
#include "stats/stats.h"
#include "telemetry/ts.h"

namespace hv::agent::checkin {

namespace {

constexpr telemetry::Ts kMinute(60);

// Check-ins by result ("ok" or "error").
stats::Counter& CheckinsCounted(const char* result) {
  // Each call looks the counter up by name and result label, so both failure paths in Send add to
  // the same "error" series.
  return stats::Default().GetCounter("hv_aggregator_checkins_total",
                                     "Check-ins sent to the API, by result.", {{"result", result}});
}

// The reason phrase of a status line ("Internal Server Error" of "500 Internal Server Error").
std::string_view ReasonPhrase(const api::ApiResponse& r) {
  std::string_view line = r.Status();
  const std::string code = std::to_string(r.StatusCode());
  // The code and the spaces after it are stripped only when the line starts with the code: code
  // 204 with "204 No Content" gives "No Content", while a line not starting with the code is
  // returned whole.
  if (line.substr(0, code.size()) == code) {
    line.remove_prefix(code.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  return line;
}

records::Event LifecycleEvent(runtime::Clock& clock, uint64_t host, std::string_view type,
                              std::string message) {
  records::Event e;
  // Start comes from the injected clock in whole seconds, so tests with a fake clock get a known
  // start.
  e.Start = telemetry::Ts::FromTime(clock.Now()).Seconds();
  // Each event gets a fresh UUID, so the startup and shutdown events of one run differ.
  e.UUID = base::uuid::Rand();
  e.Host = host;
  e.Type = type;
  e.Level = "info";
  e.Message = std::move(message);
  return e;
}

}  // namespace

api::ApiResult ApiCheckinClient::CheckIn(uint64_t host, std::string_view agent,
                                         const records::AgentStatus& status) {
  return client_->Agents().CheckIn(host, agent, status.Pid, status.Version, status.Started,
                                   status.Sha, status.Ts, status.Tasks);
}

std::string ShaFromBuildLine(std::string_view build_line) {
  const size_t space = build_line.rfind(' ');
  // Example traces: "a b" has its last space at 1 and yields "b"; " x" has it at 0 and yields "";
  // "x " yields the empty text after the space.
  if (space == std::string_view::npos || space < 1) return std::string();
  return std::string(build_line.substr(space + 1));
}

Checkin::Checkin(TaskTable& table, runtime::Clock& clock) : table_(table), clock_(clock) {}

void Checkin::Setup(std::string name, std::string version, std::string_view build_line,
                    std::shared_ptr<CheckinClient> client) {
  // The clock is read before Snapshot, so the lock covers only the assignments.
  const uint32_t now = telemetry::Ts::FromTime(clock_.Now()).Seconds();
  table_.Snapshot([&] {
    // Resetting the record means a repeated Setup also clears the ts left by earlier sends.
    data_ = records::AgentStatus{};
    data_.Pid = static_cast<int64_t>(getpid());
    data_.Version = std::move(version);
    data_.Started = now;
    data_.Sha = ShaFromBuildLine(build_line);
    client_ = std::move(client);
    agent_name_ = std::move(name);
  });
}

records::AgentStatus Checkin::Status() {
  records::AgentStatus copy;
  table_.Snapshot([&] { copy = data_; });
  return copy;
}

void Checkin::Send(uint64_t host) {
  records::AgentStatus status;
  std::string name;
  std::shared_ptr<CheckinClient> client;
  const uint32_t now = telemetry::Ts::FromTime(clock_.Now()).Seconds();
  // Fields are copied one by one and Tasks comes from Snapshot's return value, so data_ itself
  // never holds task entries and Status() shows them empty.
  status.Tasks = table_.Snapshot([&] {
    data_.Ts = now;
    status.Pid = data_.Pid;
    status.Version = data_.Version;
    status.Started = data_.Started;
    status.Sha = data_.Sha;
    status.Ts = data_.Ts;
    name = agent_name_;
    // Copying the shared_ptr keeps this client alive for the request even if a later Setup
    // replaces client_.
    client = client_;
  });
  // data_.Ts has already been updated by the time this throws.
  if (!client) throw base::TaskFault("checkin: Send before Setup");

  // The request runs outside the table lock, so tasks can keep updating their state while it
  // waits.
  api::ApiResult r = client->CheckIn(host, name, status);
  // An error comes first: the client reports a status above 299 as one ("HTTP Status Code: "
  // and the status line), so only an answer it accepted but that is not 200 (a 204, say) gets
  // the status line at INFO.
  if (r.error) {
    CheckinsCounted("error").Add();
    log::Warnln("checkin failed:", r.error);
    return;
  }
  if (r.response && r.response->StatusCode() != 200) {
    CheckinsCounted("error").Add();
    log::Println("checkin failed with http status", r.response->StatusCode(),
                 ReasonPhrase(*r.response));
    return;
  }
  CheckinsCounted("ok").Add();
  log::Println("checkin OK");
}

void Checkin::SendLoop(uint64_t host, runtime::polytick::TickChan& ticks) {
  telemetry::Ts next;  // 0: check in at the first tick
  // Only the low 32 bits of the host identifier take part in picking the second.
  const uint32_t salt = static_cast<uint32_t>(host);
  while (std::optional<runtime::polytick::TickTime> tick = ticks.Recv()) {
    // Ticks are compared by their own time, not by the clock; any tick before next is dropped
    // without a check-in.
    if (!next.IsZero() && telemetry::Ts::FromTime(*tick) < next) continue;
    Send(host);
    // Time is read after Send, so a slow request is taken into account when choosing the next
    // second.
    const telemetry::Ts now = telemetry::Ts::FromTime(clock_.Now());
    const telemetry::Ts minute = now.Ceil(kMinute);
    // Ceil moves to the start of the next minute, and RandomlyWithin picks the same salt-dependent
    // offset inside that minute each time, so one host keeps one second.
    next = minute.RandomlyWithin(kMinute, salt);
    // A check-in made on the very second the host picked for this minute (when that second
    // is the minute's first) would otherwise be repeated at the next tick.
    if (next <= now) next = minute.Add(kMinute).RandomlyWithin(kMinute, salt);
    log::Debugln("\tCheckin done! Go again at", runtime::FormatLocalTime(next.Time()));
  }
}

Checkin& Process() {
  // Heap-allocated on the first call and never deleted; the function-local static is initialized
  // once even if the first calls race.
  static Checkin* checkin = new Checkin(Tasks(), runtime::SystemClock());
  return *checkin;
}

void Setup(std::string name, std::string version, std::string_view build_line,
           std::shared_ptr<api::Client> client) {
  // The api::Client is wrapped in an ApiCheckinClient that shares ownership of it.
  Process().Setup(std::move(name), std::move(version), build_line,
                  std::make_shared<ApiCheckinClient>(std::move(client)));
}

void Send(uint64_t host) { Process().Send(host); }

void SendLoop(uint64_t host, runtime::polytick::TickChan& ticks) {
  Process().SendLoop(host, ticks);
}

void SendStartupEvent(events::EventClient& client, uint64_t host, std::string_view name,
                      std::string_view version, runtime::Clock& clock) {
  std::string message(name);
  message += " starting version ";
  message += version;
  api::ApiResult r =
      client.Create(LifecycleEvent(clock, host, kStartupEventType, std::move(message)));
  if (r.error) {
    log::Println("could not send agent startup event to API");
    return;
  }
  log::Println("sent agent startup event to API");
}

void SendStartupEvent(api::Client& client, uint64_t host, std::string_view name,
                      std::string_view version) {
  events::ApiEventClient events_service(client);
  SendStartupEvent(events_service, host, name, version);
}

void SendShutdownEvent(events::EventClient& client, uint64_t host, std::string_view message,
                       runtime::Clock& clock) {
  log::Println("sending shutdown event");
  api::ApiResult r =
      client.Create(LifecycleEvent(clock, host, kShutdownEventType, std::string(message)));
  // A failure is only logged; there is no retry.
  if (r.error) log::Println("could not send shutdown event:", r.error);
}

void SendShutdownEvent(api::Client& client, uint64_t host, std::string_view message) {
  events::ApiEventClient events_service(client);
  SendShutdownEvent(events_service, host, message);
}

}  // namespace hv::agent::checkin
