#pragma once

// The robust runner: runs a task body again after each task fault, until the fault rate stays
// above a limit for longer than a grace period; then it ends the process with exit status 2.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace hv::runtime {

class Clock;

struct RunOptions {
  // Highest tolerated fault rate, in faults per second. Exactly 0 means 1.
  double rate_limit = 1;
  // How long the rate may stay above rate_limit before the runner gives up; also the age of
  // the moving average of the rate, in seconds. Exactly 0 means 1 s.
  std::chrono::nanoseconds timeout = std::chrono::seconds(1);
  // Report each fault with a stack trace on standard error.
  bool print_stack = false;
  // Pause before each restart; 0 or less means none.
  std::chrono::nanoseconds retry_delay{0};
};

// Seams of the runner; every empty member takes the process default.
struct RunHooks {
  // Time source for the fault rate and the retry delay. Default: SystemClock().
  Clock* clock = nullptr;
  // Receives each fault report ("[robustly] <fault>\n<stack>\n"). Default: a plain line writer
  // on standard error (date and time prefix, no level tag, not subject to the log level).
  std::function<void(const std::string& report)> report;
  // Called with the give-up message. Default: write it with a stack trace to standard error
  // and end the process with exit status 2. If a hook returns, Run throws
  // base::TaskFault(message) to its caller.
  std::function<void(const std::string& message)> give_up;
};

// Runs body in the calling task until it returns normally and returns the number of faults it
// survived. A fault is any exception escaping body (base::TaskFault, other std::exception, or
// anything else). Never returns when the fault rate stays above options.rate_limit for longer
// than options.timeout. Several runs may share one RunOptions value.
int Run(const std::function<void()>& body, std::optional<RunOptions> options = std::nullopt);
int Run(const std::function<void()>& body, std::optional<RunOptions> options,
        const RunHooks& hooks);

// "giving up after <n> errors at <rate>/sec since <time>" with the local-time form of since.
std::string GiveUpMessage(int faults, double rate, std::chrono::system_clock::time_point since);

// The local date, time with fractional seconds (trailing zeros dropped), numeric zone offset
// and zone abbreviation, e.g. "2016-05-19 12:35:22.5 +0200 CEST".
std::string FormatLocalTime(std::chrono::system_clock::time_point t);

}  // namespace hv::runtime
