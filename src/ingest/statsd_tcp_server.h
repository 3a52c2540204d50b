#pragma once

// The StatsD listener over TCP (statsd-uri tcp://host:port): newline-delimited StatsD /
// DogStatsD lines (statsd_line.h) over up to kMaxConnections connections served by one task,
// with the bounds of every stream listener (stream_server.h) and lines of at most
// kMaxStreamLine bytes (line_stream.h).
//
// Lines are decoded as they complete, stamped with the second of the read that completed them.
// A last line without its line feed is decoded when the peer closes the connection; when the
// connection ends otherwise (an error, idle, the listener closing) it is dropped and counted.
// Gauges, sets and timer statistics are held and handed on as by the UDP listener (the
// accumulate loop takes them through HandOnHeld); at Close, what is held goes on.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "ingest/listener.h"
#include "ingest/statsd_line.h"
#include "ingest/statsd_name.h"
#include "ingest/statsd_timer.h"
#include "ingest/stream_server.h"
#include "runtime/clock.h"

namespace hv::ingest {

class StatsdTcpServer : public StreamServer {
 public:
  // Binds and listens on `address` (host:port; an empty host listens on every address).
  // `tag_keys`: the DogStatsD tags that become part of a series' name; `timer_statistics`:
  // the statistics handed on for its timers. `clock` stamps the observations, times idle
  // connections and must outlive the server.
  static base::Result<std::unique_ptr<StatsdTcpServer>> Listen(
      std::string_view address, StatsdTagKeys tag_keys = {},
      std::vector<TimerStatistic> timer_statistics = {},
      runtime::Clock& clock = runtime::SystemClock());

  // Serves a listening TCP socket passed by the service manager, bound for `address`; Close
  // leaves it open for the manager.
  static std::unique_ptr<StatsdTcpServer> Adopt(int fd, std::string_view address,
                                                StatsdTagKeys tag_keys = {},
                                                std::vector<TimerStatistic> timer_statistics = {},
                                                runtime::Clock& clock = runtime::SystemClock());

  // The loop: accepts, reads and decodes; returns when the listener is closed.
  void ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) override;
  // The binary protocol is not served here: raises base::TaskFault.
  void ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) override;
  // The StatsD decoder's held points (StatsdDecoder::HandOn).
  void HandOnHeld(telemetry::Ts now, Batch& batch) override;

 private:
  StatsdTcpServer(int fd, std::string address, StatsdTagKeys tag_keys,
                  std::vector<TimerStatistic> timer_statistics, runtime::Clock& clock);

  const std::string address_;
  // The decoder outlives its receive loop (a loop restarted after a fault goes on with the
  // held state) and is shared with the accumulate loop's HandOnHeld; the receive loop never
  // holds the lock while it waits for the queue.
  std::mutex decoder_mu_;
  StatsdDecoder decoder_;  // guarded by decoder_mu_
};

}  // namespace hv::ingest
