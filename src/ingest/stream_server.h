#pragma once

// What the stream listeners share: one task serves a listening stream socket (Unix-domain or
// TCP) and up to kMaxConnections connections with one poll loop, no thread per connection. One
// more connection is accepted and closed at once; a connection that sends no byte for
// kIdleTimeout (in the middle of a message or line too) is closed. A connection costs its
// descriptor and, while a message or line is arriving, one receive buffer.
//
// What the bytes mean is the framing's (StreamFraming): the binary messages of the Unix-domain
// listener (unix_server.h), the StatsD lines of the TCP listener (statsd_tcp_server.h).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "ingest/error_lines.h"
#include "ingest/listener.h"
#include "runtime/clock.h"
#include "stats/stats.h"

namespace hv::ingest {

// One accepted connection: its descriptor, the bytes of the message or line being received
// (the buffer is made at the first byte and freed once it holds nothing), the framing's own
// state between reads and the time of its last byte.
struct StreamConn {
  int fd = -1;
  std::vector<uint8_t> buf;
  size_t have = 0;
  uint32_t framing = 0;
  runtime::Clock::TimePoint last;
};

// Why a connection ends.
enum class StreamEnd { kPeerClosed, kReadError, kBroken, kIdle, kListenerClosed };

// What a stream listener makes of its connections' bytes. Called from the loop's task only.
class StreamFraming {
 public:
  virtual ~StreamFraming() = default;
  // The receive buffer of a connection.
  virtual size_t BufferSize() const = 0;
  // Takes everything complete in c.buf[0, c.have) and moves the rest to the start. An error
  // (the stream's framing is broken) ends the connection (kBroken); its text is logged.
  virtual base::Error Take(StreamConn& c) = 0;
  // The connection ends for `why`; `text` is the end's log text (for kPeerClosed and
  // kListenerClosed "EOF"), which the framing may replace.
  virtual void End(StreamConn& c, StreamEnd why, std::string& text) = 0;
  // Once per round of the loop (at least every poll period), after the reads, with `closing`
  // set for the last one.
  virtual void Round(bool closing) { (void)closing; }
};

// The texts of a stream listener's log lines.
struct StreamTexts {
  std::string network;  // "unix", "tcp": in "accept <network> <address>: ..." and "read ..."
  std::string address;
  std::string loop;  // "UnixServer.ReceiveBinaryMessages": accept errors and the closing line
  std::string conn;  // "handleBinUnixConn error:": the line of a connection's end
};

// The connection counters of a stream listener.
struct ConnectionCounters {
  stats::Gauge& open;
  stats::Counter& accepted;
  stats::Counter& refused;
  stats::Counter& idle_closed;
};

class StreamServer : public Server {
 public:
  static constexpr size_t kMaxConnections = 64;
  static constexpr std::chrono::seconds kIdleTimeout{30};
  // The longest the loop reads what its connections hold once the listener is closed.
  static constexpr std::chrono::milliseconds kDrainLimit{2000};

  // Closes the listener (see Close).
  ~StreamServer() override;

  // Closes the listener, reads what every connection already holds, closes them, waits until the
  // loop has ended and removes the socket file, if any (not a passed one). Always succeeds; a
  // second call does nothing.
  base::Error Close() override;
  // Applied to each connection accepted afterwards; 0 leaves the system default.
  void SetReadBufferSize(int bytes) override;
  // The bound local address (host:port, the port the system chose for port 0; or the path).
  std::string LocalAddress() const;

  // State shared with Close, which runs in another task than the loop.
  struct Shared;

 protected:
  // `fd`: the listening socket. `socket_file`: removed by Close (empty: none). `clock` paces
  // the retries after accept errors, times idle connections and must outlive the server.
  StreamServer(int fd, std::string socket_file, runtime::Clock& clock);

  // The loop: accepts, reads and hands the bytes to `framing`, sleeping at most `round` in
  // poll; returns when the listener is closed, after ending every connection.
  void Serve(StreamFraming& framing, const StreamTexts& texts, ConnectionCounters& counters,
             ErrorLines& lines, log::CoreLogger* logger, std::chrono::milliseconds round);

  runtime::Clock& clock_;
  // The listener came from the service manager: Close neither shuts it down nor removes its
  // file, both stay with the manager for the next instance. Set before the loop starts.
  bool passed_ = false;

 private:
  const std::string socket_file_;
  std::atomic<int> read_buffer_{0};
  std::shared_ptr<Shared> shared_;
  int listener_;  // guarded by shared_->mu for closing; -1 once closed
};

}  // namespace hv::ingest
