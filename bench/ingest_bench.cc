// Throughput of the ingest decoders, and the heap allocations of cutting a datagram into a
// reused batch (the binary links a counting operator new).
//
//   ingest_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ingest/batch.h"
#include "ingest/binary_msg.h"
#include "ingest/proto_line.h"
#include "ingest/statsd_line.h"
#include "ingest/statsd_name.h"
#include "support/alloc_count.h"

namespace hv::ingest {
namespace {

// Typical lines: every form of the grammar, names of 30 to 60 bytes.
const std::vector<std::string> kLines = {
    "app.frontend.http.requests.total.count 1 c",
    "4711 db.primary.query_time.select_statements 250ms t",
    "system.memory.used_bytes.resident_set_size 1024 g",
    "net.interface.eth0.bytes_in.cumulative_total 123456789",
    "4711 app.service.checkout.requests.accepted 3 c @0.5",
    "cache.redis.cluster01.hit_ratio.percent.current 0.9712 g",
    "queue.kafka.consumer.lag.messages.partition_17 42 g",
    "app.worker.pool.jobs.completed.successfully.total 17 c 0.25",
};

void BM_DecodeProtoLine(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    base::Result<telemetry::ObservationView> r = DecodeProtoLineView(kLines[i]);
    benchmark::DoNotOptimize(r);
    if (++i == kLines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeProtoLine);

// The same lines in the StatsD format (the derivative, which StatsD lacks, as a counter),
// decoded into a batch by the StatsD decoder; gauges go through its per-series table.
const std::vector<std::string> kStatsdLines = {
    "app.frontend.http.requests.total.count:1|c",
    "db.primary.query_time.select_statements:250|ms",
    "system.memory.used_bytes.resident_set_size:1024|g",
    "net.interface.eth0.bytes_in.cumulative_total:123456789|c",
    "app.service.checkout.requests.accepted:3|c|@0.5",
    "cache.redis.cluster01.hit_ratio.percent.current:0.9712|g",
    "queue.kafka.consumer.lag.messages.partition_17:42|g|#partition:17",
    "app.worker.pool.jobs.completed.successfully.total:17|c|@0.25",
};

// DogStatsD lines with tags: three each, two of them the keys the tagged runs list.
const std::vector<std::string> kTaggedStatsdLines = {
    "app.frontend.http.requests.total.count:1|c|#status:200,region:eu-west,host:web01",
    "db.primary.query_time.select_statements:250|ms|#region:us-east,status:ok,shard:3",
    "system.memory.used_bytes.resident_set_size:1024|g|#host:db02,region:eu-west,status:up",
    "app.service.checkout.requests.accepted:3|c|@0.5|#status:202,region:ap-south,env:prod",
    "queue.kafka.consumer.lag.messages.partition_17:42|g|#partition:17,status:lag,region:eu",
    "app.worker.pool.jobs.completed.successfully.total:17|c|#status:done,region:us-west,pool:a",
};

void DecodeStatsdLines(benchmark::State& state, const std::vector<std::string>& lines,
                       StatsdTagKeys tag_keys) {
  // Each iteration decodes one line, as one datagram or, with the first argument 1, as one of the
  // lines of a datagram holding all of them.
  const bool packed = state.range(0) == 1;
  std::string datagram;
  for (const std::string& l : lines) datagram += l + "\n";
  // With the program's default timer statistics: the timer line's value is held for them.
  StatsdDecoder decoder(std::move(tag_keys), "statsd",
                        ParseTimerStatistics(kDefaultTimerStatistics).value());
  Batch batch;
  const StatsdDecoder::OnError on_error = [](const base::Error&) {};
  uint32_t second = 1500000000;
  size_t i = 0;
  for (auto _ : state) {
    if (packed) {
      if (i == 0) decoder.DecodeDatagram(datagram, telemetry::Ts(second), batch, on_error);
    } else {
      decoder.DecodeDatagram(lines[i], telemetry::Ts(second), batch, on_error);
    }
    if (++i == lines.size()) {
      i = 0;
      // A new second now and then, so held gauges are handed on as in the listener.
      if (batch.size() > 1000) {
        decoder.Flush(telemetry::Ts(++second), batch);
        batch.Clear();
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
}
// The second argument: without (0) or with (1) statsd-tags=status,region.
StatsdTagKeys BenchTagKeys(const benchmark::State& state) {
  return state.range(1) == 1 ? *StatsdTagKeys::Parse("status,region") : StatsdTagKeys();
}

// Lines without the listed tags: the keys set cost them nothing.
void BM_DecodeStatsdLine(benchmark::State& state) {
  DecodeStatsdLines(state, kStatsdLines, BenchTagKeys(state));
}
BENCHMARK(BM_DecodeStatsdLine)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// Lines with tags: with the keys set, both listed tags are written into every name.
void BM_DecodeStatsdTags(benchmark::State& state) {
  DecodeStatsdLines(state, kTaggedStatsdLines, BenchTagKeys(state));
}
BENCHMARK(BM_DecodeStatsdTags)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// The suffixes the listed tags make for the names of the tagged lines, alone: the remembered
// suffixes' lookup.
void BM_ComposeTaggedName(benchmark::State& state) {
  StatsdTagNames names(*StatsdTagKeys::Parse("status,region"));
  std::vector<std::pair<std::string_view, std::string_view>> parts;
  for (const std::string& l : kTaggedStatsdLines) {
    const std::string_view line = l;
    parts.emplace_back(line.substr(0, line.find(':')), line.substr(line.find('#') + 1));
  }
  size_t i = 0;
  for (auto _ : state) {
    std::string_view name = parts[i].first;
    std::string_view suffix;
    benchmark::DoNotOptimize(names.Compose(name, suffix, parts[i].second));
    benchmark::DoNotOptimize(suffix);
    if (++i == parts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeTaggedName);

// The mix bench/ingest_e2e.py sends the agent, decoded alone: 10 000 names, 16 lines a
// datagram, counters and gauges alternating, and with the first argument P, P of every 100
// names timers (with the default statistics). A second passes with every S passes over the
// names (the second argument), so the held gauges and the timers' statistics are handed on as
// in the listener: S = 1 hands them on for every line, S = 400 is the agent's load at 4 M lines
// a second. The series table outgrows the faster caches, as in the agent.
void BM_DecodeStatsdMix(benchmark::State& state) {
  const int timers = static_cast<int>(state.range(0));
  constexpr int kNames = 10000;
  constexpr int kPer = 16;
  std::vector<std::string> datagrams;
  std::string d;
  for (int i = 0; i < kNames; ++i) {
    d += "host.subsystem.component.metric_number_" + std::to_string(i);
    if (i % 100 < timers) {
      d += ":" + std::to_string(1 + i % 250) + "|ms\n";
    } else {
      d += i % 2 == 0 ? ":1|c\n" : ":" + std::to_string(1 + i % 1000) + "|g\n";
    }
    if ((i + 1) % kPer == 0) datagrams.push_back(std::exchange(d, {}));
  }
  StatsdDecoder decoder(StatsdTagKeys(), "statsd",
                        ParseTimerStatistics(kDefaultTimerStatistics).value());
  Batch batch;
  const StatsdDecoder::OnError on_error = [](const base::Error&) {};
  uint32_t second = 1500000000;
  size_t i = 0;
  int64_t pass = 0;
  for (auto _ : state) {
    batch.Clear();
    decoder.DecodeDatagram(datagrams[i], telemetry::Ts(second), batch, on_error);
    if (++i == datagrams.size()) {
      i = 0;
      if (++pass == state.range(1)) {
        pass = 0;
        decoder.Flush(telemetry::Ts(++second), batch);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kPer);
}
BENCHMARK(BM_DecodeStatsdMix)->Args({0, 1})->Args({20, 1})->Args({0, 400})->Args({20, 400});

size_t HeapBytes() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// Heap bytes per timer series held by the StatsD decoder in one second, at the table's bounds:
// with the argument 0, as many series as the values bound allows, each at the per-series bound
// of exact values; with 1, the series bound, each with one value.
void BM_StatsdTimerMemory(benchmark::State& state) {
  const bool full = state.range(0) == 0;
  const size_t series =
      full ? StatsdDecoder::kMaxTimerValues / TimerValues::kExactValues : StatsdDecoder::kMaxSeries;
  const size_t per = full ? TimerValues::kExactValues : 1;
  std::vector<std::string> datagrams(series);
  for (size_t i = 0; i < series; ++i) {
    datagrams[i] = "app.service.endpoint.latency_" + std::to_string(i);
    for (size_t k = 0; k < per; ++k) datagrams[i] += ":" + std::to_string(1 + (k * 7) % 500);
    datagrams[i] += "|ms";
  }
  const StatsdDecoder::OnError on_error = [](const base::Error&) {};
  for (auto _ : state) {
    Batch batch;  // room for a datagram's timer observations, outside the measure
    batch.Reserve(per, per * 48);
    const size_t base = HeapBytes();
    auto decoder = std::make_unique<StatsdDecoder>(
        StatsdTagKeys(), "statsd",
        std::vector<TimerStatistic>{TimerStatistic::kCount, TimerStatistic::kMax,
                                    TimerStatistic::kP95});
    for (const std::string& d : datagrams) {
      decoder->DecodeDatagram(d, telemetry::Ts(1500000000), batch, on_error);
      batch.Clear();
    }
    const size_t held = HeapBytes() - base;
    state.counters["series"] = static_cast<double>(series);
    state.counters["bytes_per_series"] = static_cast<double>(held) / static_cast<double>(series);
    benchmark::DoNotOptimize(decoder);
  }
}
BENCHMARK(BM_StatsdTimerMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<uint8_t> BinaryMessage(size_t records) {
  std::vector<uint8_t> b(16, 0);
  b[3] = static_cast<uint8_t>(records);
  b[2] = static_cast<uint8_t>(records >> 8);
  b[11] = 1;                                 // host 1
  b[12] = 0x59, b[13] = 0x68, b[14] = 0x2f;  // second 1500000000
  const char types[] = {'c', 'd', 'g'};
  for (size_t i = 0; i < records; ++i) {
    const std::string name = "host.subsystem.component.metric_number_" + std::to_string(i);
    const uint64_t bits = std::bit_cast<uint64_t>(1.5 * static_cast<double>(i));
    for (int k = 7; k >= 0; --k) b.push_back(static_cast<uint8_t>(bits >> (8 * k)));
    b.push_back(static_cast<uint8_t>(types[i % 3]));
    b.push_back(static_cast<uint8_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
  }
  b[0] = static_cast<uint8_t>(b.size() >> 8);
  b[1] = static_cast<uint8_t>(b.size());
  return b;
}

void BM_DecodeObservationsBin(benchmark::State& state) {
  const std::vector<uint8_t> msg = BinaryMessage(static_cast<size_t>(state.range(0)));
  Batch batch;
  for (auto _ : state) {
    batch.Clear();
    if (DecodeObservationsBin(msg, batch)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(batch);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(msg.size()));
}
BENCHMARK(BM_DecodeObservationsBin)->Arg(16)->Arg(1000);

void BM_DecodeDatagramIntoBatch(benchmark::State& state) {
  std::string datagram;
  for (size_t i = 0; i < 16; ++i) datagram += kLines[i % kLines.size()] + "\n";
  Batch batch;
  size_t failed = 0;
  const long before = test_support::AllocationCount();
  for (auto _ : state) {
    batch.Clear();
    failed += DecodeDatagram(datagram, telemetry::Ts(1500000000), batch, [](const base::Error&) {});
    benchmark::DoNotOptimize(batch);
  }
  const long allocations = test_support::AllocationCount() - before;
  if (failed != 0 || batch.size() != 16) state.SkipWithError("lines failed to decode");
  state.SetItemsProcessed(state.iterations() * 16);
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecodeDatagramIntoBatch);

}  // namespace
}  // namespace hv::ingest

BENCHMARK_MAIN();
