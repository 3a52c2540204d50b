/*
 * Runs the agent's reaction to a stop signal. HandleSignal starts the event sending and the
 * optional shutdown routine as detached tasks, then loops on Select over their completion signals
 * and the time left until both finish or the deadline passes. The tasks and the loop share one
 * Shared block through shared_ptr, so a task still running after the limit writes to live memory.
 * HandleStandardSignals ties this to process signals and ends with _exit(0).
 */
#include "agent/termination.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <utility>

#include "base/text.h"
#include "log/log.h"
#include "runtime/select.h"
#include "runtime/signal.h"
#include "runtime/signals.h"
#include "runtime/task.h"

namespace hv::agent {

void CleanupState::Set(std::string text) {
  SetDescribed([t = std::move(text)] { return t; });
}

void CleanupState::SetDescribed(std::function<std::string()> describe) {
  std::lock_guard<std::mutex> l(mu_);
  describe_ = std::move(describe);
}

std::string CleanupState::Text() const {
  std::function<std::string()> describe;
  {
    std::lock_guard<std::mutex> l(mu_);
    // The function is copied under the lock and called outside it, so a slow or faulting describe
    // never holds mu_ while the routine calls Set.
    describe = describe_;
  }
  if (!describe) return "<nil>";
  try {
    return describe();
  } catch (...) {
    return "panic";
  }
}

namespace {

// What the two tasks share with the waiting handler; kept alive by whoever ends last.
struct Shared {
  runtime::Signal event_sent;
  runtime::Signal extra_done;
  bool faulted = false;  // written before extra_done is closed, read after
  bool clean = false;    // likewise
};

}  // namespace

SignalOutcome HandleSignal(int sig, const ShutdownEventSender& send_event,
                           const std::string& program, const ExtraHandler& extra,
                           std::shared_ptr<CleanupState> state, std::chrono::nanoseconds limit) {
  // The deadline is fixed once, and each turn waits only for what is left, so several wake-ups
  // together never exceed limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto shared = std::make_shared<Shared>();
  SignalOutcome out{"[event:timeout]", ""};

  // The tasks capture shared, send_event, extra and state by value, so nothing in this frame is
  // touched after HandleSignal returns at the limit.
  runtime::StartTask("shutdownEvent", [shared, send_event,
                                       message = ShutdownMessage(program, sig)] {
    try {
      if (send_event) send_event(message);
    } catch (...) {
      // A fault while sending counts as done; the event is simply not sent.
    }
    shared->event_sent.Close();
  }).detach();

  bool extra_pending = false;
  if (extra) {
    extra_pending = true;
    runtime::StartTask("shutdownExtra", [shared, extra, sig, state] {
      try {
        shared->clean = extra(sig, *state);
      } catch (...) {
        shared->faulted = true;
      }
      shared->extra_done.Close();
    }).detach();
  }

  bool event_pending = true;
  while (event_pending || extra_pending) {
    // Wake at whichever comes first: the extra handler, the event, or the time limit.
    const auto left = deadline - std::chrono::steady_clock::now();
    bool timed_out = left <= std::chrono::nanoseconds::zero();
    if (!timed_out) {
      auto on_timeout = [&] { timed_out = true; };
      if (event_pending && extra_pending) {
        runtime::Select(runtime::RecvCase(shared->event_sent),
                        runtime::RecvCase(shared->extra_done), runtime::Timeout(left, on_timeout));
      } else if (event_pending) {
        runtime::Select(runtime::RecvCase(shared->event_sent), runtime::Timeout(left, on_timeout));
      } else {
        runtime::Select(runtime::RecvCase(shared->extra_done), runtime::Timeout(left, on_timeout));
      }
    }
    // Both Closed checks run after every wake-up, not only for the case that fired, so two tasks
    // that finish together are both recorded in one turn.
    if (extra_pending && shared->extra_done.Closed()) {
      extra_pending = false;
      out.extra_status = shared->faulted ? "[extra:panic]"
                         : shared->clean ? "[extra:clean]"
                                         : "[extra:dirty]";
    }
    if (event_pending && shared->event_sent.Closed()) {
      event_pending = false;
      out.event_status = "[event:sent]";
    }
    // A pending event keeps "[event:timeout]". A pending routine is named by its state text, for
    // example "[extra:timeout:senderExited]" or "[extra:timeout:<nil>]".
    if (timed_out && (event_pending || extra_pending)) {
      if (extra_pending) out.extra_status = "[extra:timeout:" + state->Text() + "]";
      break;
    }
  }
  return out;
}

std::string ShutdownMessage(const std::string& program, int sig) {
  return base::Sprintf("%s stopped: signal received (%s)", program, runtime::SignalText(sig));
}

std::string SummaryLine(const std::string& program, const std::string& version, int sig,
                        const SignalOutcome& outcome) {
  std::string line =
      base::Sprintln(program, "version", version, "exiting on", runtime::SignalText(sig),
                     outcome.event_status, outcome.extra_status);
  // Sprintln's newline is removed. An empty extra status still leaves the space before it.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

void HandleStandardSignals(ShutdownEventSender send_event, std::string program, std::string version,
                           ExtraHandler extra) {
  auto state = std::make_shared<CleanupState>();
  runtime::HandleStandardSignals([&](int sig) {
    const SignalOutcome outcome = HandleSignal(sig, send_event, program, extra, state);
    log::Println(program, "version", version, "exiting on", runtime::SignalText(sig),
                 outcome.event_status, outcome.extra_status);
    // _exit skips destructors and atexit handlers, so every buffered stdio stream is flushed first
    // or the summary could be lost.
    std::fflush(nullptr);
    // The tasks that may still be running are not waited for.
    _exit(0);
  });
}

}  // namespace hv::agent
