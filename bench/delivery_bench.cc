// Micro-benchmarks of the upload path: BuildSeries and the JSON encoding of one minute of
// 100 000 series with 60 points each, the gzip compression of that JSON (libdeflate, what the
// uploads use, and zlib, at several levels), packing, joining, spooling and reading back that
// minute (CPU and bytes allocated), and FilterTop over 100 000 series of which 90 000 are
// query-family names.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/gzip.h"
#include "delivery/batch.h"
#include "delivery/dispatcher.h"
#include "delivery/ranking.h"
#include "delivery/series_builder.h"
#include "delivery/spool.h"
#include "records/json_writer.h"
#include "records/records.h"
#include "stats/stats.h"
#include "support/alloc_count.h"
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
    HostMetricsList b = BuildSeries(m);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * 100'000 * kPoints);
}
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);

// The JSON text of a batch. With `reuse` the writer starts from the buffer of the last
// document, as an uploader that keeps its buffer between batches does; without, every batch
// is written into fresh memory.
std::string Encode(const HostMetricsList& batch, std::string* reuse) {
  records::JsonWriter w(reuse != nullptr ? std::move(*reuse) : std::string());
  records::WriteJson(w, batch);
  return w.Take();
}

// Arg 0: every text in fresh memory; arg 1: the buffer of the last text reused.
void BM_EncodeJson(benchmark::State& state) {
  const HostMetricsList batch = BuildSeries(MinuteOfPlainSeries());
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

// The heap bytes of host records: what a waiting minute cost the backlog when it kept them.
size_t HeapBytes(const HostMetricsList& list) {
  size_t bytes = list.capacity() * sizeof(records::HostMetrics);
  for (const records::HostMetrics& h : list) {
    bytes += h.Metrics.capacity() * sizeof(records::MetricSeries);
    for (const records::MetricSeries& s : h.Metrics) {
      if (s.Name.capacity() > 15) bytes += s.Name.capacity() + 1;
      bytes += s.Points.capacity() * sizeof(records::MetricPoint);
    }
  }
  return bytes;
}

// One minute of 100 000 series as the backlog keeps it now: packed (encoded and gzipped, with
// the counts the log lines need). The counters compare its memory with the host records it
// was made from.
void BM_PackBacklogMinute(benchmark::State& state) {
  const HostMetricsList list = BuildSeries(MinuteOfPlainSeries());
  Batch b;
  for (auto _ : state) {
    b = Batch::Pack(list);
    benchmark::DoNotOptimize(b.Body().data());
  }
  state.counters["records_bytes"] = static_cast<double>(HeapBytes(list));
  state.counters["packed_bytes"] = static_cast<double>(b.MemoryBytes());
}
BENCHMARK(BM_PackBacklogMinute)->Unit(benchmark::kMillisecond);

// The final batch at shutdown from a full backlog of five such minutes: the JSON arrays
// joined without decoding their elements, compressed again.
void BM_JoinBacklog(benchmark::State& state) {
  const Batch minute = Batch::Pack(BuildSeries(MinuteOfPlainSeries()));
  const std::deque<Batch> backlog(5, minute);
  Batch joined;
  for (auto _ : state) {
    joined = Batch::Join(backlog, kFinalBatchLevel);
    benchmark::DoNotOptimize(joined.Body().data());
  }
  state.counters["joined_bytes"] = static_cast<double>(joined.Body().size());
}
BENCHMARK(BM_JoinBacklog)->Unit(benchmark::kMillisecond);

// A spool in a fresh directory under /tmp, removed afterwards.
class BenchSpool {
 public:
  BenchSpool() {
    char tmpl[] = "/tmp/hv-bench-spool-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    spool_ = Reopen();
  }
  ~BenchSpool() { std::filesystem::remove_all(dir_); }
  Spool& operator*() { return *spool_; }
  // Another spool on the same directory, as the next start of the agent opens it.
  std::unique_ptr<Spool> Reopen() {
    SpoolOptions o;
    o.dir = dir_ + "/spool";
    o.max_age = std::chrono::hours(24 * 365 * 100);
    o.stats = &registry_;
    auto spool = std::make_unique<Spool>(o);
    if (spool->Open()) std::abort();
    return spool;
  }

 private:
  std::string dir_;
  stats::Registry registry_;
  std::unique_ptr<Spool> spool_;
};

// Spooling one minute of 100 000 series: its body written to a new file, synced, renamed
// into place.
void BM_SpoolWriteMinute(benchmark::State& state) {
  const Batch minute = Batch::Pack(BuildSeries(MinuteOfPlainSeries()));
  BenchSpool spool;
  for (auto _ : state) {
    std::string path = (*spool).Write(minute).value();
    state.PauseTiming();
    (*spool).Remove(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(minute.Body().size()));
  state.counters["file_bytes"] = static_cast<double>(minute.Body().size());
}
BENCHMARK(BM_SpoolWriteMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading that minute back. Arg 0: a file this process wrote, its counts kept beside it and
// its bytes found unchanged by their checksum; arg 1: a file found at start (a new Spool on the
// directory each time), checked and counted as it is inflated piece by piece, its records
// never decoded. Either way the file is read (size-capped, ownership checked) and its body
// kept as read. The counters: the file's size, the bytes allocated per read-back (operator
// new; zlib's own state of about 40 KiB comes on top) and their ratio to the file.
void BM_SpoolReadMinute(benchmark::State& state) {
  const bool found_at_start = state.range(0) != 0;
  const Batch minute = Batch::Pack(BuildSeries(MinuteOfPlainSeries()));
  BenchSpool spool;
  (*spool).Write(minute).value();
  size_t hosts = 0;
  long allocated = 0;
  for (auto _ : state) {
    Spool* from = &*spool;
    std::unique_ptr<Spool> reopened;
    if (found_at_start) {
      state.PauseTiming();
      reopened = spool.Reopen();
      from = reopened.get();
      state.ResumeTiming();
    }
    const long before = test_support::AllocatedBytes();
    std::optional<Batch> b = from->Next();
    allocated += test_support::AllocatedBytes() - before;
    hosts = b->Hosts().size();
    from->Release(b->SpoolFile());
  }
  const double file = static_cast<double>(minute.Body().size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(minute.Body().size()));
  state.counters["hosts"] = static_cast<double>(hosts);
  state.counters["file_bytes"] = file;
  state.counters["alloc_bytes"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.counters["alloc_per_file_byte"] =
      benchmark::Counter(static_cast<double>(allocated) / file, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpoolReadMinute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
