// Throughput of the task primitives and the cost of the text forms used in log lines.

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <thread>

#include "base/error.h"
#include "base/text.h"
#include "runtime/chan.h"
#include "runtime/select.h"

namespace {

using hv::runtime::Chan;

// One producer thread, the benchmark thread consuming: values per second through Send/Recv.
void BM_ChanSendRecv(benchmark::State& state) {
  const size_t capacity = static_cast<size_t>(state.range(0));
  constexpr int kBatch = 10000;
  for (auto _ : state) {
    Chan<int> ch(capacity);
    std::thread producer([&] {
      for (int i = 0; i < kBatch; ++i) ch.Send(i);
      ch.Close();
    });
    long sum = 0;
    while (std::optional<int> v = ch.Recv()) sum += *v;
    producer.join();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ChanSendRecv)->Arg(1)->Arg(1024)->UseRealTime();

// Uncontended TrySend/TryRecv pairs on one thread: the cost of the lock and ring.
void BM_ChanTryPair(benchmark::State& state) {
  Chan<int> ch(1024);
  for (auto _ : state) {
    ch.TrySend(1);
    benchmark::DoNotOptimize(ch.TryRecv());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChanTryPair);

// A Select over two channels that finds one ready at once.
void BM_SelectReady(benchmark::State& state) {
  Chan<int> a(1024), b(1024);
  long sum = 0;
  for (auto _ : state) {
    a.TrySend(1);
    hv::runtime::Select(hv::runtime::RecvCase(a, [&](std::optional<int> v) { sum += *v; }),
                        hv::runtime::RecvCase(b, [&](std::optional<int> v) { sum += *v; }));
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectReady);

// Producer feeding a consumer that blocks in Select over a data channel and a stop signal.
void BM_SelectBlockingPipeline(benchmark::State& state) {
  constexpr int kBatch = 10000;
  for (auto _ : state) {
    Chan<int> ch(1024);
    hv::runtime::Signal stop;
    std::thread producer([&] {
      for (int i = 0; i < kBatch; ++i) ch.Send(i);
      ch.Close();
    });
    bool open = true;
    long sum = 0;
    while (open) {
      hv::runtime::Select(hv::runtime::RecvCase(ch,
                                                [&](std::optional<int> v) {
                                                  if (v) {
                                                    sum += *v;
                                                  } else {
                                                    open = false;
                                                  }
                                                }),
                          hv::runtime::RecvCase(stop));
    }
    producer.join();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SelectBlockingPipeline)->UseRealTime();

void BM_SprintfLogLine(benchmark::State& state) {
  hv::base::Error err("dial tcp 127.0.0.1:443: connection refused");
  for (auto _ : state) {
    benchmark::DoNotOptimize(hv::base::Sprintf("sender: upload of %d series failed after %v: %v",
                                               1234, std::chrono::milliseconds(1500), err));
  }
}
BENCHMARK(BM_SprintfLogLine);

void BM_FormatFloat(benchmark::State& state) {
  double v = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hv::base::FormatFloat(v));
    v += 1.37;
  }
}
BENCHMARK(BM_FormatFloat);

void BM_Quote(benchmark::State& state) {
  const std::string s = "app.requests.h\xC3\xA9llo\t\"quoted\" \xFF tail";
  for (auto _ : state) benchmark::DoNotOptimize(hv::base::Quote(s));
}
BENCHMARK(BM_Quote);

}  // namespace

BENCHMARK_MAIN();
