#pragma once

// The load generator: sends observations to the aggregator's listeners, as text or StatsD lines
// (several per datagram) or binary samples, over UDP or a Unix-domain stream, at a given rate or
// flat out. Used by the hv-loadgen program and by the end-to-end ingest benchmark.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace hv::loadgen {

// kStatsd: the same observations as StatsD lines (name:value|c or |g) over UDP.
enum class Protocol { kText, kBinaryUdp, kBinaryUnix, kStatsd };

struct Options {
  Protocol protocol = Protocol::kText;
  // host:port for UDP, the socket path for a Unix-domain stream.
  std::string target = "127.0.0.1:8032";
  // Observations per datagram (text lines) or per binary message.
  int per_message = 16;
  // Distinct metric names, used in turn; every second one is a counter, the others gauges.
  int names = 10000;
  // Observations per second; 0 sends flat out.
  double rate = 0;
  // Observations to send; 0 sends until `duration` has passed.
  uint64_t count = 0;
  std::chrono::nanoseconds duration = std::chrono::seconds(10);
  // StatsD: of every 100 consecutive names the first `timers` are timers (name:v|ms), the rest
  // counters and gauges as above.
  int timers = 0;
  // StatsD: every line carries DogStatsD tags (|#status:<code>,host:web<n>,env:prod), the same
  // for every line of a name.
  bool tags = false;
  // Text lines name this host when not 0; binary messages always carry it (0: the agent's).
  uint64_t host = 0;
};

struct Stats {
  uint64_t observations = 0;  // handed to the kernel
  uint64_t messages = 0;      // datagrams or stream messages
  uint64_t send_errors = 0;   // datagrams the kernel refused
  double seconds = 0;         // wall time of the run
};

// Sends until the count or duration is reached or `stop` becomes true.
base::Result<Stats> Run(const Options& options, const std::atomic<bool>* stop = nullptr);

// The metric name of index i ("lg.m000042" for i = 42 with 10000 names).
std::string MetricName(int i);

}  // namespace hv::loadgen
