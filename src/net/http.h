#pragma once

// The process-wide HTTP transport: every outgoing HTTP(S) request of the agent goes through
// RoundTrip, which picks the proxy, dials (direct or through SOCKS5), speaks TLS against the
// configured roots, applies the time-outs and keeps idle connections for reuse.
//
// NetSetup (net/setup.h) builds the transport once at start-up; SetConnRWTimeout and
// SetStackDumpOnCancel may be called at any time afterwards. Everything here is safe for
// concurrent use.

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "net/setup.h"

namespace hv::net {

struct HttpRequest {
  std::string method;  // "GET", "POST", "PUT", "HEAD", ...
  std::string url;     // absolute http(s) URL
  // Sent in this order. Host, Content-Length and Connection are set by the transport and
  // must not be given here.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpResponse {
  int status = 0;
  std::string status_line;  // code and reason, e.g. "404 Not Found"
  std::string proto;        // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // in received order
  std::string body;

  // The first value of the header `name` (case-insensitive), empty when absent.
  std::string Header(std::string_view name) const;
  // Every value of the header `name` (case-insensitive), in received order.
  std::vector<std::string> Headers(std::string_view name) const;
};

// A cancel signal for one request: Cancel() (from any thread) makes a request that carries the
// token fail at once with an error. Neither copyable nor movable.
class CancelToken {
 public:
  CancelToken();
  ~CancelToken();
  CancelToken(const CancelToken&) = delete;
  CancelToken& operator=(const CancelToken&) = delete;

  void Cancel();
  bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }
  // A descriptor that becomes readable once cancelled (for poll()); owned by the token.
  int WaitFd() const { return fd_; }

 private:
  std::atomic<bool> cancelled_{false};
  int fd_ = -1;
};

// Sends one request through the process-wide transport (proxy choice, dialer, TLS roots,
// time-outs, keep-alive pool) and reads the whole response. Never follows redirects: a 3xx
// comes back as a response. `total_timeout` bounds the whole exchange including the body
// (0 = none); when it expires the request is cancelled through the audited cancel hook and
// fails. A cancel through `cancel` fails the request with "net/http: request canceled".
// Errors read `<METHOD> "<url>": <detail>`; a connect time-out and an exceeded read/write
// deadline carry "i/o timeout" in the detail, the other time-outs do not.
base::Result<HttpResponse> RoundTrip(const HttpRequest& req, std::chrono::nanoseconds total_timeout,
                                     const CancelToken* cancel = nullptr);

// The total time-out of the process-wide default HTTP client.
inline constexpr std::chrono::seconds kDefaultClientTimeout{60};

}  // namespace hv::net
