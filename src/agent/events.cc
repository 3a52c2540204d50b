/*
 * Delivers agent events to the API according to their type. ReportEvents reads the events queue
 * and the tick queue and passes each item to a Reporter. The Reporter holds the latest event of
 * each throttled type until a tick, hands durable events over a one-slot channel to the
 * ScheduleEventDurable task, and sends every other event at once through SendEventToAPI. The retry
 * task keeps the latest refused event per type and retries them on its own ticker. Shutdown runs
 * in a fixed order: closing the durable channel ends the retry task, which stops its ticker before
 * closing the stopped signal that the reporter waits on before joining it.
 */
#include "agent/events.h"

#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "agent/task_state.h"
#include "base/error.h"
#include "log/log.h"
#include "runtime/select.h"
#include "runtime/task.h"
#include "stats/stats.h"

namespace hv::agent::events {

using std::chrono::nanoseconds;
using TimePoint = runtime::polytick::TickTime;

// ---- Type sets

void EventTypes::AddThrottled(std::string_view type) {
  std::lock_guard<std::mutex> l(mu_);
  throttled_.emplace(type);
}

void EventTypes::AddDurable(std::string_view type) {
  std::lock_guard<std::mutex> l(mu_);
  durable_.emplace(type);
}

bool EventTypes::IsThrottled(std::string_view type) const {
  std::lock_guard<std::mutex> l(mu_);
  return throttled_.find(type) != throttled_.end();
}

bool EventTypes::IsDurable(std::string_view type) const {
  std::lock_guard<std::mutex> l(mu_);
  return durable_.find(type) != durable_.end();
}

bool EventTypes::HasDurable() const {
  std::lock_guard<std::mutex> l(mu_);
  return !durable_.empty();
}

void EventTypes::SetDurableRetryInterval(nanoseconds interval) {
  std::lock_guard<std::mutex> l(mu_);
  retry_interval_ = interval;
}

nanoseconds EventTypes::DurableRetryInterval() const {
  std::lock_guard<std::mutex> l(mu_);
  return retry_interval_;
}

EventTypes& Registered() {
  static EventTypes* types = new EventTypes();  // never destroyed: tasks may outlive main
  return *types;
}

// ---- Sending

bool SendEventToAPI(EventClient& client, const records::Event& event) {
  // Any result without an error counts as accepted, and each call adds one counter sample labelled
  // ok or error before anything is logged.
  api::ApiResult r = client.Create(event);
  stats::Default()
      .GetCounter("hv_aggregator_events_total", "Events sent to the API, by result.",
                  {{"result", r.error ? "error" : "ok"}})
      .Add();
  if (r.error) {
    log::Warnln("error sending event to API:", r.error);
    return false;
  }
  log::Printf("created event %s/%d (%s)", event.UUID, event.Start, event.Type);
  return true;
}

namespace {

runtime::Clock& ClockOf(const ReportOptions& options) {
  return options.clock != nullptr ? *options.clock : runtime::SystemClock();
}

const EventTypes& TypesOf(const ReportOptions& options) {
  // A null pointer falls back to the process-wide set, so a caller can pass its own set without
  // touching the registered one.
  return options.types != nullptr ? *options.types : Registered();
}

// Runs `fn` when the scope ends, however it ends; a fault raised by `fn` itself is dropped so
// that it never meets another one in flight.
template <typename F>
class AtExit {
 public:
  explicit AtExit(F fn) : fn_(std::move(fn)) {}
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;
  // Destructors are noexcept by default, so a throw escaping this body would call std::terminate.
  ~AtExit() {
    try {
      fn_();
    } catch (...) {
    }
  }

 private:
  F fn_;
};

// One run of the reporter: the throttle table and the hand-off to the retry task.
class Reporter {
 public:
  Reporter(EventClient& client, nanoseconds resend_period, const ReportOptions& options)
      : client_(client),
        resend_period_(resend_period),
        options_(options),
        types_(TypesOf(options)) {}
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Starts the retry task when a durable type is registered.
  void StartRetryTask() {
    // HasDurable is read only here. A type made durable later gets no retry task, and
    // HandToRetryTask then raises the task fault.
    if (!types_.HasDurable()) return;
    // With capacity 1, one event can wait in the channel while the retry task is inside Create,
    // and a further Send blocks.
    durable_ = std::make_unique<EventChan>(1);
    const nanoseconds interval = types_.DurableRetryInterval();
    // The lambda captures this, so StopRetryTask must run before the Reporter is destroyed; the
    // AtExit in ReportEvents makes sure of that.
    retry_task_ = runtime::StartTask("eventDurable", [this, interval] {
      ScheduleEventDurable(client_, *durable_, interval, stopped_, options_);
    });
  }

  // Closes the durable queue and waits for the retry task to end.
  void StopRetryTask() {
    if (!durable_) return;
    // Closing the channel is what makes the retry task's receive yield nullopt and leave its loop;
    // waiting first would never return. The join then reaps the finished thread.
    durable_->Close();
    stopped_.Wait();
    retry_task_.join();
  }

  void OnEvent(records::Event event) {
    // Throttled is tested before durable, so a type in both sets is held here and reaches the
    // retry task only at a tick.
    if (types_.IsThrottled(event.Type)) {
      auto it = throttle_.find(event.Type);
      if (it == throttle_.end()) it = throttle_.emplace(event.Type, Throttled{}).first;
      it->second.pending = std::move(event);  // an unsent pending event is replaced
    } else if (types_.IsDurable(event.Type)) {
      HandToRetryTask(std::move(event));
    } else {
      SendEventToAPI(client_, event);
    }
  }

  void OnTick(TimePoint t) {
    for (auto& [type, record] : throttle_) {
      if (!record.pending) continue;
      // The comparison is strict. With a 1 h period and last_sent at t0+1s, a tick at t0+31m2s
      // gives 31m1s, so the held event is dropped. A tick at t0+62m2s gives 61m1s, so it is sent.
      if (t - record.last_sent > resend_period_) {
        if (types_.IsDurable(type)) {
          HandToRetryTask(std::move(*record.pending));
        } else {
          SendEventToAPI(client_, *record.pending);
        }
        record.last_sent = t;
      }
      // The reset runs whether or not the event went out, so an event held within the period is
      // discarded rather than sent late. It also clears the moved-from value left by the durable
      // branch.
      record.pending.reset();
    }
  }

 private:
  struct Throttled {
    std::optional<records::Event> pending;  // the latest event not yet sent
    TimePoint last_sent{};                  // the zero time until the first send
  };

  // Waits while the retry task is busy.
  void HandToRetryTask(records::Event event) {
    // durable_ is null when no durable type was registered at StartRetryTask. The throw unwinds
    // out of ReportEvents, and its AtExit still stops the retry task and closes done.
    if (!durable_) throw base::TaskFault(std::string(kRegisteredAfterStart));
    durable_->Send(std::move(event));
  }

  EventClient& client_;
  const nanoseconds resend_period_;
  const ReportOptions& options_;
  const EventTypes& types_;
  std::map<std::string, Throttled, std::less<>> throttle_;

  std::unique_ptr<EventChan> durable_;  // present while a retry task runs
  runtime::Signal stopped_;             // closed by the retry task when it ends
  std::thread retry_task_;
};

}  // namespace

void ReportEvents(EventClient& client, EventChan& events, runtime::polytick::TickChan& ticks,
                  nanoseconds resend_period, runtime::Signal* done, const ReportOptions& options) {
  Reporter reporter(client, resend_period, options);
  // reporter is declared before finish, so finish runs first while the reporter still exists, both
  // on normal return and when OnEvent throws.
  AtExit finish([&] {
    reporter.StopRetryTask();
    if (done != nullptr) done->Close();
  });
  reporter.StartRetryTask();

  bool open = true;
  // Closing either queue ends the loop, and events still held for throttling are never sent.
  while (open) {
    runtime::Select(runtime::RecvCase(events,
                                      [&](std::optional<records::Event> e) {
                                        if (!e) {
                                          open = false;
                                          return;
                                        }
                                        reporter.OnEvent(std::move(*e));
                                      }),
                    runtime::RecvCase(ticks, [&](std::optional<TimePoint> t) {
                      if (!t) {
                        open = false;
                        return;
                      }
                      reporter.OnTick(*t);
                    }));
  }
}

void ScheduleEventDurable(EventClient& client, EventChan& durable, nanoseconds retry_interval,
                          runtime::Signal& stopped, const ReportOptions& options) {
  // An unaligned ticker: the first retry round comes one interval after the start.
  std::unique_ptr<runtime::polytick::Ticker> ticker =
      runtime::polytick::New(retry_interval, nanoseconds(-1), ClockOf(options));
  std::shared_ptr<runtime::polytick::Subscriber> sub = ticker->Subscribe("eventDurable");
  std::map<std::string, records::Event, std::less<>> pending;  // type -> latest unaccepted

  bool open = true;
  while (open) {
    runtime::Select(runtime::RecvCase(durable,
                                      [&](std::optional<records::Event> e) {
                                        if (!e) {
                                          open = false;
                                          return;
                                        }
                                        if (!SendEventToAPI(client, *e)) {
                                          // The type is copied out before the move because the two
                                          // arguments of insert_or_assign may be evaluated in
                                          // either order.
                                          std::string type = e->Type;
                                          pending.insert_or_assign(std::move(type), std::move(*e));
                                        }
                                      }),
                    runtime::RecvCase(sub->C(), [&](std::optional<TimePoint> t) {
                      if (!t) return;  // only after Stop, which comes below
                      // erase returns the next iterator, which keeps the loop valid while accepted
                      // events are removed; refused ones stay for the next round.
                      for (auto it = pending.begin(); it != pending.end();) {
                        if (SendEventToAPI(client, it->second)) {
                          it = pending.erase(it);
                        } else {
                          ++it;
                        }
                      }
                      if (options.after_retry_round) options.after_retry_round(pending.size());
                    }));
  }
  // The ticker is unsubscribed, stopped and destroyed before stopped is closed, so a reporter
  // waiting on stopped finds no ticker still running. Anything left in pending is dropped.
  sub->Unsubscribe();
  ticker->Stop();
  ticker.reset();  // the timer task has ended
  stopped.Close();
}

void RunEventTask(EventClient& client, EventChan& events, runtime::polytick::Ticker& ticker) {
  std::shared_ptr<checkin::State> state = checkin::Start(std::string(kEventTaskName));
  // Declared before leave, so Exit runs after the unsubscribe, whether the body returns or faults.
  AtExit exit_state([&] { state->Exit(); });

  EventTypes& types = Registered();
  // These registrations must happen before ReportEvents, because it decides on entry whether to
  // start a retry task and with which interval.
  types.AddThrottled(kConnectivityEvent);
  types.SetDurableRetryInterval(kAgentDurableRetryInterval);
  types.AddDurable(kConnectivityEvent);

  std::shared_ptr<runtime::polytick::Subscriber> sub = ticker.Subscribe(kEventTaskName);
  AtExit leave([&] { sub->Unsubscribe(); });
  ReportEvents(client, events, sub->C(), kEventResendPeriod);
}

void RunEventTask(api::Client& client, EventChan& events, runtime::polytick::Ticker& ticker) {
  // The adapter lives for the whole call, which covers every Create made through it.
  ApiEventClient events_service(client);
  RunEventTask(events_service, events, ticker);
}

}  // namespace hv::agent::events
