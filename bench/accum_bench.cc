// Micro-benchmarks of the accumulator: Add into 100 000 live series of mixed types, the
// per-second step over 1 000 000 counters, the minute flush of 100 000 series with 60 points,
// memory per series and per point (from the allocator's own accounting), and Save/Load of
// 1 000 000 series with 60 points each.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "accum/aggregator.h"
#include "runtime/clock.h"
#include "telemetry/observation.h"

namespace hv::accum {
namespace {

using telemetry::Observation;
using telemetry::ObservationView;
using telemetry::Ts;

constexpr uint64_t kHost = 42;
constexpr uint32_t kStart = 1'700'000'040;  // a minute start plus 0 s: 1700000040 % 60 == 0

std::vector<std::string> Names(size_t n) {
  std::vector<std::string> names;
  names.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    names.push_back("app.service" + std::to_string(i % 97) + ".requests." + std::to_string(i));
  }
  return names;
}

char TypeOf(size_t i) {
  static constexpr char kTypes[] = {'c', 'g', 'd'};
  return kTypes[i % 3];
}

// A plausible value of series i at second t: derivative readings grow, gauges and counter
// increments vary.
double ValueOf(size_t i, uint32_t t, char type) {
  if (type == 'd') return static_cast<double>(t - kStart) * static_cast<double>(i % 50 + 1);
  return static_cast<double>((i * 7 + t) % 1000) + (t % 4) * 0.25 + 1;
}

size_t HeapBytes() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// Add: batches of 1 000 views over 100 000 series in random order (names back to back, as in
// a decoded batch); one sweep covers every series once at one second, and a minute of sweeps
// ends with a flush (not timed).
void BM_Add(benchmark::State& state) {
  const size_t n = 100'000;
  const std::vector<std::string> names = Names(n);
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(1));
  // The names back to back in arrival order, as a decoded datagram batch holds them.
  std::string buffer;
  std::vector<std::string_view> arrived(n);
  for (size_t k = 0; k < n; ++k) buffer += names[order[k]];
  for (size_t k = 0, at = 0; k < n; at += names[order[k]].size(), ++k) {
    arrived[k] = std::string_view(buffer).substr(at, names[order[k]].size());
  }
  std::vector<ObservationView> views(n);
  uint32_t t = kStart + 1;
  const auto fill = [&] {
    for (size_t k = 0; k < n; ++k) {
      const size_t i = order[k];
      views[k] = ObservationView(0, arrived[k], ValueOf(i, t, TypeOf(i)), TypeOf(i), Ts(t));
    }
  };
  fill();
  Aggregator agg;
  agg.Add(views, kHost);  // creates the series
  const size_t batch = 1000;
  size_t at = n;
  for (auto _ : state) {
    if (at == n) {
      state.PauseTiming();
      ++t;
      if (t % 60 == 0) benchmark::DoNotOptimize(agg.Snapshot(Ts(t)));
      fill();
      at = 0;
      state.ResumeTiming();
    }
    agg.Add(std::span<const ObservationView>(views.data() + at, batch), kHost);
    at += batch;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch));
  state.counters["series"] = static_cast<double>(agg.Len());
}
BENCHMARK(BM_Add)->Unit(benchmark::kMicrosecond);

// Names of 32 bytes that share one 64-bit hash under an index hash without a key of the kind
// the accumulator once used (a multiply-fold whose first block multiplies by zero when the
// name's first 8 bytes equal a known constant): they differ only in bytes 8 to 15. Under a
// keyed hash they are as good as any names.
std::vector<std::string> CraftedNames(size_t n) {
  std::vector<std::string> names;
  names.reserve(n);
  const uint64_t zeroing = 0xD6E8FEB86659FD93ull;
  for (size_t i = 0; i < n; ++i) {
    std::string name(32, 'x');
    std::memcpy(name.data(), &zeroing, 8);
    const uint64_t v = i;
    std::memcpy(name.data() + 8, &v, 8);
    names.push_back(std::move(name));
  }
  return names;
}

// Creates 20 000 series and then looks each up once more: ordinary names (arg 0) against names
// crafted to collide (arg 1). The two should cost the same.
void BM_AddCrafted(benchmark::State& state) {
  const size_t n = 20'000;
  std::vector<std::string> names = state.range(0) == 1 ? CraftedNames(n) : Names(n);
  std::vector<ObservationView> views(n);
  for (size_t i = 0; i < n; ++i) views[i] = ObservationView(0, names[i], 1, 'g', Ts(kStart + 1));
  for (auto _ : state) {
    Aggregator agg;
    agg.Add(views, kHost);
    agg.Add(views, kHost);
    benchmark::DoNotOptimize(agg.Len());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * n));
}
BENCHMARK(BM_AddCrafted)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// The per-second step (Snapshot at a second that is not a flush) with 1 000 000 live
// counters, each with an increment in every second (added untimed). Flushes are untimed.
void BM_SecondStep(benchmark::State& state) {
  const size_t n = 1'000'000;
  const std::vector<std::string> names = Names(n);
  std::vector<ObservationView> views(n);
  uint32_t t = kStart + 1;
  const auto fill = [&] {
    for (size_t i = 0; i < n; ++i) views[i] = ObservationView(0, names[i], 1 + i % 5, 'c', Ts(t));
  };
  Aggregator agg;
  fill();
  agg.Add(views, kHost);
  for (auto _ : state) {
    ++t;
    if (t % 60 == 0) {
      state.PauseTiming();
      benchmark::DoNotOptimize(agg.Snapshot(Ts(t)));
      fill();
      agg.Add(views, kHost);
      state.ResumeTiming();
      continue;
    }
    benchmark::DoNotOptimize(agg.Snapshot(Ts(t)));
    state.PauseTiming();
    fill();
    agg.Add(views, kHost);
    state.ResumeTiming();
  }
  state.counters["series"] = static_cast<double>(agg.Len());
}
BENCHMARK(BM_SecondStep)->Unit(benchmark::kMillisecond)->Iterations(120);

// The same step in the steady state of a running agent: the counters have been through one
// flush (untimed), so each knows how many points a minute takes; the 59 steps of the next
// minute are timed.
void BM_SecondStepSteady(benchmark::State& state) {
  const size_t n = 1'000'000;
  const std::vector<std::string> names = Names(n);
  std::vector<ObservationView> views(n);
  Aggregator agg;
  uint32_t t = kStart + 1;
  const auto add_second = [&] {
    for (size_t i = 0; i < n; ++i) views[i] = ObservationView(0, names[i], 1 + i % 5, 'c', Ts(t));
    agg.Add(views, kHost);
  };
  add_second();
  for (++t; t <= kStart + 60; ++t) {
    benchmark::DoNotOptimize(agg.Snapshot(Ts(t)));
    add_second();
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(agg.Snapshot(Ts(t)));
    state.PauseTiming();
    ++t;
    add_second();
    state.ResumeTiming();
  }
  state.counters["series"] = static_cast<double>(agg.Len());
}
BENCHMARK(BM_SecondStepSteady)->Unit(benchmark::kMillisecond)->Iterations(59);

// Adds `points` gauge points per series at seconds first, first + 1, ...; with `create`, first
// the value at first - 1 that only creates each series.
void FillGauges(Aggregator& agg, const std::vector<std::string>& names, uint32_t first, int points,
                bool create = true) {
  std::vector<ObservationView> views(names.size());
  for (int k = create ? -1 : 0; k < points; ++k) {
    const uint32_t t = first + static_cast<uint32_t>(k);
    for (size_t i = 0; i < names.size(); ++i) {
      views[i] = ObservationView(0, names[i], ValueOf(i, t, 'g'), 'g', Ts(t));
    }
    agg.Add(views, kHost);
  }
}

// The minute flush of 100 000 series holding 60 points each.
void BM_Flush(benchmark::State& state) {
  const std::vector<std::string> names = Names(100'000);
  Aggregator agg;
  uint32_t minute = kStart;
  size_t points = 0;
  FillGauges(agg, names, minute, 0);
  for (auto _ : state) {
    state.PauseTiming();
    FillGauges(agg, names, minute, 60, false);
    minute += 60;
    state.ResumeTiming();
    auto out = agg.Snapshot(Ts(minute));
    state.PauseTiming();
    for (const auto& m : out) {
      for (const auto& [key, s] : m.GetAll()) points += s.Points.size();
    }
    out.clear();  // freeing the snapshot is its receiver's cost
    state.ResumeTiming();
  }
  state.counters["points_per_flush"] = static_cast<double>(points) / state.iterations();
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMillisecond)->Iterations(5);

// Heap bytes per live series without points, and per point with 60 points per series.
void BM_Memory(benchmark::State& state) {
  const size_t n = 100'000;
  const std::vector<std::string> names = Names(n);
  for (auto _ : state) {
    const size_t base = HeapBytes();
    auto agg = std::make_unique<Aggregator>();
    {
      std::vector<ObservationView> views(n);
      for (size_t i = 0; i < n; ++i) {
        views[i] = ObservationView(0, names[i], 1, TypeOf(i), Ts(kStart + 1));
      }
      agg->Add(views, kHost);
    }
    const size_t series = HeapBytes() - base;
    // 60 points in each series (a gauge letter appends to a series of any type).
    FillGauges(*agg, names, kStart + 2, 60, false);
    const size_t points = HeapBytes() - base - series;
    state.counters["bytes_per_series"] = static_cast<double>(series) / n;
    state.counters["bytes_per_point"] = static_cast<double>(points) / (n * 60.0);
    benchmark::DoNotOptimize(agg);
  }
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Save and Load of 1 000 000 gauge series with 60 points each.
struct BigState {
  std::string bytes;
  size_t series = 0;
};
const BigState& Big() {
  static const BigState* big = [] {
    auto* b = new BigState;
    Aggregator agg;
    FillGauges(agg, Names(1'000'000), kStart + 1, 60);
    std::ostringstream out;
    if (agg.Save(out)) std::abort();
    b->bytes = std::move(out).str();
    b->series = agg.Len();
    return b;
  }();
  return *big;
}

// The argument is the gzip level (-1: zlib's default).
void BM_Save(benchmark::State& state) {
  static Aggregator* agg_ptr = [] {
    auto* a = new Aggregator;
    FillGauges(*a, Names(1'000'000), kStart + 1, 60);
    return a;
  }();
  Aggregator& agg = *agg_ptr;
  agg.SetCompressionLevel(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    if (agg.Save(out)) state.SkipWithError("save failed");
    bytes = out.tellp();
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(-1)->Arg(1);

void BM_Load(benchmark::State& state) {
  const BigState& big = Big();
  for (auto _ : state) {
    state.PauseTiming();
    auto agg = std::make_unique<Aggregator>();
    std::istringstream in(big.bytes);
    state.ResumeTiming();
    if (agg->Load(in)) state.SkipWithError("load failed");
    state.PauseTiming();
    if (agg->Len() != big.series) state.SkipWithError("series lost");
    agg.reset();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(big.bytes.size()) / 1e6;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace hv::accum

BENCHMARK_MAIN();
