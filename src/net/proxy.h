#pragma once

// Choosing a proxy: SOCKS5 dialers from a URL or from the environment, and the environment
// rule for HTTP proxies. None of this logs; unusable settings are skipped.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/env.h"
#include "base/error.h"
#include "net/conn.h"
#include "net/url.h"

namespace hv::net {

// A SOCKS5 dialer for a "socks" or "socks5" URL (port 1080 when none is given) that reaches
// the proxy through `forward`. `url` may be null.
base::Result<std::shared_ptr<Dialer>> FromURL(const Url* url, std::shared_ptr<Dialer> forward);

// The dialer described by one variable (a bare host:port is read as a socks URL), wrapped in a
// PerHost with the NO_PROXY / no_proxy exceptions when those are set; nullptr when the variable
// is empty or unusable. The variables are read from `env`.
std::shared_ptr<Dialer> FromEnvironmentVar(std::string_view name,
                                           const base::Env& env = base::SystemEnv());

// The first usable of SOCKS_SERVER, ALL_PROXY, all_proxy; Direct() itself when none is.
std::shared_ptr<Dialer> FromEnvironment(const base::Env& env = base::SystemEnv());

// The HTTP proxy for a request URL by the environment rule: HTTPS_PROXY / https_proxy for
// https requests, falling back to HTTP_PROXY / http_proxy, which also serve http requests;
// destinations matched by NO_PROXY / no_proxy go direct. nullopt = direct. A proxy value that
// is not a URL even with "http://" in front is an error.
base::Result<std::optional<Url>> HttpProxyFromEnvironment(const Url& request,
                                                          const base::Env& env = base::SystemEnv());

// The variables HttpProxyFromEnvironment reads.
inline constexpr std::string_view kHttpProxyVars[] = {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                                                      "http_proxy",  "NO_PROXY",    "no_proxy"};

// Whether the NO_PROXY list `no_proxy` sends `host` (with `port`) direct: "*" matches all;
// entries are addresses, networks, "name" (the name and its subdomains), ".name" or "*.name"
// (subdomains only), each optionally with ":port".
bool NoProxyMatches(std::string_view no_proxy, std::string_view host, std::string_view port);

}  // namespace hv::net
