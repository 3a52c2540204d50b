#pragma once

// The Unix-domain stream listener: serves the binary protocol over up to kMaxConnections
// connections from one task, a poll loop over the listener and the connections. One more
// connection is accepted and closed at once; a connection that sends no byte for kIdleTimeout
// (in the middle of a message too) is closed. A connection costs its descriptor and, while a
// message is arriving, one receive buffer.
//
// The socket file is created with owner and group permissions only (rw-rw----, further
// narrowed by the umask). A stale socket file at the path (one nobody listens on any more) is
// replaced; a live socket or a file of any other kind is never touched and makes Listen fail.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/error.h"
#include "ingest/listener.h"
#include "runtime/clock.h"

namespace hv::ingest {

class UnixServer : public Server {
 public:
  static constexpr size_t kMaxConnections = 64;
  static constexpr std::chrono::seconds kIdleTimeout{30};
  // The longest the loop reads what its connections hold once the listener is closed.
  static constexpr std::chrono::milliseconds kDrainLimit{2000};

  // Creates the listening socket at `path`. `clock` paces the retries after accept errors and
  // must outlive the server.
  static base::Result<std::unique_ptr<UnixServer>> Listen(
      std::string_view path, runtime::Clock& clock = runtime::SystemClock());

  // Serves a listening socket passed by the service manager, bound at `path`. Close neither
  // shuts it down nor removes its file: both stay with the manager for the next instance.
  static std::unique_ptr<UnixServer> Adopt(int fd, std::string_view path,
                                           runtime::Clock& clock = runtime::SystemClock());

  // Closes the listener (see Close).
  ~UnixServer() override;

  // Closes the listener, reads what every connection already holds, closes them, waits until the
  // loop has ended and removes the socket file (not a passed one). Always succeeds; a second
  // call does nothing.
  base::Error Close() override;
  // The loop: accepts, receives and decodes; returns when the listener is closed.
  void ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) override;
  // The text protocol is not served on Unix-domain sockets: raises base::TaskFault.
  void ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) override;
  // Applied to each connection accepted afterwards; 0 leaves the system default.
  void SetReadBufferSize(int bytes) override;

  const std::string& filename() const { return filename_; }

  // State shared with the connection tasks, which may outlive a call into the server by a
  // few instructions.
  struct Shared;

 private:
  UnixServer(int fd, std::string filename, runtime::Clock& clock);

  const std::string filename_;
  runtime::Clock& clock_;
  std::atomic<int> read_buffer_{0};
  std::shared_ptr<Shared> shared_;
  int listener_;         // guarded by shared_->mu for closing; -1 once closed
  bool passed_ = false;  // the listener came from the service manager
};

}  // namespace hv::ingest
