#pragma once

// The process-wide network set-up: the default transport that every API call goes through, the
// per-operation read and write deadline of its connections, the stack dump on slow
// cancellations and the built-in CA roots. NetSetup runs once at start-up, before any task uses
// the network; the two switches may be flipped at any time and every later read, write or
// cancellation sees the new value.

#include <chrono>
#include <memory>
#include <string_view>

#include "base/env.h"
#include "base/error.h"

namespace hv::net {

class Transport;

// Builds the process-wide transport from the `proxy-uri` option ("" = direct, "auto" = from
// the environment, or an http/https/socks/socks5 URL) and the `override-os-certs` flag. Returns
// the URL parser's error, "unknown scheme <s>" or a SOCKS URL error. With "auto", the proxy
// variables are read from `env` once, here.
base::Error NetSetup(std::string_view proxy_uri, bool use_builtin_roots,
                     const base::Env& env = base::SystemEnv());

// Per-operation read and write deadline of direct and HTTP-proxied connections; 0 or less
// means none.
void SetConnRWTimeout(std::chrono::nanoseconds d);
std::chrono::nanoseconds ConnRWTimeout();

// Whether a cancellation that takes over a minute dumps the task stacks to the log.
void SetStackDumpOnCancel(bool on);
bool StackDumpOnCancel();

// Installs the built-in CA roots in place of the system roots, at most once per process.
// A built-in set that yields no certificate is a fault ("invalid PEM", base::TaskFault).
void LoadCaRootCerts();

// The process-wide transport (made with default options on first use until NetSetup installs
// its own), and its replacement.
std::shared_ptr<Transport> DefaultTransport();
void SetDefaultTransport(std::shared_ptr<Transport> t);

}  // namespace hv::net
