/*
 * Captures profiles of this process by kind through a Capturer. Begin prepares a kind: "cpu"
 * starts the sampler, "block" and "heap" set sample rates, and "goroutine" and "threadcreate" need
 * nothing. Take returns a gzipped profile built with ProfileBuilder. To collect the stacks of live
 * task threads, each thread is sent a real-time signal in turn. Its handler writes a backtrace
 * into the one shared StackRequest and posts a semaphore, which the requester waits on with a
 * deadline. A mutex in TaskStacks keeps a single request in flight, because the request has only
 * one frame buffer.
 */
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>

#include "agent/prof/encode.h"
#include "agent/prof/heap.h"
#include "agent/prof/profile.h"
#include "agent/prof/snapshots.h"
#include "runtime/block_profile.h"
#include "runtime/task.h"

namespace hv::agent::prof {
namespace {

// Every backtrace is cut off at this many frames.
constexpr int kMaxFrames = 64;
// One heap sample per this many bytes allocated, on average.
constexpr int64_t kHeapSampleBytes = 4096;
// One blocking sample per this many nanoseconds blocked, on average.
constexpr int64_t kBlockSampleNanos = 10;

// The signal that asks a task thread for its stack.
int StackSignal() { return SIGRTMIN + 5; }

// The one stack request in flight: the thread asked, and where its handler leaves the stack.
struct StackRequest {
  // pthread_t{} means no request is open. The handler compares this field with its own thread to
  // tell whether it was asked.
  std::atomic<pthread_t> target{};
  void* frames[kMaxFrames];
  // Stored with release after the frames are written, so a reader's acquire load of depth sees
  // those frames.
  std::atomic<int> depth{0};
  // Posted once for each request that gets an answer.
  sem_t done;
};

// The request is created on first use with a process-private semaphore whose count starts at zero,
// and it is never destroyed.
StackRequest& Request() {
  static auto* r = [] {
    auto* req = new StackRequest();
    sem_init(&req->done, 0, 0);
    return req;
  }();
  return *r;
}

// Only the addressed thread answers; the signal does nothing on any other thread. errno is
// restored because the interrupted code may be about to read it. target is cleared before the post
// so the requester can tell the answer is in.
void OnStackSignal(int) {
  const int saved = errno;
  StackRequest& r = Request();
  if (pthread_equal(r.target.load(std::memory_order_acquire), pthread_self())) {
    r.depth.store(backtrace(r.frames, kMaxFrames), std::memory_order_release);
    r.target.store(pthread_t{}, std::memory_order_release);
    sem_post(&r.done);
  }
  errno = saved;
}

// Runs once per process. SA_RESTART makes system calls interrupted in task threads resume instead
// of failing with EINTR.
void InstallStackHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder outside any signal handler
    struct sigaction sa {};
    sa.sa_handler = OnStackSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(StackSignal(), &sa, nullptr);
  });
}

// Copies frames skip through n-1. If skip is not below n, the result is empty.
std::vector<uintptr_t> ToStack(void* const* frames, int n, int skip) {
  std::vector<uintptr_t> out;
  for (int i = skip; i < n; ++i) out.push_back(reinterpret_cast<uintptr_t>(frames[i]));
  return out;
}

int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Any other kind gets kUnknownKind from Begin.
bool KnownKind(std::string_view kind) {
  return kind == "cpu" || kind == "heap" || kind == "block" || kind == "goroutine" ||
         kind == "threadcreate";
}

base::Error NotAvailable(std::string_view kind) {
  return base::Error("prof: " + std::string(kind) + " profiles are not available in this build");
}

class ProcessCapture final : public Capturer {
 public:
  base::Error Begin(std::string_view kind) override {
    if (!KnownKind(kind)) return base::Error(std::string(kUnknownKind));
    // These two are snapshots taken at Take time, so there is nothing to start.
    if (kind == "goroutine" || kind == "threadcreate") return base::Error();
    if (kind == "cpu") {
      if (base::Error err = StartCpuProfile()) {
        // For example: "prof: error starting CPU profile: cpu profiling already in use".
        return base::Error("prof: error starting CPU profile: " + err.message());
      }
      return base::Error();
    }
    if (kind == "block") {
      runtime::SetBlockProfileRate(kBlockSampleNanos);
      return base::Error();
    }
    if (kind == "heap") {
      // Without the allocation hook in this binary there is nothing to sample.
      if (!heap::HookLinked()) return NotAvailable(kind);
      heap::SetSampleRate(kHeapSampleBytes);
      return base::Error();
    }
    return NotAvailable(kind);
  }
  // For "cpu", Take stops the sampler, so Begin("cpu") must come first. Without it, StopCpuProfile
  // returns an error.
  base::Result<std::string> Take(std::string_view kind) override {
    if (kind == "goroutine") return GoroutineProfile();
    if (kind == "threadcreate") return ThreadCreateProfile();
    if (kind == "cpu") return StopCpuProfile();
    if (kind == "heap") return heap::Snapshot();
    if (kind == "block") return BlockProfile();
    return NotAvailable(kind);
  }
};

}  // namespace

// The calling thread backtraces itself directly, skipping frame 0, which is TaskStacks. Each other
// thread is signalled. A thread that does not answer within per_thread_limit is left out, so the
// result can have fewer stacks than there are live tasks.
std::vector<std::vector<uintptr_t>> TaskStacks(std::chrono::milliseconds per_thread_limit) {
  static std::mutex one_at_a_time;
  std::lock_guard<std::mutex> lock(one_at_a_time);
  InstallStackHandler();
  StackRequest& r = Request();
  std::vector<std::vector<uintptr_t>> out;
  for (const runtime::LiveTask& t : runtime::LiveTasks()) {
    if (pthread_equal(t.thread, pthread_self())) {
      void* frames[kMaxFrames];
      const int n = backtrace(frames, kMaxFrames);
      out.push_back(ToStack(frames, n, 1));
      continue;
    }
    // Drains posts left by an earlier late answer, so the wait below counts only this thread's
    // answer.
    while (sem_trywait(&r.done) == 0) {
    }
    // target is set before the signal is sent so the handler sees it is addressed. The release
    // pairs with the handler's acquire load.
    r.target.store(t.thread, std::memory_order_release);
    if (pthread_kill(t.thread, StackSignal()) != 0) {  // the thread has just ended
      r.target.store(pthread_t{}, std::memory_order_release);
      continue;
    }
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    // sem_timedwait needs an absolute CLOCK_REALTIME time, so the overflow of nanoseconds is
    // carried into seconds. Example: tv_nsec 700000000 plus 500 ms gives 1200000000, which becomes
    // one more second and tv_nsec 200000000.
    const auto ns = deadline.tv_nsec + std::chrono::nanoseconds(per_thread_limit).count();
    deadline.tv_sec += ns / 1000000000;
    deadline.tv_nsec = ns % 1000000000;
    int rc;
    // Another signal can interrupt the wait, so the wait is retried on EINTR.
    while ((rc = sem_timedwait(&r.done, &deadline)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      // No answer in time (the signal is blocked there): leave that thread out.
      pthread_t expected = t.thread;
      // The exchange clears target only if the handler has not already cleared it. If the exchange
      // fails, the handler has taken the stack and posts, so the wait that follows ends soon.
      if (r.target.compare_exchange_strong(expected, pthread_t{})) continue;
      sem_wait(&r.done);  // it answered just now
    }
    // Frames 0 and 1 are the handler and the signal trampoline.
    out.push_back(ToStack(r.frames, r.depth.load(std::memory_order_acquire), 2));
  }
  return out;
}

// Each answering thread adds one sample of value 1, so the total equals the number of stacks
// collected, at up to 500 ms per thread.
base::Result<std::string> GoroutineProfile() {
  ProfileBuilder b({{"goroutine", "count"}}, {"goroutine", "count"}, 1);
  b.SetTime(NowNanos(), 0);
  for (const std::vector<uintptr_t>& s : TaskStacks(std::chrono::milliseconds(500))) {
    b.Add(s, {1});
  }
  return b.Gzipped();
}

// Adds one sample per recorded creation stack, keeping every frame.
base::Result<std::string> ThreadCreateProfile() {
  ProfileBuilder b({{"threadcreate", "count"}}, {"threadcreate", "count"}, 1);
  b.SetTime(NowNanos(), 0);
  for (const std::vector<void*>& s : runtime::TaskCreationStacks()) {
    b.Add(ToStack(s.data(), static_cast<int>(s.size()), 0), {1});
  }
  return b.Gzipped();
}

// Each blocked stack gives two values, contentions and delay, each rounded to the nearest integer.
base::Result<std::string> BlockProfile() {
  ProfileBuilder b({{"contentions", "count"}, {"delay", "nanoseconds"}}, {"contentions", "count"},
                   1);
  b.SetTime(NowNanos(), 0);
  for (const runtime::BlockedStack& s : runtime::BlockedStacks()) {
    b.Add(s.stack, {static_cast<int64_t>(std::llround(s.waits)),
                    static_cast<int64_t>(std::llround(s.nanos))});
  }
  return b.Gzipped();
}

// A single instance, never destroyed.
Capturer& ProcessCapturer() {
  static auto* c = new ProcessCapture();
  return *c;
}

}  // namespace hv::agent::prof
