// End-to-end ingest benchmark: hv-loadgen's sender -> UDP listener -> incoming queue ->
// accumulate task (with the real one-second ticker and a dispatcher stand-in draining the
// snapshots), all in one process.
//
// Reported per run:
//   obs_per_s       observations counted by the accumulator per second of the run (from the
//                   first send until the pipeline has drained)
//   lost, loss_pct  sent minus counted (the self-metric "agents.hv_aggregator.metrics_seen"
//                   summed over every second, from the snapshots and the saved state)
//   rx_cpu_s_per_M  CPU seconds of the listener and accumulate tasks per million observations
//   cpu_s_per_M     CPU seconds of the whole process (sender included) per million
//   peak_rss_MB     peak resident memory of the process
//
// Arguments: lines per datagram, distinct names, send rate (observations/s, 0 = flat out),
// 32 MiB receive buffer (1) or the system default (0).

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "accum/aggregator.h"
#include "app/accumulate.h"
#include "benchmark/benchmark.h"
#include "ingest/udp_server.h"
#include "loadgen/loadgen.h"
#include "log/log.h"
#include "runtime/polytick.h"

namespace hv {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kHost = 1;
constexpr uint64_t kObservations = 10'000'000;

class NoState : public agent::checkin::State {
 public:
  void CondOk(bool) override {}
  void Error(std::string_view) override {}
  void Exit() override {}
  std::string Get() override { return ""; }
  void Ok() override {}
  void Unfinished(std::string_view) override {}
  void Warn(std::string_view) override {}
};

double ThreadCpuSeconds(std::thread& t) {
  clockid_t id;
  timespec ts{};
  if (pthread_getcpuclockid(t.native_handle(), &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double ProcessCpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
         ru.ru_stime.tv_usec / 1e6;
}

double SumMetricsSeen(const telemetry::ObservationMatrix& m) {
  double sum = 0;
  if (const auto* p = m.GetPoints({kHost, app::kMetricsSeenName})) {
    for (const telemetry::DataPoint& d : *p) sum += d.Value;
  }
  return sum;
}

void BM_UdpToAccumulator(benchmark::State& st, loadgen::Protocol protocol) {
  log::SetLevel(log::kWarn);
  const int per = static_cast<int>(st.range(0));
  const int names = static_cast<int>(st.range(1));
  const double rate = static_cast<double>(st.range(2));
  const bool big_buffer = st.range(3) != 0;
  const std::string save_file = (std::filesystem::temp_directory_path() /
                                 ("pipeline_bench_" + std::to_string(getpid()) + ".dat"))
                                    .string();

  for (auto _ : st) {
    ingest::BatchQueue incoming;
    auto server = ingest::UdpServer::Listen("udp", "127.0.0.1:0");
    if (!server.ok()) {
      st.SkipWithError(server.error().message().c_str());
      return;
    }
    if (big_buffer) (*server)->SetReadBufferSize(32 << 20);
    std::unique_ptr<runtime::polytick::Ticker> ticker = runtime::polytick::New(1s, 1s);
    std::shared_ptr<runtime::polytick::Subscriber> sub = ticker->Subscribe("accumulate");
    app::OutboundChan outbound(app::kOutboundCapacity);
    double from_matrices = 0;
    std::thread drain([&] {
      while (std::optional<telemetry::ObservationMatrix> m = outbound.Recv()) {
        from_matrices += SumMetricsSeen(*m);
      }
    });
    app::AccumulateOptions options;
    options.host = kHost;
    options.save_file = save_file;
    NoState state;
    const bool binary = protocol != loadgen::Protocol::kText;
    std::thread listener([&] {
      if (binary) {
        (*server)->ReceiveGobMessages(incoming, &log::CurrentLineWriter());
      } else {
        (*server)->ReceiveMessages(incoming, &log::CurrentLineWriter());
      }
    });
    std::thread accumulate([&] { app::Accumulate(sub->C(), incoming, outbound, state, options); });

    const double cpu0 = ProcessCpuSeconds();
    const double rx0 = ThreadCpuSeconds(listener) + ThreadCpuSeconds(accumulate);
    const auto t0 = std::chrono::steady_clock::now();
    loadgen::Options lo;
    lo.protocol = protocol;
    lo.target = (*server)->LocalAddress();
    lo.per_message = per;
    lo.names = names;
    lo.rate = rate;
    lo.count = kObservations;
    base::Result<loadgen::Stats> sent = loadgen::Run(lo);
    if (!sent.ok()) {
      st.SkipWithError(sent.error().message().c_str());
      return;
    }
    // Drained: the incoming queue has stayed empty and the listener idle for a while.
    double rx_prev = -1;
    for (int quiet = 0; quiet < 5;) {
      std::this_thread::sleep_for(10ms);
      const double rx = ThreadCpuSeconds(listener) + ThreadCpuSeconds(accumulate);
      quiet = (incoming.Len() == 0 && rx - rx_prev < 0.001) ? quiet + 1 : 0;
      rx_prev = rx;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() - 0.05;
    const double rx_cpu = ThreadCpuSeconds(listener) + ThreadCpuSeconds(accumulate) - rx0;
    const double cpu = ProcessCpuSeconds() - cpu0;
    // Two more steps put the last second's count into the self-metric.
    std::this_thread::sleep_for(2200ms);

    (*server)->Close().Ignore();
    listener.join();
    incoming.Close();
    accumulate.join();
    ticker->Stop();
    sub->Unsubscribe();
    outbound.Close();
    drain.join();

    double counted = from_matrices;
    {
      accum::Aggregator saved;
      std::ifstream in(save_file, std::ios::binary);
      if (!saved.Load(in)) {
        accum::Aggregator::SeriesState s;
        if (saved.Get({kHost, app::kMetricsSeenName}, &s)) {
          for (const telemetry::DataPoint& d : s.Points) counted += d.Value;
        }
      }
      std::filesystem::remove(save_file);
    }

    const double total = static_cast<double>(sent->observations);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    st.counters["sent"] = total;
    st.counters["send_s"] = sent->seconds;
    st.counters["obs_per_s"] = counted / seconds;
    st.counters["lost"] = total - counted;
    st.counters["loss_pct"] = 100.0 * (total - counted) / total;
    st.counters["rx_cpu_s_per_M"] = rx_cpu / (counted / 1e6);
    st.counters["cpu_s_per_M"] = cpu / (total / 1e6);
    st.counters["peak_rss_MB"] = ru.ru_maxrss / 1024.0;
  }
}

void TextArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"per", "names", "rate", "bigbuf"});
  b->Args({16, 10000, 3'000'000, 0});
  b->Args({16, 10000, 3'000'000, 1});
  b->Args({16, 10000, 0, 1});
  b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BinaryArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"per", "names", "rate", "bigbuf"});
  b->Args({200, 10000, 0, 1});
  b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_UdpToAccumulator, text, loadgen::Protocol::kText)->Apply(TextArgs);
BENCHMARK_CAPTURE(BM_UdpToAccumulator, binary, loadgen::Protocol::kBinaryUdp)->Apply(BinaryArgs);

}  // namespace
}  // namespace hv

BENCHMARK_MAIN();
