// The cost of each runtime profile capture while the agent holds 100 000 live series: the time
// of the set-up and the capture with its encoding (the interval itself is not timed), and the
// size of the uploaded capture ("bytes"). During each interval the process does an agent's
// work: a sweep of observations into the aggregator, and tasks that hand values through a
// channel; a dozen task threads stand parked as in the running program.
//
// Heap sampling stays on once set, so the heap capture is measured last, over an aggregator
// built while sampling (its allocations are what the capture describes).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "accum/aggregator.h"
#include "agent/prof/profile.h"
#include "runtime/chan.h"
#include "runtime/signal.h"
#include "runtime/task.h"
#include "telemetry/observation.h"

namespace hv::agent::prof {
namespace {

using telemetry::ObservationView;
using telemetry::Ts;

constexpr size_t kSeries = 100'000;
constexpr uint64_t kHost = 42;
constexpr uint32_t kStart = 1'700'000'040;

// An agent's state and its working tasks.
class Agent {
 public:
  Agent() {
    names_.reserve(kSeries);
    for (size_t i = 0; i < kSeries; ++i) {
      names_.push_back("app.service" + std::to_string(i % 97) + ".requests." + std::to_string(i));
    }
    views_.resize(kSeries);
    Sweep();  // creates the series
    for (int i = 0; i < 12; ++i)
      tasks_.push_back(runtime::StartTask("parked", [this] { stop_.Wait(); }));
    tasks_.push_back(runtime::StartTask("receive", [this] {
      while (queue_.Recv()) {
      }
    }));
    tasks_.push_back(runtime::StartTask("send", [this] {
      for (int i = 0; !stop_.WaitFor(std::chrono::microseconds(200)); ++i) queue_.Send(i);
      queue_.Close();
    }));
  }
  ~Agent() {
    stop_.Close();
    for (std::thread& t : tasks_) t.join();
  }

  // One second of observations for every series.
  void Sweep() {
    ++second_;
    for (size_t i = 0; i < kSeries; ++i) {
      const char type = "cgd"[i % 3];
      views_[i] = ObservationView(0, names_[i], static_cast<double>((i * 7 + second_) % 1000), type,
                                  Ts(second_));
    }
    agg_.Add(views_, kHost);
    if (second_ % 60 == 0) benchmark::DoNotOptimize(agg_.Snapshot(Ts(second_)));
  }

  size_t Len() const { return agg_.Len(); }

 private:
  std::vector<std::string> names_;
  std::vector<ObservationView> views_;
  accum::Aggregator agg_;
  uint32_t second_ = kStart;
  runtime::Signal stop_;
  runtime::Chan<int> queue_{16};
  std::vector<std::thread> tasks_;
};

Agent& SharedAgent() {
  static auto* a = new Agent();
  return *a;
}

void Capture(benchmark::State& state, const std::string& kind, Agent& agent) {
  Capturer& capturer = ProcessCapturer();
  size_t bytes = 0;
  for (auto _ : state) {
    if (base::Error err = capturer.Begin(kind)) {
      state.SkipWithError(err.message().c_str());
      return;
    }
    state.PauseTiming();
    for (int i = 0; i < 3; ++i) agent.Sweep();  // the interval's work
    state.ResumeTiming();
    base::Result<std::string> taken = capturer.Take(kind);
    if (!taken.ok()) {
      state.SkipWithError(taken.error().message().c_str());
      return;
    }
    bytes = taken->size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["series"] = static_cast<double>(agent.Len());
}

void BM_Capture(benchmark::State& state, const char* kind) { Capture(state, kind, SharedAgent()); }

void BM_CaptureHeap(benchmark::State& state) {
  Capturer& capturer = ProcessCapturer();
  // Sampling starts before the agent's state is built.
  if (base::Error err = capturer.Begin("heap")) {
    state.SkipWithError(err.message().c_str());
    return;
  }
  static auto* sampled = new Agent();
  Capture(state, "heap", *sampled);
}

BENCHMARK_CAPTURE(BM_Capture, cpu, "cpu")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Capture, block, "block")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Capture, goroutine, "goroutine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Capture, threadcreate, "threadcreate")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureHeap)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hv::agent::prof

BENCHMARK_MAIN();
