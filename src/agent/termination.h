#pragma once

// The agent's answer to a stop signal: it sends the shutdown event to the API and, at the same
// time, runs the program's own shutdown routine; it waits at most 5.5 s for both, writes one
// summary line with the outcome of each and ends the process with exit status 0.
//
//   hv-aggregator version 1.7.199 exiting on terminated [event:sent] [extra:clean]
//
// The shutdown routine records in a CleanupState what it is waiting for, so a routine that
// runs out of time is named in the summary ("[extra:timeout:senderExited]").

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace hv::agent {

// What a shutdown routine is doing right now: empty, a text, or a value described on demand.
// Written by the routine and read by the signal handling, each as a whole under a lock.
class CleanupState {
 public:
  void Set(std::string text);
  // `describe` is called only when the text form is asked for; a fault it raises reads as
  // "panic".
  void SetDescribed(std::function<std::string()> describe);
  // The text form; "<nil>" while empty.
  std::string Text() const;

 private:
  mutable std::mutex mu_;
  std::function<std::string()> describe_;  // guarded by mu_; empty: nothing recorded
};

// The shutdown routine: called once, in a task of its own, with the signal; returns true when
// its cleanup finished properly.
using ExtraHandler = std::function<bool(int sig, CleanupState& state)>;
// Sends the shutdown event with the given message; returns when done, whatever the outcome.
using ShutdownEventSender = std::function<void(const std::string& message)>;

inline constexpr std::chrono::nanoseconds kShutdownLimit{5'500'000'000};

struct SignalOutcome {
  std::string event_status;  // "[event:sent]" or "[event:timeout]"
  std::string extra_status;  // "", "[extra:clean]", "[extra:dirty]", "[extra:panic]",
                             // "[extra:timeout:<state>]"
};

// Handles one signal: starts the event sending and the extra handler (when given) in tasks of
// their own and waits for both, for at most `limit`. The tasks are not awaited past the limit;
// everything they use is kept alive by them.
SignalOutcome HandleSignal(int sig, const ShutdownEventSender& send_event,
                           const std::string& program, const ExtraHandler& extra,
                           std::shared_ptr<CleanupState> state,
                           std::chrono::nanoseconds limit = kShutdownLimit);

// "<program> stopped: signal received (<signal text>)"
std::string ShutdownMessage(const std::string& program, int sig);

// The summary line (without the newline): program, "version", version, "exiting on", the
// signal's text, the event status and the extra status, joined by single spaces.
std::string SummaryLine(const std::string& program, const std::string& version, int sig,
                        const SignalOutcome& outcome);

// Waits for the standard signals (runtime/signals.h); on the first one, HandleSignal, then logs
// the summary line at INFO and ends the process with exit status 0 without waiting for any
// task. Further signals meanwhile are dropped. Never returns.
[[noreturn]] void HandleStandardSignals(ShutdownEventSender send_event, std::string program,
                                        std::string version, ExtraHandler extra);

}  // namespace hv::agent
