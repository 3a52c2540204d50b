#include "agent/prof/heap.h"

#include <execinfo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "agent/prof/encode.h"

namespace hv::agent::prof::heap {

std::atomic<std::atomic<uint32_t>*> marks{nullptr};
constinit thread_local int64_t countdown = 0;

namespace {

constexpr int kFrames = 64;
// While sampling is off, a thread looks at the rate again after this many bytes, so threads
// follow a new rate within that much allocation (the thread that sets it at once).
constexpr int64_t kIdleRecheck = 64 << 10;

std::atomic<int64_t> sample_rate{0};
std::atomic<bool> hook_linked{false};

// Per thread: inside the recorder (its own allocations and frees are neither sampled nor
// looked up, and its lock is never taken twice); the rate the countdown was drawn for; the
// random state of the draws.
constinit thread_local bool in_recorder = false;
constinit thread_local int64_t drawn_for = 0;
constinit thread_local uint64_t random_state = 0;

// The bytes until the next sample: exponentially distributed with mean `rate`, so sampling
// points fall at random through the stream of allocated bytes.
int64_t Draw(int64_t rate) {
  if (random_state == 0) {
    random_state =
        reinterpret_cast<uintptr_t>(&random_state) ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        0x2545F4914F6CDD1Dull;
  }
  random_state ^= random_state << 13;
  random_state ^= random_state >> 7;
  random_state ^= random_state << 17;
  // A uniform number in (0, 1] from the top 53 bits.
  const double u = static_cast<double>((random_state >> 11) + 1) * 0x1.0p-53;
  const double bytes = -std::log(u) * static_cast<double>(rate);
  return bytes >= 1e15 ? int64_t{1} << 50 : static_cast<int64_t>(bytes);
}

// Totals of one allocating call stack, each sample weighted by the allocations it stands for.
struct StackTotals {
  double alloc_objects = 0;
  double alloc_bytes = 0;
  double freed_objects = 0;
  double freed_bytes = 0;
};

struct LiveSample {
  StackTotals* totals;
  double objects;
  double bytes;
};

struct Recorder {
  std::mutex mu;
  std::map<std::vector<uintptr_t>, StackTotals> stacks;  // guarded by mu; nodes never move
  std::unordered_map<void*, LiveSample> live;            // guarded by mu
};

Recorder& TheRecorder() {
  static auto* r = new Recorder();
  return *r;
}

void Record(void* p, size_t size, void* const* frames, int depth, int64_t rate) {
  // One sample stands for 1 / P(an allocation of this size is sampled) allocations.
  const double sampled = 1.0 - std::exp(-static_cast<double>(size) / static_cast<double>(rate));
  const double objects = sampled > 0 ? 1.0 / sampled : 1.0;
  std::vector<uintptr_t> stack;
  stack.reserve(depth);
  for (int i = 0; i < depth; ++i) stack.push_back(reinterpret_cast<uintptr_t>(frames[i]));

  Recorder& r = TheRecorder();
  std::lock_guard<std::mutex> lock(r.mu);
  StackTotals& t = r.stacks[std::move(stack)];
  t.alloc_objects += objects;
  t.alloc_bytes += objects * static_cast<double>(size);
  auto [it, added] = r.live.try_emplace(p, LiveSample{&t, objects, objects * size});
  if (!added) {
    // The earlier sample at this address was released without operator delete.
    it->second.totals->freed_objects += it->second.objects;
    it->second.totals->freed_bytes += it->second.bytes;
    it->second = LiveSample{&t, objects, objects * size};
  } else {
    marks.load(std::memory_order_relaxed)[MarkOf(p)].fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace

int64_t CountdownEnded(void* p, size_t size) {
  const int64_t rate = sample_rate.load(std::memory_order_relaxed);
  if (rate <= 0) return kIdleRecheck;
  if (in_recorder) return Draw(rate);
  if (drawn_for != rate) {
    // The countdown that ran out was not drawn for this rate: start a drawn one.
    drawn_for = rate;
    return Draw(rate);
  }
  in_recorder = true;
  void* frames[kFrames];
  const int depth = backtrace(frames, kFrames);
  // Frame 0 is this function, frame 1 the hook's operator new.
  if (depth > 2) Record(p, size, frames + 2, depth - 2, rate);
  in_recorder = false;
  return Draw(rate);
}

void Freed(void* p) {
  if (in_recorder) return;  // the recorder's own memory is never sampled
  in_recorder = true;
  Recorder& r = TheRecorder();
  {
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.live.find(p);
    if (it != r.live.end()) {
      it->second.totals->freed_objects += it->second.objects;
      it->second.totals->freed_bytes += it->second.bytes;
      marks.load(std::memory_order_relaxed)[MarkOf(p)].fetch_sub(1, std::memory_order_relaxed);
      r.live.erase(it);
    }
  }
  in_recorder = false;
}

void NoteHookLinked() { hook_linked.store(true); }

bool HookLinked() { return hook_linked.load(); }

void SetSampleRate(int64_t mean_bytes) {
  if (mean_bytes > 0 && marks.load() == nullptr) {
    static std::once_flag once;
    std::call_once(once, [] {
      in_recorder = true;
      // Never freed: frees of sampled memory may come at any time until the process ends.
      auto* m = new std::atomic<uint32_t>[size_t{1} << kMarkBits];
      for (size_t i = 0; i < (size_t{1} << kMarkBits); ++i) {
        m[i].store(0, std::memory_order_relaxed);
      }
      in_recorder = false;
      marks.store(m);
    });
  }
  sample_rate.store(mean_bytes < 0 ? 0 : mean_bytes);
  if (mean_bytes > 0) {
    drawn_for = mean_bytes;
    countdown = Draw(mean_bytes);
  }
}

base::Result<std::string> Snapshot() {
  std::vector<std::pair<std::vector<uintptr_t>, StackTotals>> copy;
  in_recorder = true;
  {
    Recorder& r = TheRecorder();
    std::lock_guard<std::mutex> lock(r.mu);
    copy.assign(r.stacks.begin(), r.stacks.end());
  }
  in_recorder = false;
  const int64_t rate = sample_rate.load();
  ProfileBuilder b({{"alloc_objects", "count"},
                    {"alloc_space", "bytes"},
                    {"inuse_objects", "count"},
                    {"inuse_space", "bytes"}},
                   {"space", "bytes"}, rate);
  b.SetTime(std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count(),
            0);
  auto whole = [](double v) { return static_cast<int64_t>(std::llround(v)); };
  for (const auto& [stack, t] : copy) {
    b.Add(stack, {whole(t.alloc_objects), whole(t.alloc_bytes),
                  whole(t.alloc_objects - t.freed_objects), whole(t.alloc_bytes - t.freed_bytes)});
  }
  return b.Gzipped();
}

}  // namespace hv::agent::prof::heap
