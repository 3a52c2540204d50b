#pragma once

// Where tasks wait: the time spent blocked in channels, Select, signals and channel locks,
// summed by call stack, for the "block" runtime profile.
//
//   SetBlockProfileRate(10);                  // one sample per 10 ns blocked, on average
//   std::vector<BlockedStack> s = BlockedStacks();
//
// While the rate is 0 (the start) nothing is recorded, and a wait costs one relaxed load.
// A wait of at least the rate is always recorded; a shorter one of d nanoseconds with
// probability d/rate, then counted as rate/d waits, so the totals stay unbiased.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace hv::runtime {

// Sets the mean nanoseconds blocked per sample; 0 (or less) stops recording.
void SetBlockProfileRate(int64_t nanos);
int64_t BlockProfileRate();

struct BlockedStack {
  std::vector<uintptr_t> stack;  // return addresses, innermost first
  double waits = 0;
  double nanos = 0;
};
// Everything recorded since the process started, one entry per call stack.
std::vector<BlockedStack> BlockedStacks();

namespace internal {

extern std::atomic<int64_t> block_rate;

int64_t MonotonicNanos();
// Records a wait that began at `start` (MonotonicNanos) and ends now; the stack is the
// caller's.
[[gnu::noinline]] void NoteBlocked(int64_t start);

// Times one wait from its construction to Done or destruction, when the rate is set.
class BlockedSpan {
 public:
  BlockedSpan() : start_(block_rate.load(std::memory_order_relaxed) > 0 ? MonotonicNanos() : 0) {}
  ~BlockedSpan() { Done(); }
  BlockedSpan(const BlockedSpan&) = delete;
  BlockedSpan& operator=(const BlockedSpan&) = delete;
  void Done() {
    if (start_ != 0) [[unlikely]] {
      NoteBlocked(start_);
      start_ = 0;
    }
  }

 private:
  int64_t start_;
};

// Locks `mu`; the time spent waiting for it, when it is held elsewhere, counts as blocked.
inline std::unique_lock<std::mutex> LockNotingWait(std::mutex& mu) {
  std::unique_lock<std::mutex> l(mu, std::try_to_lock);
  if (!l.owns_lock()) [[unlikely]] {
    BlockedSpan span;
    l.lock();
  }
  return l;
}

}  // namespace internal
}  // namespace hv::runtime
