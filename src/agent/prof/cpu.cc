// Processor sampling of the whole process. While a capture runs, the kernel's profiling timer
// (ITIMER_PROF, counting the processor time of every thread) sends SIGPROF to the thread that
// was running when each period ran out; the handler writes that thread's call stack into a
// preallocated slot. A collector thread folds the filled slots into counts by stack, so a long
// interval needs no more memory than the distinct stacks it saw.

#include <execinfo.h>
#include <signal.h>
#include <sys/time.h>
#include <ucontext.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent/prof/encode.h"
#include "agent/prof/snapshots.h"
#include "base/errno_text.h"
#include "runtime/signal.h"

namespace hv::agent::prof {
namespace {

constexpr int kFrames = 64;
constexpr size_t kSlots = 4096;
// One sample per 10 ms of processor time.
constexpr long kPeriodMicros = 10000;
constexpr int64_t kPeriodNanos = kPeriodMicros * 1000;

enum SlotState : int { kFree = 0, kWriting = 1, kFilled = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  int depth = 0;
  int skip = 0;  // frames of the handler itself
  void* pcs[kFrames];
};

struct SampleRing {
  Slot slots[kSlots];
  std::atomic<size_t> next{0};
  std::atomic<uint64_t> dropped{0};
};

// The ring the handler writes to; null while no capture runs. `handlers` counts handlers in
// progress, so the stop waits until none can still touch the ring.
std::atomic<SampleRing*> active_ring{nullptr};
std::atomic<int> handlers{0};

// The exact instruction the signal interrupted.
uintptr_t InterruptedPc(void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

void OnProfilingTick(int, siginfo_t*, void* context) {
  const int saved_errno = errno;
  handlers.fetch_add(1);
  SampleRing* ring = active_ring.load();
  if (ring != nullptr) {
    Slot& s = ring->slots[ring->next.fetch_add(1, std::memory_order_relaxed) % kSlots];
    int expected = kFree;
    if (s.state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) {
      s.depth = backtrace(s.pcs, kFrames);
      // The stack starts at the interrupted instruction; the frames before it are this handler
      // and the signal return trampoline.
      const uintptr_t pc = InterruptedPc(context);
      s.skip = s.depth > 2 ? 2 : 0;
      for (int i = 0; i < s.depth && i < 4; ++i) {
        if (reinterpret_cast<uintptr_t>(s.pcs[i]) == pc) {
          s.skip = i;
          break;
        }
      }
      s.state.store(kFilled, std::memory_order_release);
    } else {
      ring->dropped.fetch_add(1, std::memory_order_relaxed);  // the collector is behind
    }
  }
  handlers.fetch_sub(1);
  errno = saved_errno;
}

base::Error InstallHandler() {
  static std::once_flag once;
  static int install_errno = 0;
  std::call_once(once, [] {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder here, not first inside the handler
    struct sigaction sa {};
    sa.sa_sigaction = OnProfilingTick;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    // Left installed for the life of the process: a tick still pending after a capture ends
    // finds no ring and is ignored, where the default action would end the process.
    if (sigaction(SIGPROF, &sa, nullptr) != 0) install_errno = errno;
  });
  if (install_errno != 0) return base::Error(base::ErrnoText(install_errno));
  return base::Error();
}

base::Error SetTimer(long period_micros) {
  itimerval t{};
  t.it_interval.tv_usec = period_micros;
  t.it_value.tv_usec = period_micros;
  if (setitimer(ITIMER_PROF, &t, nullptr) != 0) return base::Error(base::ErrnoText(errno));
  return base::Error();
}

int64_t WallNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class CpuSampler {
 public:
  base::Error Start() {
    std::lock_guard<std::mutex> lock(mu_);
    if (running_) return base::Error("cpu profiling already in use");
    if (base::Error err = InstallHandler()) return err;
    if (ring_ == nullptr) ring_ = new SampleRing();  // kept for later captures
    counts_.clear();
    ring_->dropped.store(0);
    for (Slot& s : ring_->slots) s.state.store(kFree, std::memory_order_relaxed);
    stop_collector_ = std::make_unique<runtime::Signal>();
    start_nanos_ = WallNanos();
    active_ring.store(ring_);
    if (base::Error err = SetTimer(kPeriodMicros)) {
      active_ring.store(nullptr);
      return err;
    }
    collector_ = std::thread([this] {
      while (!stop_collector_->WaitFor(std::chrono::milliseconds(50))) Collect();
    });
    running_ = true;
    return base::Error();
  }

  base::Result<std::string> Stop() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!running_) return base::Error("cpu profiling is not running");
    (void)SetTimer(0);  // only fails for a bad period
    active_ring.store(nullptr);
    while (handlers.load() != 0) std::this_thread::yield();
    stop_collector_->Close();
    collector_.join();
    Collect();
    running_ = false;

    const int64_t end = WallNanos();
    ProfileBuilder b({{"samples", "count"}, {"cpu", "nanoseconds"}}, {"cpu", "nanoseconds"},
                     kPeriodNanos);
    b.SetTime(start_nanos_, end - start_nanos_);
    for (const auto& [stack, n] : counts_) {
      b.Add(stack, {n, n * kPeriodNanos}, /*leaf_is_pc=*/true);
    }
    counts_.clear();
    return b.Gzipped();
  }

 private:
  // Folds the filled slots into the counts.
  void Collect() {
    std::vector<uintptr_t> stack;
    for (Slot& s : ring_->slots) {
      if (s.state.load(std::memory_order_acquire) != kFilled) continue;
      stack.assign(reinterpret_cast<uintptr_t*>(s.pcs) + s.skip,
                   reinterpret_cast<uintptr_t*>(s.pcs) + s.depth);
      s.state.store(kFree, std::memory_order_release);
      ++counts_[stack];
    }
  }

  std::mutex mu_;
  bool running_ = false;
  SampleRing* ring_ = nullptr;
  std::unique_ptr<runtime::Signal> stop_collector_;
  std::thread collector_;
  std::map<std::vector<uintptr_t>, int64_t> counts_;  // written by the collector, then Stop
  int64_t start_nanos_ = 0;
};

CpuSampler& Sampler() {
  static auto* s = new CpuSampler();
  return *s;
}

}  // namespace

base::Error StartCpuProfile() { return Sampler().Start(); }

base::Result<std::string> StopCpuProfile() { return Sampler().Stop(); }

}  // namespace hv::agent::prof
