#pragma once

// The HTTP/1.1 transport behind RoundTrip. NetSetup (net/setup.h) builds the process-wide one;
// tests build their own with short time-outs and their own roots.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "net/conn.h"
#include "net/http.h"
#include "net/url.h"

namespace hv::net {

struct TransportOptions {
  // The HTTP proxy for a request URL (nullopt = direct); unset = never a proxy.
  std::function<base::Result<std::optional<Url>>(const Url&)> proxy;
  // When set, every connection is dialled through it (SOCKS) and not wrapped in
  // RwTimeoutConn; otherwise Direct() is used and the connection is wrapped.
  std::shared_ptr<Dialer> dialer;
  std::chrono::nanoseconds tls_handshake_timeout = std::chrono::seconds(10);
  std::chrono::nanoseconds response_header_timeout = std::chrono::seconds(30);
  // How long a cancellation may take before the audit dumps the stacks.
  std::chrono::nanoseconds cancel_dump_after = std::chrono::seconds(60);
  std::chrono::nanoseconds idle_conn_timeout = std::chrono::seconds(90);
  size_t max_idle_per_host = 2;
  // The clock the request time-outs above and the idle connections' age are read on: null for
  // the steady clock; a runtime::FakeClock lets a test run them out by advancing it. (The
  // connections' own read/write and connect deadlines stay on the steady clock.)
  const runtime::Clock* clock = nullptr;
};

class TlsContext;

class Transport {
 public:
  // Uses the system roots.
  explicit Transport(TransportOptions options);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  base::Result<HttpResponse> RoundTrip(const HttpRequest& req,
                                       std::chrono::nanoseconds total_timeout,
                                       const CancelToken* cancel);

  // Replaces the roots for new connections with the certificates of `pem` and drops idle
  // connections; "invalid PEM" when it holds none.
  base::Error UseRoots(std::string_view pem);

  size_t IdleCount() const;
  void CloseIdle();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The audited cancellation: WARN "Cancelling request with uri %q", run `cancel`, WARN
// "Request with uri %q successfully cancelled after %v". When `cancel` takes longer than
// `dump_after` and stack dumps are on, the stack of the cancelling task is logged at INFO as
// one line of hexadecimal digits.
void AuditCancel(std::string_view request_uri, const std::function<void()>& cancel,
                 std::chrono::nanoseconds dump_after);

// The built-in CA roots (PEM text).
std::string_view BuiltinRootsPem();

}  // namespace hv::net
