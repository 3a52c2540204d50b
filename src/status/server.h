// The local status endpoint: a small HTTP/1.1 server answering GET /metrics (the agent's own
// metrics in the Prometheus text format) and GET /health (see health.h).
//
// It serves from one thread of its own. A request is read under a deadline and a size limit,
// at most a handful of connections are served at once (further ones are closed at accept), and
// every answer closes the connection, so a slow or hostile client cannot hold the endpoint.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "stats/stats.h"
#include "status/health.h"

namespace hv::status {

struct Sources {
  const stats::Registry* registry = &stats::Default();
  bool process = true;                   // add the process_* families
  std::function<HealthReport()> health;  // null: /health always answers healthy
};

struct Limits {
  size_t header_bytes = 8192;  // the request line and headers
  std::chrono::milliseconds read_deadline{5000};
  size_t connections = 4;
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  bool allow_get = false;  // a 405 names the allowed method
};

// The answer to a parsed request.
Response Route(std::string_view method, std::string_view target, const Sources& sources);

// Parses `bytes` as one whole request under `limits` and routes it; a request that does not
// parse gets a 400. The server reads from a socket with the same parser settings.
Response HandleRequestBytes(std::string_view bytes, const Sources& sources, const Limits& limits);

class StatusServer {
 public:
  // Listens on `address` (host:port, [v6]:port; an empty host is every address) and starts
  // serving. A failure to resolve or bind is returned.
  static base::Result<std::unique_ptr<StatusServer>> Start(std::string_view address,
                                                           Sources sources, Limits limits = {});
  // Serves on a listening TCP socket passed by the service manager. REQUIRES: the socket's
  // kind was checked (base::CheckSocketKind).
  static std::unique_ptr<StatusServer> Adopt(int fd, Sources sources, Limits limits = {});
  ~StatusServer();  // stops serving and closes every connection

  // The bound address as host:port (the chosen port for port 0).
  std::string LocalAddress() const;

  struct Impl;

 private:
  explicit StatusServer(std::unique_ptr<Impl> impl);
  // Starts the accept loop and the serving thread.
  static std::unique_ptr<StatusServer> Serve(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hv::status
