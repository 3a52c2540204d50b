// The work of archiving one dropped batch before its upload: JSON encoding of 100 000 series
// (one host record per 100 series, 60 points each), gzip at the default level, and the SHA-256
// object name. The upload itself is left out.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "archive/dumpster.h"

namespace hv::archive {
namespace {

std::vector<records::HostMetrics> Batch(size_t series) {
  std::vector<records::HostMetrics> batch;
  for (size_t i = 0; i < series; ++i) {
    if (i % 100 == 0) batch.push_back({1000 + i / 100, {}});
    records::MetricSeries s{
        "app.service" + std::to_string(i % 97) + ".requests." + std::to_string(i), 1700000040, {}};
    for (uint32_t x = 0; x < 60; ++x) {
      s.Points.push_back({x, static_cast<double>((i * 31 + x * 7) % 1000) / 8});
    }
    batch.back().Metrics.push_back(std::move(s));
  }
  return batch;
}

void BM_DumpObject(benchmark::State& state) {
  std::vector<records::HostMetrics> batch = Batch(static_cast<size_t>(state.range(0)));
  size_t json_bytes =
      EncodePayload(Payload{"https://api.example.com/v1", "tok", 1, batch}).value().size();
  size_t gz_bytes = 0;
  for (auto _ : state) {
    auto object = MakeObject("1700000040", "https://api.example.com/v1", "tok", 1, batch);
    if (!object.ok()) state.SkipWithError(object.error().message().c_str());
    gz_bytes = object->body.size();
    benchmark::DoNotOptimize(object->name);
  }
  state.counters["json_MB"] = static_cast<double>(json_bytes) / 1e6;
  state.counters["gzip_MB"] = static_cast<double>(gz_bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json_bytes));
}
BENCHMARK(BM_DumpObject)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hv::archive

BENCHMARK_MAIN();
