#pragma once

// The Unix-domain stream listener: serves the binary protocol over up to kMaxConnections
// connections from one task, with the bounds of every stream listener (stream_server.h).
//
// The socket file is created with owner and group permissions only (rw-rw----, further
// narrowed by the umask). A stale socket file at the path (one nobody listens on any more) is
// replaced; a live socket or a file of any other kind is never touched and makes Listen fail.

#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "ingest/listener.h"
#include "ingest/stream_server.h"
#include "runtime/clock.h"

namespace hv::ingest {

class UnixServer : public StreamServer {
 public:
  // Creates the listening socket at `path`. `clock` paces the retries after accept errors and
  // must outlive the server.
  static base::Result<std::unique_ptr<UnixServer>> Listen(
      std::string_view path, runtime::Clock& clock = runtime::SystemClock());

  // Serves a listening socket passed by the service manager, bound at `path`. Close neither
  // shuts it down nor removes its file: both stay with the manager for the next instance.
  static std::unique_ptr<UnixServer> Adopt(int fd, std::string_view path,
                                           runtime::Clock& clock = runtime::SystemClock());

  // The loop: accepts, receives and decodes; returns when the listener is closed.
  void ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) override;
  // The text protocol is not served on Unix-domain sockets: raises base::TaskFault.
  void ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) override;

  const std::string& filename() const { return filename_; }

 private:
  UnixServer(int fd, std::string filename, runtime::Clock& clock);

  const std::string filename_;
};

}  // namespace hv::ingest
