#pragma once

// The two protocols between the agent and a service manager (systemd), kept small and our own
// so that the agent links no further library and tests need no service manager:
//
// - Passed sockets: the manager binds the listening sockets and hands them over as descriptors
//   3, 4, ... with LISTEN_PID (the process they are for), LISTEN_FDS (how many) and
//   LISTEN_FDNAMES (a name per descriptor, ':'-separated; the agent names each after the option
//   of its listener).
// - Notifications: one datagram of "NAME=value" lines to the Unix datagram socket NOTIFY_SOCKET
//   (a path, or an abstract name written with a leading '@'): READY=1, STOPPING=1, RELOADING=1,
//   WATCHDOG=1, STATUS=... The watchdog wants WATCHDOG=1 at least every WATCHDOG_USEC
//   microseconds when WATCHDOG_PID is this process or unset.
//
// TakeServiceEnvironment reads all of it once at start and unsets the variables, so programs
// the agent starts do not inherit them.

#include <sys/socket.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/error.h"

namespace hv::base {

// The first descriptor a service manager passes.
inline constexpr int kFirstPassedFd = 3;
// The most descriptors accepted from LISTEN_FDS.
inline constexpr int kMaxPassedFds = 256;

struct PassedSocket {
  int fd = -1;
  std::string name;  // its FileDescriptorName; "unknown" when the manager gave none
  friend bool operator==(const PassedSocket&, const PassedSocket&) = default;
};

// The sockets of LISTEN_PID/LISTEN_FDS/LISTEN_FDNAMES in `env` for process `pid`: none when
// LISTEN_FDS or LISTEN_PID is unset, or when LISTEN_PID names another process (`ignored` then
// says why). Errors: a count or pid that is not a number, more than kMaxPassedFds
// descriptors, or a name list whose length differs from the count.
struct PassedSockets {
  std::vector<PassedSocket> sockets;
  std::string ignored;  // why variables that were set were not used; empty otherwise
};
Result<PassedSockets> ParsePassedSockets(const Env& env, pid_t pid);

// Sends notifications to the service manager; does nothing without a socket.
class Notifier {
 public:
  Notifier() = default;  // no manager
  // `socket` is the value of NOTIFY_SOCKET ("" for none).
  explicit Notifier(std::string socket) : socket_(std::move(socket)) {}

  bool enabled() const { return !socket_.empty(); }
  // Sends `state` ("READY=1", or several lines) as one datagram. Safe from any thread.
  Error Send(std::string_view state) const;

 private:
  std::string socket_;
};

// What the service manager asked of this process.
struct ServiceEnvironment {
  PassedSockets passed;
  Error passed_error;  // LISTEN_* could not be read; no socket was taken
  Notifier notifier;
  std::chrono::microseconds watchdog{0};  // ping at least this often; 0: no watchdog
  std::string watchdog_ignored;           // why WATCHDOG_* set was not used
};

// ServiceEnvironment of `env` for process `pid` (see the file comment). Without NOTIFY_SOCKET
// there is no watchdog either.
ServiceEnvironment ReadServiceEnvironment(const Env& env, pid_t pid);

// Reads the process's own environment, unsets every variable of both protocols and marks the
// passed descriptors close-on-exec. Call once, before other threads start.
ServiceEnvironment TakeServiceEnvironment();

// What kind of socket a listener needs.
enum class SocketKind {
  kUdp,                 // an IPv4 or IPv6 datagram socket
  kUnixDatagram,        // a Unix-domain datagram socket
  kUnixStreamListener,  // a listening Unix-domain stream socket
  kTcpListener,         // a listening IPv4 or IPv6 stream socket
};

// "a UDP socket", "a Unix datagram socket", ...
std::string_view SocketKindText(SocketKind kind);

// Checks that descriptor `fd` is a socket of `kind`. Error: "is <what it is>, not <kind>".
Error CheckSocketKind(int fd, SocketKind kind);

// The local address of socket `fd`: "host:port", "[v6]:port" or a Unix path; "" when unknown.
std::string SocketName(int fd);
// The same for an address already read.
std::string FormatSocketAddress(const sockaddr_storage& ss);

// Whether socket `fd` is bound where `address` (host:port, [v6]:port, :port, or a path starting
// with '/') says: the same port on an address of the host name (any address for an empty
// host), or the same path.
bool BoundAt(int fd, std::string_view address);

// Splits host:port, [v6host]:port or :port. Error: "address <address>: <why>".
struct HostPort {
  std::string host;
  std::string port;
};
Result<HostPort> SplitHostPort(std::string_view address);

}  // namespace hv::base
