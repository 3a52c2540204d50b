#pragma once

// The StatsD listener over TCP (statsd-uri tcp://host:port): newline-delimited StatsD /
// DogStatsD lines (statsd_line.h) over up to kMaxConnections connections served by one task,
// with the bounds of every stream listener (stream_server.h) and lines of at most
// kMaxStreamLine bytes (line_stream.h).
//
// Lines are decoded as they complete, stamped with the second of the read that completed them.
// A last line without its line feed is decoded when the peer closes the connection; when the
// connection ends otherwise (an error, idle, the listener closing) it is dropped and counted.
// Gauges and sets are held and handed on as by the UDP listener; at Close, what is held goes on.

#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "ingest/listener.h"
#include "ingest/statsd_name.h"
#include "ingest/stream_server.h"
#include "runtime/clock.h"

namespace hv::ingest {

class StatsdTcpServer : public StreamServer {
 public:
  // Binds and listens on `address` (host:port; an empty host listens on every address).
  // `tag_keys`: the DogStatsD tags that become part of a series' name. `clock` stamps the
  // observations, times idle connections and must outlive the server.
  static base::Result<std::unique_ptr<StatsdTcpServer>> Listen(
      std::string_view address, StatsdTagKeys tag_keys = {},
      runtime::Clock& clock = runtime::SystemClock());

  // Serves a listening TCP socket passed by the service manager, bound for `address`; Close
  // leaves it open for the manager.
  static std::unique_ptr<StatsdTcpServer> Adopt(int fd, std::string_view address,
                                                StatsdTagKeys tag_keys = {},
                                                runtime::Clock& clock = runtime::SystemClock());

  // The loop: accepts, reads and decodes; returns when the listener is closed.
  void ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) override;
  // The binary protocol is not served here: raises base::TaskFault.
  void ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) override;

 private:
  StatsdTcpServer(int fd, std::string address, StatsdTagKeys tag_keys, runtime::Clock& clock);

  const std::string address_;
  const StatsdTagKeys tag_keys_;
};

}  // namespace hv::ingest
