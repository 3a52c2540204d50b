// Micro-benchmarks of the telemetry model's hot operations: series lookup by key view, point
// appends and flushes, counter rates, the record codec and the hashed second.

#include <benchmark/benchmark.h>

#include <boost/unordered/unordered_flat_map.hpp>
#include <string>
#include <vector>

#include "telemetry/counter.h"
#include "telemetry/observation.h"
#include "telemetry/observation_vector.h"
#include "telemetry/ts.h"

namespace hv::telemetry {
namespace {

// Each name is distinct, with 97 service prefixes in turn; for example, i = 100 gives
// "app.service3.requests.100".
std::vector<std::string> Names(size_t n) {
  std::vector<std::string> names;
  names.reserve(n);
  for (size_t i = 0; i < n; ++i)
    names.push_back("app.service" + std::to_string(i % 97) + ".requests." + std::to_string(i));
  return names;
}

// Looks up existing series by (host, name view), as the accumulator does for every observation.
void BM_SeriesLookup(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<std::string> names = Names(n);
  boost::unordered_flat_map<ObservationKey, ObservationVector, ObservationKeyHash,
                            ObservationKeyEqual>
      table;
  // Hosts cycle over 0 to 3, but the names alone are unique, so the table ends with n entries.
  for (size_t i = 0; i < n; ++i)
    table.emplace(ObservationKey{i % 4, names[i]}, ObservationVector());
  size_t i = 0;
  for (auto _ : state) {
    // The lookup uses a key view rather than an owning key, so no string is built per probe; every
    // probe finds an entry because i walks the inserted keys in order.
    auto it = table.find(ObservationKeyView{i % 4, names[i]});
    benchmark::DoNotOptimize(it);
    // Wrapping at n keeps i within names and restarts the walk over the same keys.
    if (++i == n) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeriesLookup)->Arg(1000)->Arg(100000)->Arg(1000000);

void BM_HashKey(benchmark::State& state) {
  const std::string name = "app.service12.requests.123456";
  uint64_t host = 0;
  // Incrementing the host gives a different key on each iteration, so the hash is not the same
  // value every time.
  for (auto _ : state) benchmark::DoNotOptimize(HashObservationKey(host++, name));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashKey);

// A minute of one point per second, then the flush that moves them out.
void BM_VectorMinute(benchmark::State& state) {
  ObservationVector v(1, "cpu", kGauge);
  for (auto _ : state) {
    for (uint32_t s = 0; s < 60; ++s) {
      // Every iteration adds the same 60 seconds, 60 to 119; the check skips any second the vector
      // already holds.
      if (!v.ContainsTimestamp(Ts(s + 60))) v.AddDataPoint({1.5, Ts(s + 60)});
    }
    benchmark::DoNotOptimize(v.FlushN(60));
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_VectorMinute);

void BM_CounterRate(benchmark::State& state) {
  Counter c;
  uint32_t t = 100;
  for (auto _ : state) {
    c.Add({2, Ts(t)});
    // Each step adds 2 at second t and then asks for the rate one second later, so t advances by
    // one per iteration.
    benchmark::DoNotOptimize(c.Derivative(Ts(++t)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CounterRate);

ObservationVector MinuteVector() {
  ObservationVector v(42, "app.service12.requests.123456", kCounter);
  for (uint32_t s = 0; s < 60; ++s) v.AddDataPoint({0.5 + s * 1.37, Ts(1700000000 + s)});
  return v;
}

void BM_VectorEncode(benchmark::State& state) {
  const ObservationVector v = MinuteVector();
  std::string out;
  for (auto _ : state) {
    // Clearing out lets each iteration encode from empty, so after the loop out.size() is the size
    // of one encoding.
    out.clear();
    cbor::Writer w(out);
    v.Encode(w);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_VectorEncode);

void BM_VectorDecode(benchmark::State& state) {
  // The input is encoded once outside the loop, and the same vector v is decoded into on every
  // iteration.
  const std::string bytes = MinuteVector().MarshalBinary();
  ObservationVector v;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.UnmarshalBinary(bytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_VectorDecode);

void BM_CounterEncode(benchmark::State& state) {
  Counter c;
  c.Add({8, Ts(100)});
  std::string out;
  for (auto _ : state) {
    out.clear();
    cbor::Writer w(out);
    c.Encode(w);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CounterEncode);

void BM_RandomlyWithin(benchmark::State& state) {
  uint32_t host = 0;
  // The fixed start and 60-second span stay the same, and only the host changes between calls.
  for (auto _ : state) benchmark::DoNotOptimize(Ts(1700000000).RandomlyWithin(Ts(60), host++));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomlyWithin);

}  // namespace
}  // namespace hv::telemetry

BENCHMARK_MAIN();
