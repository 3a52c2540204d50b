/*
 * Reads what a service manager passes through the environment: sockets handed over at startup, a
 * notification socket and a watchdog interval. It also checks and names sockets and their bound
 * addresses. ReadServiceEnvironment parses an Env for a given process id without side effects.
 * TakeServiceEnvironment applies it to the real process, then clears the variables and marks the
 * passed descriptors close-on-exec. CheckSocketKind, SocketName and BoundAt inspect descriptors
 * with getsockopt and getsockname so callers can match passed sockets to their configuration.
 */
#include "base/systemd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>

#include "base/errno_text.h"
#include "base/text.h"

namespace hv::base {

namespace {

// The variables TakeServiceEnvironment removes after reading.
constexpr std::string_view kVariables[] = {"LISTEN_PID",    "LISTEN_FDS",    "LISTEN_FDNAMES",
                                           "NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"};

// A whole decimal number of at most `max`; nullopt otherwise.
std::optional<long long> WholeNumber(std::string_view text, long long max) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Examples: "-1" parses but fails v < 0, "12abc" stops before the end, "+5" is not accepted by
  // from_chars, and "" is rejected.
  if (text.empty() || ec != std::errc() || ptr != end || v < 0 || v > max) return std::nullopt;
  return v;
}

std::vector<std::string> SplitNames(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t colon = list.find(':', start);
    // Empty fields are kept: "a::b" gives {"a", "", "b"}, and "" gives one empty name.
    out.emplace_back(list.substr(start, colon - start));
    if (colon == std::string_view::npos) return out;
    start = colon + 1;
  }
}

int SocketOption(int fd, int option) {
  int v = -1;
  socklen_t len = sizeof v;
  // Returns -1 on failure, leaving errno for the caller to read.
  if (::getsockopt(fd, SOL_SOCKET, option, &v, &len) != 0) return -1;
  return v;
}

}  // namespace

Result<PassedSockets> ParsePassedSockets(const Env& env, pid_t pid) {
  PassedSockets out;
  const std::optional<std::string> fds = env.Get("LISTEN_FDS");
  const std::optional<std::string> for_pid = env.Get("LISTEN_PID");
  // If either variable is missing, no sockets were passed; this is not an error.
  if (!fds || !for_pid) return out;
  const std::optional<long long> owner = WholeNumber(*for_pid, 1LL << 31);
  if (!owner) {
    return Error(Sprintf("socket activation: LISTEN_PID=%s is not a process id", *for_pid));
  }
  // The variables belong to another process, for example a parent that inherited them, so they are
  // set aside with a note instead of failing.
  if (*owner != pid) {
    out.ignored = Sprintf("LISTEN_PID=%d is not this process (%d)", *owner, pid);
    return out;
  }
  const std::optional<long long> count = WholeNumber(*fds, kMaxPassedFds);
  if (!count) {
    return Error(
        Sprintf("socket activation: LISTEN_FDS=%s is not a number of descriptors (0 to %d)", *fds,
                kMaxPassedFds));
  }
  std::vector<std::string> names;
  if (const std::optional<std::string> list = env.Get("LISTEN_FDNAMES")) {
    names = SplitNames(*list);
    // Because of SplitNames, LISTEN_FDS=1 with an empty LISTEN_FDNAMES passes here: one empty
    // name, which becomes "unknown".
    if (names.size() != static_cast<size_t>(*count)) {
      return Error(
          Sprintf("socket activation: LISTEN_FDNAMES names %d sockets, LISTEN_FDS passes %d",
                  names.size(), *count));
    }
  }
  for (int i = 0; i < *count; ++i) {
    PassedSocket s;
    // Passed descriptors are consecutive, starting at kFirstPassedFd.
    s.fd = kFirstPassedFd + i;
    s.name = names.empty() || names[i].empty() ? "unknown" : names[i];
    out.sockets.push_back(std::move(s));
  }
  return out;
}

Error Notifier::Send(std::string_view state) const {
  // Without a notification socket, sending is a no-op that succeeds.
  if (socket_.empty()) return Error();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The name must start with '/' or '@' and must be shorter than sun_path.
  if (socket_.size() >= sizeof addr.sun_path || (socket_[0] != '/' && socket_[0] != '@')) {
    return Error("notify " + socket_ + ": not a socket path or an abstract name");
  }
  std::memcpy(addr.sun_path, socket_.data(), socket_.size());
  // An abstract name starts with a NUL byte. The length below counts the exact bytes, with no
  // terminator.
  if (socket_[0] == '@') addr.sun_path[0] = '\0';
  const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket_.size());
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error("notify " + socket_ + ": socket: " + ErrnoText(errno));
  // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE.
  const ssize_t n = ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&addr), len);
  // errno is saved before close(), which may overwrite it.
  const int err = errno;
  ::close(fd);
  if (n < 0) return Error("notify " + socket_ + ": " + ErrnoText(err));
  return Error();
}

ServiceEnvironment ReadServiceEnvironment(const Env& env, pid_t pid) {
  ServiceEnvironment out;
  Result<PassedSockets> passed = ParsePassedSockets(env, pid);
  if (passed.ok()) {
    out.passed = std::move(passed.value());
  } else {
    // A bad socket variable is recorded, and the notifier and watchdog are still read.
    out.passed_error = passed.error();
  }
  const std::string socket = env.Value("NOTIFY_SOCKET");
  // The watchdog is taken only when there is a notifier to send its pings through.
  if (socket.empty()) return out;
  out.notifier = Notifier(socket);
  const std::optional<std::string> usec = env.Get("WATCHDOG_USEC");
  if (!usec) return out;
  const std::optional<long long> every = WholeNumber(*usec, 1LL << 62);
  // Zero, negative or non-numeric values disable the watchdog with a note.
  if (!every || *every == 0) {
    out.watchdog_ignored = Sprintf("WATCHDOG_USEC=%s is not a positive number", *usec);
    return out;
  }
  // Without WATCHDOG_PID, the watchdog applies to this process.
  if (const std::optional<std::string> wpid = env.Get("WATCHDOG_PID")) {
    const std::optional<long long> p = WholeNumber(*wpid, 1LL << 31);
    if (!p || *p != pid) {
      out.watchdog_ignored = Sprintf("WATCHDOG_PID=%s is not this process (%d)", *wpid, pid);
      return out;
    }
  }
  out.watchdog = std::chrono::microseconds(*every);
  return out;
}

ServiceEnvironment TakeServiceEnvironment() {
  ServiceEnvironment out = ReadServiceEnvironment(SystemEnv(), ::getpid());
  // Cleared after reading, so child processes do not inherit them.
  for (std::string_view name : kVariables) ::unsetenv(std::string(name).c_str());
  for (const PassedSocket& s : out.passed.sockets) {
    const int flags = ::fcntl(s.fd, F_GETFD);
    // Passed descriptors are marked close-on-exec, so programs started later do not receive them.
    if (flags >= 0) ::fcntl(s.fd, F_SETFD, flags | FD_CLOEXEC);
  }
  return out;
}

std::string_view SocketKindText(SocketKind kind) {
  switch (kind) {
    case SocketKind::kUdp:
      return "a UDP socket";
    case SocketKind::kUnixDatagram:
      return "a Unix datagram socket";
    case SocketKind::kUnixStreamListener:
      return "a listening Unix stream socket";
    case SocketKind::kTcpListener:
      return "a listening TCP socket";
  }
  // Reached only for a value outside the enumerators.
  return "a socket";
}

Error CheckSocketKind(int fd, SocketKind kind) {
  const int type = SocketOption(fd, SO_TYPE);
  if (type < 0) {
    // ENOTSOCK gives "is not a socket, not a UDP socket"; other errors give errno's text.
    const std::string why = errno == ENOTSOCK ? "not a socket" : ErrnoText(errno);
    return Error(Sprintf("is %s, not %s", why, SocketKindText(kind)));
  }
  const int domain = SocketOption(fd, SO_DOMAIN);
  // A getsockopt failure gives -1, which counts as not listening.
  const bool listening = SocketOption(fd, SO_ACCEPTCONN) == 1;
  const bool inet = domain == AF_INET || domain == AF_INET6;
  const std::string_view family = domain == AF_UNIX ? "Unix" : inet ? "IP" : "other";
  std::string is;
  if (type == SOCK_DGRAM) {
    is = Sprintf("%s datagram socket", family);
  } else if (type == SOCK_STREAM) {
    is = Sprintf("%s%s stream socket", listening ? "listening " : "", family);
  } else {
    is = Sprintf("%s socket of type %d", family, type);
  }
  // For example, "an IP datagram socket" or "a listening Unix stream socket".
  is.insert(0, is.starts_with("IP") || is.starts_with("other") ? "an " : "a ");
  bool fits = false;
  switch (kind) {
    case SocketKind::kUdp:
      fits = inet && type == SOCK_DGRAM;
      break;
    case SocketKind::kUnixDatagram:
      fits = domain == AF_UNIX && type == SOCK_DGRAM;
      break;
    case SocketKind::kUnixStreamListener:
      fits = domain == AF_UNIX && type == SOCK_STREAM && listening;
      break;
    case SocketKind::kTcpListener:
      fits = inet && type == SOCK_STREAM && listening;
      break;
  }
  if (fits) return Error();
  return Error(Sprintf("is %s, not %s", is, SocketKindText(kind)));
}

std::string FormatSocketAddress(const sockaddr_storage& ss) {
  // An abstract name starts with NUL, so it reads as an empty string.
  if (ss.ss_family == AF_UNIX) return reinterpret_cast<const sockaddr_un*>(&ss)->sun_path;
  char ip[INET6_ADDRSTRLEN] = "";
  if (ss.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&ss);
    inet_ntop(AF_INET, &a->sin_addr, ip, sizeof ip);
    return Sprintf("%s:%d", ip, ntohs(a->sin_port));
  }
  // Other families give an empty string.
  if (ss.ss_family != AF_INET6) return "";
  const auto* a = reinterpret_cast<const sockaddr_in6*>(&ss);
  inet_ntop(AF_INET6, &a->sin6_addr, ip, sizeof ip);
  return Sprintf("[%s]:%d", ip, ntohs(a->sin6_port));
}

std::string SocketName(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return "";
  return FormatSocketAddress(ss);
}

Result<HostPort> SplitHostPort(std::string_view address) {
  auto fail = [&](std::string_view why) { return Error(Sprintf("address %s: %s", address, why)); };
  if (!address.empty() && address[0] == '[') {
    const size_t close = address.find(']');
    if (close == std::string_view::npos) return fail("missing ']' in address");
    // "[::1]:80" gives host "::1" and port "80"; "[::1]" fails for lack of a port.
    if (close + 1 >= address.size() || address[close + 1] != ':') {
      return fail("missing port in address");
    }
    return HostPort{std::string(address.substr(1, close - 1)),
                    std::string(address.substr(close + 2))};
  }
  const size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return fail("missing port in address");
  // "::1:80" fails here; ":80" gives an empty host and port "80".
  if (address.substr(0, colon).find(':') != std::string_view::npos) {
    return fail("too many colons in address");
  }
  return HostPort{std::string(address.substr(0, colon)), std::string(address.substr(colon + 1))};
}

bool BoundAt(int fd, std::string_view address) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return false;
  if (ss.ss_family == AF_UNIX) {
    return address == reinterpret_cast<const sockaddr_un*>(&ss)->sun_path;
  }
  Result<HostPort> hp = SplitHostPort(address);
  if (!hp.ok() || (ss.ss_family != AF_INET && ss.ss_family != AF_INET6)) return false;
  addrinfo hints{};
  // With a null host, AI_PASSIVE resolves to the wildcard addresses.
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  addrinfo* res = nullptr;
  if (::getaddrinfo(hp->host.empty() ? nullptr : hp->host.c_str(), hp->port.c_str(), &hints,
                    &res) != 0) {
    return false;
  }
  const std::string bound = FormatSocketAddress(ss);
  bool same = false;
  for (const addrinfo* a = res; a != nullptr && !same; a = a->ai_next) {
    sockaddr_storage want{};
    std::memcpy(&want, a->ai_addr, a->ai_addrlen);
    // Both sides go through FormatSocketAddress, so they are compared as text.
    same = FormatSocketAddress(want) == bound;
    // An empty host means every address, which an IPv6 socket covers for both families.
    if (!same && hp->host.empty() && ss.ss_family == AF_INET6) {
      const auto* b = reinterpret_cast<const sockaddr_in6*>(&ss);
      const uint16_t port = a->ai_family == AF_INET
                                ? reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_port
                                : reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_port;
      // An IPv6 wildcard socket on the same port matches an IPv4 wildcard entry.
      same = IN6_IS_ADDR_UNSPECIFIED(&b->sin6_addr) && b->sin6_port == port;
    }
  }
  ::freeaddrinfo(res);
  return same;
}

}  // namespace hv::base
