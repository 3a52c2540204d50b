/*
 * Runs a body again after each exception until it returns, and gives back the number of faults it
 * caught. Each fault adds one over the seconds since the previous fault to a moving average of the
 * fault rate, whose age is the timeout. Once that rate has stayed above the limit for a full
 * timeout, the loop gives up. It then either calls the give_up hook and throws TaskFault, or
 * writes a panic with the stack and ends the process. Fault reports are printed only when
 * print_stack is set.
 */
#include "runtime/robustly.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <typeinfo>

#include "base/error.h"
#include "base/stacktrace.h"
#include "base/text.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "runtime/ewma.h"

namespace hv::runtime {

namespace {

using std::chrono::duration;
using std::chrono::nanoseconds;
using TimePoint = std::chrono::system_clock::time_point;

// A zero rate_limit or zero timeout means the default: 1 fault per second, or a 1 s window.
RunOptions Resolve(std::optional<RunOptions> given) {
  RunOptions o = given.value_or(RunOptions{});
  if (o.rate_limit == 0) o.rate_limit = 1;
  if (o.timeout == nanoseconds::zero()) o.timeout = std::chrono::seconds(1);
  return o;
}

// The text form of the exception being handled. REQUIRES: called inside a catch block.
std::string CurrentFaultText() {
  // Rethrowing lets the handlers match the exception's type. A type not derived from
  // std::exception is named by its demangled type, or by the raw name if demangling fails.
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "unknown fault";
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return std::string("unknown fault of type ") +
           (status == 0 && name ? name.get() : type->name());
  }
}

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  // write may take only part of the text, so the loop resumes where it stopped. EINTR retries; any
  // other error or a zero write drops the rest silently.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void ReportOnStderr(const std::string& report) {
  // One plain writer for every run, so reports of concurrent tasks never interleave.
  static log::LineWriter* writer = new log::LineWriter(STDERR_FILENO);
  writer->Print(report);
}

[[noreturn]] void EndProcess(const std::string& message) {
  // _Exit skips the stdio flush, so buffered output is flushed here first.
  std::fflush(nullptr);
  WriteAll(STDERR_FILENO, "panic: " + message + "\n\n" + base::CurrentStack() + "\n");
  // Other tasks are still running: leave without running exit handlers under them.
  std::_Exit(2);
}

}  // namespace

std::string FormatLocalTime(TimePoint t) {
  auto since_epoch = t.time_since_epoch();
  auto secs = std::chrono::floor<std::chrono::seconds>(since_epoch);
  // floor keeps the fraction non-negative even before the epoch. For 12.250 s, frac is 250000000,
  // and trailing zeros are trimmed below to give ".25".
  long long frac = std::chrono::duration_cast<nanoseconds>(since_epoch - secs).count();
  std::time_t tt = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  char head[64];
  std::strftime(head, sizeof head, "%Y-%m-%d %H:%M:%S", &tm);
  std::string out = head;
  if (frac != 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, ".%09lld", frac);
    std::string f = digits;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  char zone[64];
  std::strftime(zone, sizeof zone, " %z %Z", &tm);
  out += zone;
  return out;
}

std::string GiveUpMessage(int faults, double rate, TimePoint since) {
  return base::Sprintf("giving up after %d errors at %.2f/sec since %s", faults, rate,
                       FormatLocalTime(since));
}

int Run(const std::function<void()>& body, std::optional<RunOptions> options) {
  return Run(body, std::move(options), RunHooks{});
}

int Run(const std::function<void()>& body, std::optional<RunOptions> options,
        const RunHooks& hooks) {
  const RunOptions opts = Resolve(std::move(options));
  Clock& clock = hooks.clock != nullptr ? *hooks.clock : SystemClock();
  const double age = duration<double>(opts.timeout).count();
  std::unique_ptr<MovingAverage> average = NewMovingAverage(age);

  int faults = 0;
  TimePoint last = clock.Now();
  TimePoint since{};
  bool below_limit = true;
  bool within_grace = true;

  for (;;) {
    std::string fault;
    std::string stack;
    try {
      body();
      return faults;
    } catch (abi::__forced_unwind&) {
      throw;  // thread cancellation must finish unwinding
    } catch (...) {
      fault = CurrentFaultText();
      if (opts.print_stack) stack = base::CurrentStack();
    }

    ++faults;
    const TimePoint now = clock.Now();
    // If dt <= 0 (two faults on one clock reading, or a clock set back), the average and the limit
    // state stay as they were. For faults 0.1 s apart, 10 is added.
    const double dt = duration<double>(now - last).count();
    if (dt > 0) {
      average->Add(1 / dt);
      const double rate = average->Value();
      if (rate > opts.rate_limit) {
        // since marks the first fault of the current stretch above the limit. With a 1 s timeout,
        // giving up comes only at a fault at least 1 s after that.
        if (below_limit) since = now;
        within_grace = now < since + opts.timeout;
        below_limit = false;
      } else {
        below_limit = true;
      }
    }
    last = now;

    if (!below_limit && !within_grace) {
      const std::string message = GiveUpMessage(faults, average->Value(), since);
      // With a give_up hook, the caller gets an exception instead of the process ending.
      if (hooks.give_up) {
        hooks.give_up(message);
        throw base::TaskFault(message);
      }
      EndProcess(message);
    }

    if (opts.print_stack) {
      const std::string report = base::Sprintf("[robustly] %v\n%s\n", fault, stack);
      if (hooks.report) {
        hooks.report(report);
      } else {
        ReportOnStderr(report);
      }
    }
    if (opts.retry_delay > nanoseconds::zero()) clock.SleepFor(opts.retry_delay);
  }
}

}  // namespace hv::runtime
