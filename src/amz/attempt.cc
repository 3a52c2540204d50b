/*
 * Paces retries of one operation: an Attempt keeps the start of the latest try and the strategy's
 * end, sleeping between starts when needed.
 */
#include "amz/attempt.h"

namespace hv::amz {

Attempt AttemptStrategy::Start(runtime::Clock& clock) const { return Attempt(*this, clock); }

Attempt::Attempt(const AttemptStrategy& s, runtime::Clock& clock)
    : strategy_(s), clock_(&clock), last_(clock.Now()), end_(last_ + s.Total) {}

std::chrono::nanoseconds Attempt::WaitBeforeNext(runtime::Clock::TimePoint now) const {
  // Delay minus the time since the last start, clamped at zero. A 2 s attempt with a 200 ms Delay
  // gives no wait.
  auto wait = strategy_.Delay - std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_);
  return wait.count() < 0 ? std::chrono::nanoseconds(0) : wait;
}

bool Attempt::Next() {
  runtime::Clock::TimePoint now = clock_->Now();
  std::chrono::nanoseconds wait = WaitBeforeNext(now);
  // After Min attempts, another is granted only if it would start strictly before end_; force_
  // grants it regardless.
  if (!force_ && !(now + wait < end_) && count_ >= strategy_.Min) return false;
  force_ = false;
  // The first attempt never sleeps.
  if (wait.count() > 0 && count_ > 0) {
    clock_->SleepFor(wait);
    now = clock_->Now();
  }
  ++count_;
  last_ = now;
  return true;
}

bool Attempt::HasNext() {
  if (force_ || count_ < strategy_.Min) return true;
  runtime::Clock::TimePoint now = clock_->Now();
  if (now + WaitBeforeNext(now) < end_) {
    force_ = true;
    return true;
  }
  return false;
}

}  // namespace hv::amz
