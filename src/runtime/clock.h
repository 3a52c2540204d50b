#pragma once

// The wall clock and sleeping, behind an interface so that time-driven code is tested with a
// FakeClock that only moves when the test advances it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "runtime/select_waiter.h"
#include "runtime/signal.h"

namespace hv::runtime {

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;

  // The current wall-clock time.
  virtual TimePoint Now() const = 0;
  // Blocks for `d` (returns at once when d <= 0).
  virtual void SleepFor(std::chrono::nanoseconds d) = 0;
  // Blocks for `d` or until `stop` is closed; true when `stop` is closed.
  virtual bool WaitFor(const Signal& stop, std::chrono::nanoseconds d) = 0;
  // Sleeps until the wall clock reads `t` (returns at once when it already does).
  void SleepUntil(TimePoint t) {
    TimePoint now = Now();
    if (t > now) SleepFor(t - now);
  }
  // Blocks until `waiter` is woken or this clock reads `t`; true when woken first. A Select
  // Timeout measured on this clock waits here. This form maps `t` onto the steady clock, which
  // serves every clock that moves with real time.
  virtual bool WaitUntil(internal::Waiter& waiter, TimePoint t);
};

// The process's real clock.
Clock& SystemClock();

// `t` as seconds since the Unix epoch, with the fraction.
inline double UnixSeconds(Clock::TimePoint t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// A clock that stands still until Advance moves it. Safe for concurrent use.
class FakeClock : public Clock {
 public:
  // 2020-01-01T00:00:00Z unless given.
  explicit FakeClock(TimePoint start = TimePoint(std::chrono::seconds(1577836800)));

  TimePoint Now() const override;
  void SleepFor(std::chrono::nanoseconds d) override;
  bool WaitFor(const Signal& stop, std::chrono::nanoseconds d) override;
  // Counts as a sleeper until woken or the clock has been moved to `t`.
  bool WaitUntil(internal::Waiter& waiter, TimePoint t) override;

  // Moves the time forward by `d` and wakes every sleeper whose time has come.
  void Advance(std::chrono::nanoseconds d);
  // Sets the time (forward or back) and wakes every sleeper whose time has come.
  void Set(TimePoint t);

  // The number of threads blocked in SleepFor/WaitFor.
  size_t Sleepers() const;
  // Blocks until at least `n` threads are blocked in SleepFor/WaitFor, so a test can advance
  // the clock knowing that its task is asleep.
  void BlockUntilSleepers(size_t n) const;

 private:
  struct Sleeper {
    TimePoint wake;
    internal::Waiter* waiter;
  };
  // Returns true when `stop` closed first.
  bool Sleep(std::chrono::nanoseconds d, const Signal* stop);

  mutable std::mutex mu_;
  mutable std::condition_variable sleepers_changed_;  // guarded by mu_
  TimePoint now_;                                     // guarded by mu_
  std::vector<Sleeper*> sleepers_;                    // guarded by mu_
};

}  // namespace hv::runtime
