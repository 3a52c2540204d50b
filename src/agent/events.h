#pragma once

// Event reporting: the agent posts short event records to the API's event endpoint so that the
// service can show what happened on the host. The reporter takes events from the process-wide
// events queue and sends them, refined per event type:
//
//   - a throttled type is sent at most once per resend period, however often it is raised:
//     the latest event of the type is held and sent at the next tick, and later ones are
//     dropped at the next tick until the period since that send has passed;
//   - a durable type is handed to a retry task that sends it at once and, while the API does
//     not accept it, again at every retry interval (one pending event per type; a newer one
//     replaces it);
//   - any other type is sent at once and never retried.
//
// The type sets and the retry interval are registered by the event task before the reporter
// starts and are not changed while it runs.
//
//   runtime::Chan<records::Event> events(kEventsQueueCapacity);
//   ... RunEventTask(*client, events, *ticker);   // the agent's event task body

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "api/client.h"
#include "records/records.h"
#include "runtime/chan.h"
#include "runtime/clock.h"
#include "runtime/polytick.h"
#include "runtime/signal.h"

namespace hv::agent::events {

using EventChan = runtime::Chan<records::Event>;

// The connectivity event of the sender; registered as both throttled and durable.
inline constexpr std::string_view kConnectivityEvent = "Intermittent Connectivity to Datacenter!";
// The capacity of the process-wide events queue.
inline constexpr size_t kEventsQueueCapacity = 10;
// How often a throttled type may be sent (eventResendPeriod).
inline constexpr std::chrono::hours kEventResendPeriod{1};
// The retry period of durable events set by the event task.
inline constexpr std::chrono::seconds kAgentDurableRetryInterval{30};
// The retry period of durable events until the event task sets its own.
inline constexpr std::chrono::seconds kDefaultDurableRetryInterval{60};
// The task fault raised when a durable event meets a reporter that has no retry task.
inline constexpr std::string_view kRegisteredAfterStart = "Event registered after ReportEvents";
// The check-in handle and ticker subscription of the event task.
inline constexpr std::string_view kEventTaskName = "sendEvents";

// What the reporter needs of the API client.
class EventClient {
 public:
  virtual ~EventClient() = default;
  // Posts one event; the error is empty when the API accepted it.
  virtual api::ApiResult Create(const records::Event& event) = 0;
};

// The API client's events service as an EventClient.
class ApiEventClient : public EventClient {
 public:
  explicit ApiEventClient(api::Client& client) : client_(client) {}
  api::ApiResult Create(const records::Event& event) override {
    return client_.Events().Create(event);
  }

 private:
  api::Client& client_;
};

// The throttled and durable type sets and the retry interval of durable events. The process has
// one (Registered()); tests may give the reporter their own. Adding a type twice changes
// nothing. Safe for concurrent use.
class EventTypes {
 public:
  void AddThrottled(std::string_view type);
  void AddDurable(std::string_view type);
  bool IsThrottled(std::string_view type) const;
  bool IsDurable(std::string_view type) const;
  bool HasDurable() const;
  void SetDurableRetryInterval(std::chrono::nanoseconds interval);
  std::chrono::nanoseconds DurableRetryInterval() const;

 private:
  mutable std::mutex mu_;
  std::set<std::string, std::less<>> throttled_;                            // guarded by mu_
  std::set<std::string, std::less<>> durable_;                              // guarded by mu_
  std::chrono::nanoseconds retry_interval_ = kDefaultDurableRetryInterval;  // guarded by mu_
};

// The process-wide sets: empty, with the 60 s retry interval, at start.
EventTypes& Registered();

// Seams of the reporter; every empty member takes the process default.
struct ReportOptions {
  // Drives the retry task's ticker. Default: runtime::SystemClock().
  runtime::Clock* clock = nullptr;
  // The type sets. Default: Registered().
  const EventTypes* types = nullptr;
  // Called by the retry task after each retry round with the number of events still pending.
  std::function<void(size_t pending)> after_retry_round;
};

// Sends `event` with `client`. Logs "created event <uuid>/<start> (<type>)" at INFO and
// returns true when the API accepted it (any answer without an error), else logs "error sending
// event to API: <error>" at WARN and returns false.
bool SendEventToAPI(EventClient& client, const records::Event& event);

// The reporter. Runs until `events` or `ticks` is closed, sending each event by its type's rules
// (a tick carries the time that throttling measures against); then stops its retry task, waits
// for it to end, closes `done` when given, and returns. A retry task is started only when a
// durable type is registered at entry; a durable event without one raises base::TaskFault
// kRegisteredAfterStart.
void ReportEvents(EventClient& client, EventChan& events, runtime::polytick::TickChan& ticks,
                  std::chrono::nanoseconds resend_period, runtime::Signal* done = nullptr,
                  const ReportOptions& options = {});

// The durable retry task: sends each event taken from `durable` at once and keeps the latest
// unaccepted one per type, retrying the kept ones every `retry_interval` (measured by `clock`)
// until accepted. When `durable` is closed it drops what is pending, closes `stopped` and
// returns.
void ScheduleEventDurable(EventClient& client, EventChan& durable,
                          std::chrono::nanoseconds retry_interval, runtime::Signal& stopped,
                          const ReportOptions& options = {});

// The agent's event task body: holds the check-in handle "sendEvents" (exited when the body
// ends), registers the connectivity event as throttled and durable with the 30 s retry
// interval, subscribes to `ticker` as "sendEvents" and reports the events of `events` through
// the API client's events service until one of them closes, then unsubscribes.
void RunEventTask(api::Client& client, EventChan& events, runtime::polytick::Ticker& ticker);
// The same with any EventClient (tests).
void RunEventTask(EventClient& client, EventChan& events, runtime::polytick::Ticker& ticker);

}  // namespace hv::agent::events
