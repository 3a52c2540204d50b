#pragma once

// Pacing of retried operations: an AttemptStrategy grants at least `Min` attempts, starts
// them at least `Delay` apart (start to start), and grants more while the next one would begin
// before `Total` has passed since the first.
//
//   for (Attempt a = strategy.Start(clock); a.Next();) { ... if (done) break; }

#include <chrono>
#include <cstdint>

#include "runtime/clock.h"

namespace hv::amz {

class Attempt;

struct AttemptStrategy {
  std::chrono::nanoseconds Total{0};
  std::chrono::nanoseconds Delay{0};
  int Min = 0;

  // REQUIRES: `clock` outlives the attempt.
  Attempt Start(runtime::Clock& clock) const;
};

// Belongs to one operation in one task.
class Attempt {
 public:
  // Waits until the next attempt may start and returns true, or returns false when the
  // strategy is exhausted. The first call returns true at once.
  bool Next();
  // Whether Next would grant another attempt; a true answer is kept by the next Next.
  bool HasNext();

  int count() const { return count_; }

 private:
  friend struct AttemptStrategy;
  Attempt(const AttemptStrategy& s, runtime::Clock& clock);
  std::chrono::nanoseconds WaitBeforeNext(runtime::Clock::TimePoint now) const;

  AttemptStrategy strategy_;
  runtime::Clock* clock_;
  runtime::Clock::TimePoint last_;  // start of the latest attempt
  runtime::Clock::TimePoint end_;   // start of the strategy + Total
  bool force_ = true;               // the next Next is granted unconditionally
  int count_ = 0;                   // attempts granted so far
};

}  // namespace hv::amz
