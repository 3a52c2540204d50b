#include "net/setup.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "net/conn.h"
#include "net/http.h"
#include "net/proxy.h"
#include "net/transport.h"

namespace hv::net {
namespace {

// The process's network settings. The transport and the dump switch are read far more often
// than written; the read and write deadline is read by every operation of every connection.
std::shared_mutex settings_mu;
std::shared_ptr<Transport> default_transport;  // guarded by settings_mu
bool dump_stacks = false;                      // guarded by settings_mu
std::atomic<int64_t> conn_rw_timeout_ns{0};

// The built-in roots go in at most once, whichever task asks first.
std::mutex root_mutex;
bool certs_loaded = false;  // guarded by root_mutex

// The transport options that `proxy_uri` asks for; the errors of NetSetup.
base::Result<TransportOptions> ProxyOptions(std::string_view proxy_uri, const base::Env& env) {
  TransportOptions options;
  if (proxy_uri.empty()) return options;
  if (proxy_uri == "auto") {
    std::shared_ptr<Dialer> d = FromEnvironment(env);
    if (d != Direct()) {
      options.dialer = std::move(d);
      return options;
    }
    // The transport outlives `env`; it keeps the variables as they are now.
    std::shared_ptr<const base::MemoryEnv> vars = base::SnapshotEnv(env, kHttpProxyVars);
    options.proxy = [vars](const Url& request) { return HttpProxyFromEnvironment(request, *vars); };
    return options;
  }
  auto url = ParseUrl(proxy_uri);
  if (!url.ok()) return url.error();
  const std::string& scheme = url->scheme;
  if (scheme == "http" || scheme == "https") {
    Url fixed = url.value();
    options.proxy = [fixed](const Url&) -> base::Result<std::optional<Url>> {
      return std::optional<Url>(fixed);
    };
  } else if (scheme == "socks" || scheme == "socks5") {
    auto d = FromURL(&url.value(), Direct());
    if (!d.ok()) return d.error();
    options.dialer = std::move(d.value());
  } else {
    return base::Error("unknown scheme " + scheme);
  }
  return options;
}

}  // namespace

std::shared_ptr<Transport> DefaultTransport() {
  {
    std::shared_lock<std::shared_mutex> lock(settings_mu);
    if (default_transport) return default_transport;
  }
  std::unique_lock<std::shared_mutex> lock(settings_mu);
  if (!default_transport) default_transport = std::make_shared<Transport>(TransportOptions{});
  return default_transport;
}

void SetDefaultTransport(std::shared_ptr<Transport> t) {
  std::unique_lock<std::shared_mutex> lock(settings_mu);
  default_transport = std::move(t);
}

base::Result<HttpResponse> RoundTrip(const HttpRequest& req, std::chrono::nanoseconds total_timeout,
                                     const CancelToken* cancel) {
  return DefaultTransport()->RoundTrip(req, total_timeout, cancel);
}

void SetConnRWTimeout(std::chrono::nanoseconds d) { conn_rw_timeout_ns.store(d.count()); }

std::chrono::nanoseconds ConnRWTimeout() {
  return std::chrono::nanoseconds(conn_rw_timeout_ns.load());
}

void SetStackDumpOnCancel(bool on) {
  std::unique_lock<std::shared_mutex> lock(settings_mu);
  dump_stacks = on;
}

bool StackDumpOnCancel() {
  std::shared_lock<std::shared_mutex> lock(settings_mu);
  return dump_stacks;
}

void LoadCaRootCerts() {
  std::lock_guard<std::mutex> lock(root_mutex);
  if (certs_loaded) return;
  certs_loaded = true;
  if (base::Error err = DefaultTransport()->UseRoots(BuiltinRootsPem())) {
    throw base::TaskFault("invalid PEM");
  }
}

base::Error NetSetup(std::string_view proxy_uri, bool use_builtin_roots, const base::Env& env) {
  SetDirect(std::make_shared<TcpDialer>(std::chrono::seconds(30), std::chrono::seconds(30)));
  auto options = ProxyOptions(proxy_uri, env);
  if (!options.ok()) return options.error();
  SetDefaultTransport(std::make_shared<Transport>(std::move(options.value())));
  if (use_builtin_roots) LoadCaRootCerts();
  return base::Error();
}

}  // namespace hv::net
