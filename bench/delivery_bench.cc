// Micro-benchmarks of the upload path: BuildSeries and the JSON encoding of one minute of
// 100 000 series with 60 points each, the gzip compression of that JSON (libdeflate, what the
// uploads use, and zlib, at several levels), and FilterTop over 100 000 series of which 90 000
// are query-family names.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/gzip.h"
#include "delivery/ranking.h"
#include "delivery/series_builder.h"
#include "records/json_writer.h"
#include "records/records.h"
#include "telemetry/observation_matrix.h"

namespace hv::delivery {
namespace {

constexpr uint32_t kMinute = 1'700'000'040;  // a whole minute
constexpr size_t kPoints = 60;

// `n` series of 60 one-second points named by `name(i)`, spread over 10 hosts; values look
// like rates (fractions, whole numbers, large numbers).
template <typename NameOf>
telemetry::ObservationMatrix MakeMatrix(size_t n, NameOf name) {
  telemetry::ObservationMatrix m;
  std::vector<telemetry::DataPoint> points(kPoints);
  for (size_t i = 0; i < n; ++i) {
    for (size_t s = 0; s < kPoints; ++s) {
      const double v = (i % 3 == 0)   ? static_cast<double>(1 + (i + s) % 50)
                       : (i % 3 == 1) ? 0.125 * static_cast<double>(1 + (i * 7 + s) % 1000)
                                      : 1234.5678 + static_cast<double>(i + s);
      points[s] = {v, telemetry::Ts(kMinute + static_cast<uint32_t>(s))};
    }
    const std::string key = name(i);
    m.AddPoints({1000 + i % 10, key}, 'g', points);
  }
  return m;
}

const telemetry::ObservationMatrix& MinuteOfPlainSeries() {
  static const telemetry::ObservationMatrix* m =
      new telemetry::ObservationMatrix(MakeMatrix(100'000, [](size_t i) {
        return "app.service" + std::to_string(i % 97) + ".requests." + std::to_string(i);
      }));
  return *m;
}

const std::string& MinuteJson() {
  static const std::string* json =
      new std::string(records::EncodeJson(BuildSeries(MinuteOfPlainSeries())).value());
  return *json;
}

void BM_BuildSeries(benchmark::State& state) {
  const telemetry::ObservationMatrix& m = MinuteOfPlainSeries();
  for (auto _ : state) {
    Batch b = BuildSeries(m);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * 100'000 * kPoints);
}
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);

// The JSON text of a batch. With `reuse` the writer starts from the buffer of the last
// document, as an uploader that keeps its buffer between batches does; without, every batch
// is written into fresh memory.
std::string Encode(const Batch& batch, std::string* reuse) {
  records::JsonWriter w(reuse != nullptr ? std::move(*reuse) : std::string());
  records::WriteJson(w, batch);
  return w.Take();
}

// Arg 0: every text in fresh memory; arg 1: the buffer of the last text reused.
void BM_EncodeJson(benchmark::State& state) {
  const Batch batch = BuildSeries(MinuteOfPlainSeries());
  const bool reuse = state.range(0) != 0;
  std::string json;
  for (auto _ : state) {
    json = Encode(batch, reuse ? &json : nullptr);
    benchmark::DoNotOptimize(json.data());
  }
  state.SetItemsProcessed(state.iterations() * 100'000 * kPoints);
  state.counters["json_bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_EncodeJson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the dispatcher and the sender do per snapshot before compression (args as above).
void BM_BuildSeriesAndEncodeJson(benchmark::State& state) {
  const telemetry::ObservationMatrix& m = MinuteOfPlainSeries();
  const bool reuse = state.range(0) != 0;
  std::string json;
  for (auto _ : state) {
    json = Encode(BuildSeries(m), reuse ? &json : nullptr);
    benchmark::DoNotOptimize(json.data());
  }
  state.SetItemsProcessed(state.iterations() * 100'000 * kPoints);
}
BENCHMARK(BM_BuildSeriesAndEncodeJson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Compression of the minute's JSON into one gzip member. `compress` is base::Gzip (libdeflate,
// what the uploads use) or base::ZlibGzip; the arg is the level (-1: the default, 6).
template <base::Result<std::string> (*compress)(std::string_view, int)>
void GzipAtLevel(benchmark::State& state) {
  const std::string& json = MinuteJson();
  const int level = static_cast<int>(state.range(0));
  std::string out;
  for (auto _ : state) {
    out = compress(json, level).value();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(json.size()));
  state.counters["bytes_in"] = static_cast<double>(json.size());
  state.counters["bytes_out"] = static_cast<double>(out.size());
}

void BM_Gzip(benchmark::State& state) { GzipAtLevel<base::Gzip>(state); }
BENCHMARK(BM_Gzip)->Arg(-1)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_GzipZlib(benchmark::State& state) { GzipAtLevel<base::ZlibGzip>(state); }
BENCHMARK(BM_GzipZlib)->Arg(-1)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

// `n` series of which nine in ten are query-family names (queries with three dimensions,
// tagged queries, process-list callers) and the rest plain.
telemetry::ObservationMatrix QuerySnapshot(size_t n) {
  return MakeMatrix(n, [](size_t i) -> std::string {
    const std::string id = std::to_string(i / 3);
    static const char* const kDims[] = {"tput", "latency", "rows.affected"};
    switch (i % 10) {
      case 0:
        return "app.plain." + std::to_string(i);
      case 1:
      case 2:
        return "host.queries.tagged.t" + id + ".u" + std::to_string(i % 7) + "." + kDims[i % 2];
      case 3:
        return "mysql.processlist.callers.c" + id + ".count";
      default:
        return "host.queries.select.q" + id + "." + kDims[i % 3];
    }
  });
}

void BM_FilterTop(benchmark::State& state) {
  const telemetry::ObservationMatrix m = QuerySnapshot(static_cast<size_t>(state.range(0)));
  size_t kept = 0;
  for (auto _ : state) {
    std::vector<telemetry::ObservationKey> keys = FilterTop(m, QueryFilterTree(), 100);
    kept = keys.size();
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_FilterTop)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hv::delivery

BENCHMARK_MAIN();
