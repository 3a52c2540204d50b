/*
 * Binds an IP socket for a listener. The network name's suffix picks the address family. An empty
 * host binds the wildcard address: IPv6 dual-stack, or IPv4 when IPv6 sockets are unsupported. A
 * named host is resolved with getaddrinfo, preferring an IPv4 result. BindOne makes, configures
 * and binds each socket, recording the failing step and errno, which become the message after the
 * "listen <network> <address>: " prefix.
 */
#include "ingest/inet_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/errno_text.h"
#include "base/systemd.h"
#include "base/text.h"

namespace hv::ingest {

namespace {

using base::ErrnoText;

// Creates and binds the socket for one resolved address; returns the descriptor or the errno
// together with the step that failed.
struct BindFailure {
  const char* step;
  int err;
};

base::Result<int> BindOne(const sockaddr* addr, socklen_t len, int family, int type, int v6only,
                          BindFailure* failure) {
  const int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *failure = {"socket", errno};
    return base::Error("socket");
  }
  // A v6only of -1 leaves the system's default; 1 limits the socket to IPv6, and 0 lets it take
  // IPv4 too.
  if (family == AF_INET6 && v6only >= 0) {
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
  }
  if (type == SOCK_STREAM) {
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  // On a failed bind the descriptor is closed here, so the caller owns a descriptor only on
  // success.
  if (::bind(fd, addr, len) != 0) {
    *failure = {"bind", errno};
    ::close(fd);
    return base::Error("bind");
  }
  return fd;
}

}  // namespace

base::Result<int> BindInetSocket(std::string_view network, std::string_view address, int type) {
  const std::string prefix = base::Sprintf("listen %s %s: ", network, address);
  base::Result<base::HostPort> hp = base::SplitHostPort(address);
  if (!hp.ok()) return base::Error(prefix + hp.error().message());

  // Example: "udp4" gives AF_INET, "tcp6" gives AF_INET6, and "udp" or "tcp" stays AF_UNSPEC.
  int family = AF_UNSPEC;
  if (network.ends_with('4')) family = AF_INET;
  if (network.ends_with('6')) family = AF_INET6;

  BindFailure failure{"bind", 0};
  int fd = -1;
  if (hp->host.empty()) {
    // Every address: dual-stack without a family given where the system has IPv6, else IPv4 only.
    addrinfo hints{};
    hints.ai_socktype = type;
    hints.ai_flags = AI_PASSIVE;
    // This lookup only turns the port, a number or a service name, into network byte order;
    // AF_INET makes ai_addr a sockaddr_in.
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    const int rc = ::getaddrinfo(nullptr, hp->port.c_str(), &hints, &res);
    if (rc != 0) {
      return base::Error(prefix + base::Sprintf("unknown port %s", hp->port));
    }
    const uint16_t port = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_port;
    ::freeaddrinfo(res);
    bool v4 = family == AF_INET;
    if (family != AF_INET) {
      sockaddr_in6 a6{};
      a6.sin6_family = AF_INET6;
      a6.sin6_addr = in6addr_any;
      a6.sin6_port = port;
      base::Result<int> r = BindOne(reinterpret_cast<const sockaddr*>(&a6), sizeof a6, AF_INET6,
                                    type, family == AF_INET6 ? 1 : 0, &failure);
      if (r.ok()) fd = r.value();
      // "udp" or "tcp" on a system without IPv6 sockets listens on every IPv4 address instead.
      v4 = !r.ok() && family == AF_UNSPEC && failure.err == EAFNOSUPPORT;
    }
    if (v4) {
      sockaddr_in a4{};
      a4.sin_family = AF_INET;
      a4.sin_addr.s_addr = htonl(INADDR_ANY);
      a4.sin_port = port;
      base::Result<int> r =
          BindOne(reinterpret_cast<const sockaddr*>(&a4), sizeof a4, AF_INET, type, -1, &failure);
      if (r.ok()) fd = r.value();
    }
  } else {
    addrinfo hints{};
    hints.ai_socktype = type;
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = family;
    addrinfo* res = nullptr;
    const int rc = ::getaddrinfo(hp->host.c_str(), hp->port.c_str(), &hints, &res);
    if (rc != 0) {
      return base::Error(prefix + (rc == EAI_NONAME ? std::string("no such host")
                                                    : std::string(gai_strerror(rc))));
    }
    // Without a family given, an IPv4 address of the name is preferred, as for every listener of
    // the agent.
    const addrinfo* pick = res;
    if (family == AF_UNSPEC) {
      for (const addrinfo* a = res; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
          pick = a;
          break;
        }
      }
    }
    // pick points into res, which is freed only after the bind. A picked IPv6 address gets
    // IPV6_V6ONLY, so it binds that family alone.
    base::Result<int> r = BindOne(pick->ai_addr, pick->ai_addrlen, pick->ai_family, type,
                                  pick->ai_family == AF_INET6 ? 1 : -1, &failure);
    ::freeaddrinfo(res);
    if (r.ok()) fd = r.value();
  }
  if (fd < 0) {
    return base::Error(prefix + base::Sprintf("%s: %s", failure.step, ErrnoText(failure.err)));
  }
  return fd;
}

}  // namespace hv::ingest
