#pragma once

// A clock for retry tests: sleeping passes at once and moves the time on by the amount slept,
// so a retry loop runs through its whole schedule without waiting. Safe for concurrent use.

#include <atomic>
#include <chrono>

#include "runtime/clock.h"

namespace hv::amz::testing {

class JumpClock : public runtime::Clock {
 public:
  // 2023-11-14T22:13:20Z unless given.
  JumpClock() = default;
  explicit JumpClock(TimePoint start) : now_(start.time_since_epoch().count()) {}

  TimePoint Now() const override { return TimePoint(TimePoint::duration(now_.load())); }
  void SleepFor(std::chrono::nanoseconds d) override {
    if (d.count() > 0) Advance(d);
  }
  bool WaitFor(const runtime::Signal&, std::chrono::nanoseconds d) override {
    SleepFor(d);
    return false;
  }
  void Advance(std::chrono::nanoseconds d) {
    now_ += std::chrono::duration_cast<TimePoint::duration>(d).count();
  }

 private:
  std::atomic<TimePoint::rep> now_{
      std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(1700000000)).count()};
};

}  // namespace hv::amz::testing
