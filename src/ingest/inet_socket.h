// The IP sockets of the listeners: the UDP listeners and the StatsD TCP listener.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::ingest {

// A close-on-exec socket of `type` (SOCK_DGRAM or SOCK_STREAM) bound to `address` (host:port,
// [v6host]:port or :port; an empty host binds every address, dual-stack where the system has
// IPv6). `network` is "udp" or "tcp", or with "4" or "6" appended to restrict the address
// family; a host name with an IPv4 address binds that one. A stream socket may reuse a port
// left in TIME_WAIT and is not yet listening. Errors: "listen <network> <address>: <why>".
base::Result<int> BindInetSocket(std::string_view network, std::string_view address, int type);

}  // namespace hv::ingest
