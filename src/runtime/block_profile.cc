/*
 * Samples how long threads block and totals the samples by call stack. NoteBlocked takes a start
 * time from MonotonicNanos and records the stack of its caller in a process-wide map under a
 * mutex. Waits shorter than the rate are kept at random and weighted up, so the totals stay
 * unbiased. SetBlockProfileRate switches recording on and off, and BlockedStacks returns a copy of
 * the totals.
 */
#include "runtime/block_profile.h"

#include <execinfo.h>
#include <time.h>

#include <map>

namespace hv::runtime {

namespace internal {

std::atomic<int64_t> block_rate{0};

int64_t MonotonicNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // For example, 2 seconds and 5 nanoseconds gives 2000000005.
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace internal

namespace {

struct Totals {
  double waits = 0;
  double nanos = 0;
};

struct BlockRecorder {
  std::mutex mu;
  std::map<std::vector<uintptr_t>, Totals> stacks;  // guarded by mu
};

BlockRecorder& Recorder() {
  // Allocated and never deleted, so the recorder outlives static destructors and can still be used
  // while the process exits.
  static auto* r = new BlockRecorder();
  return *r;
}

// A uniform number in [0, 1) from a per-thread generator.
double Uniform() {
  thread_local uint64_t state = 0;
  if (state == 0) {
    state = reinterpret_cast<uintptr_t>(&state) ^
            static_cast<uint64_t>(internal::MonotonicNanos()) ^ 0x9E3779B97F4A7C15ull;
  }
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  // The top 53 bits scaled by 2^-53 give a value in [0, 1).
  return static_cast<double>(state >> 11) * 0x1.0p-53;
}

}  // namespace

// A zero or negative value stores 0, which makes NoteBlocked return at once.
void SetBlockProfileRate(int64_t nanos) { internal::block_rate.store(nanos > 0 ? nanos : 0); }

int64_t BlockProfileRate() { return internal::block_rate.load(); }

std::vector<BlockedStack> BlockedStacks() {
  std::vector<BlockedStack> out;
  BlockRecorder& r = Recorder();
  std::lock_guard<std::mutex> lock(r.mu);
  out.reserve(r.stacks.size());
  for (const auto& [stack, t] : r.stacks) out.push_back(BlockedStack{stack, t.waits, t.nanos});
  return out;
}

namespace internal {

void NoteBlocked(int64_t start) {
  const int64_t rate = block_rate.load(std::memory_order_relaxed);
  if (rate <= 0) return;
  const int64_t blocked = MonotonicNanos() - start;
  if (blocked <= 0) return;
  double weight = 1;
  if (blocked < rate) {
    // A wait shorter than rate is kept with probability blocked/rate and counted rate/blocked
    // times. With rate 1000 and blocked 250, one wait in four is kept, as 4 waits and 1000 nanos,
    // matching the expected totals.
    if (Uniform() * static_cast<double>(rate) >= static_cast<double>(blocked)) return;
    weight = static_cast<double>(rate) / static_cast<double>(blocked);
  }
  constexpr int kFrames = 64;
  void* frames[kFrames];
  const int depth = backtrace(frames, kFrames);
  // Frame 0 is this function.
  std::vector<uintptr_t> stack;
  // At most 63 caller frames are kept.
  for (int i = 1; i < depth; ++i) stack.push_back(reinterpret_cast<uintptr_t>(frames[i]));
  BlockRecorder& r = Recorder();
  std::lock_guard<std::mutex> lock(r.mu);
  Totals& t = r.stacks[std::move(stack)];
  t.waits += weight;
  t.nanos += weight * static_cast<double>(blocked);
}

}  // namespace internal
}  // namespace hv::runtime
