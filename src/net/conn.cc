/*
 * Implements TCP connections and the TCP dialer on non-blocking sockets. Each connect, read or
 * write first tries the system call, and on EINPROGRESS or EAGAIN waits in WaitFd. WaitFd polls
 * the socket together with an optional cancel token's descriptor and wakes at the nearest of the
 * operation deadline and the Interrupt's phase and total deadlines. DialWith resolves the address
 * and tries each result with ConnectOne under one shared deadline, then wraps the first socket
 * that connects in a TcpConn carrying the Interrupt.
 */
#include "net/conn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>

#include "base/errno_text.h"
#include "net/http.h"
#include "net/url.h"
#include "runtime/clock.h"

namespace hv::net {
namespace {

using SteadyClock = std::chrono::steady_clock;

using base::ErrnoText;

// INET6_ADDRSTRLEN fits the text of both families. Any other family, such as a Unix socket, gives
// "?".
std::string SockAddrText(const sockaddr* sa) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (sa->sa_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf);
    return JoinHostPort(buf, std::to_string(ntohs(in->sin_port)));
  }
  if (sa->sa_family == AF_INET6) {
    auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    inet_ntop(AF_INET6, &in6->sin6_addr, buf, sizeof buf);
    return JoinHostPort(buf, std::to_string(ntohs(in6->sin6_port)));
  }
  return "?";
}

// local picks getsockname (this end) over getpeername; a failed call, such as getpeername on an
// unconnected socket, gives "?".
std::string PeerText(int fd, bool local) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  int rc = local ? getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len)
                 : getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  if (rc != 0) return "?";
  return SockAddrText(reinterpret_cast<sockaddr*>(&ss));
}

enum class WaitOutcome { kReady, kOpDeadline, kStopped };

// How often a wait on another clock than the steady one looks at that clock again: such a
// clock moves without waking poll().
constexpr std::chrono::milliseconds kOtherClockSlice{5};

// Waits until `fd` is ready for `events`, the operation deadline passes, or the interrupt
// stops the wait (its text is then stored in `stop_text`).
WaitOutcome WaitFd(int fd, short events, Deadline op, const Interrupt* intr,
                   std::string& stop_text) {
  for (;;) {
    auto now = SteadyClock::now();
    std::optional<SteadyClock::duration> left;  // until the first deadline; none: no limit
    auto bound = [&left](SteadyClock::duration d) {
      if (!left || d < *left) left = d;
    };
    // The cancel token is checked before the deadlines, and the total deadline before the phase
    // one. When both have passed, the total one is reported and total_expired is set.
    if (intr != nullptr) {
      if (intr->cancel != nullptr && intr->cancel->Cancelled()) {
        stop_text = "net/http: request canceled";
        return WaitOutcome::kStopped;
      }
      Deadline intr_now = intr->clock == nullptr ? now : NowOn(intr->clock);
      if (intr->total != Deadline{} && intr_now >= intr->total) {
        intr->total_expired = true;
        stop_text = intr->total_text;
        return WaitOutcome::kStopped;
      }
      if (intr->phase != Deadline{} && intr_now >= intr->phase) {
        stop_text = intr->phase_text;
        return WaitOutcome::kStopped;
      }
      for (Deadline d : {intr->total, intr->phase}) {
        if (d != Deadline{}) bound(d - intr_now);
      }
      // On another clock the poll is capped at kOtherClockSlice, so a test that advances a fake
      // clock is noticed within about 5 ms.
      if (intr->clock != nullptr) bound(kOtherClockSlice);
    }
    if (op != Deadline{}) {
      if (now >= op) return WaitOutcome::kOpDeadline;
      bound(op - now);
    }
    int timeout_ms = -1;
    if (left) {
      // Rounded up so poll does not wake just before the deadline and loop: 1.2 ms left waits 2
      // ms. The cap of 2^30 ms keeps the value within int.
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(*left).count();
      timeout_ms = static_cast<int>(std::min<long long>(ms, 1 << 30));
    }
    // poll ignores fds[1] while its fd is -1. It is watched only when a cancel token exists, so a
    // cancel wakes the wait at once.
    pollfd fds[2] = {{fd, events, 0}, {-1, POLLIN, 0}};
    nfds_t n = 1;
    if (intr != nullptr && intr->cancel != nullptr) {
      fds[1].fd = intr->cancel->WaitFd();
      n = 2;
    }
    int rc = ::poll(fds, n, timeout_ms);
    if (rc < 0 && errno != EINTR) {
      stop_text = "poll: " + ErrnoText(errno);
      return WaitOutcome::kStopped;
    }
    // A timeout, EINTR or readiness of the cancel descriptor alone loops back, and the checks at
    // the top then decide the outcome.
    if (rc > 0 && fds[0].revents != 0) return WaitOutcome::kReady;
  }
}

// Deadline{} maps to 0 and back, so a stored 0 means no deadline.
int64_t ToNs(Deadline d) { return d.time_since_epoch().count(); }
Deadline FromNs(int64_t ns) { return Deadline(Deadline::duration(ns)); }

class TcpConn : public Conn {
 public:
  // Both addresses are taken once here, so error texts still name them after the socket is closed.
  explicit TcpConn(int fd) : fd_(fd), local_(PeerText(fd, true)), remote_(PeerText(fd, false)) {}
  ~TcpConn() override { Close(); }

  base::Result<size_t> Read(char* buf, size_t n) override {
    for (;;) {
      if (closed_.load()) return base::Error(OpText("read") + ": use of closed network connection");
      // recv returns 0 when the peer has closed its side, and this is passed on as the end of the
      // stream. closed_ is checked on every pass, so a Close from another thread fails the next
      // attempt.
      ssize_t got = ::recv(fd_, buf, n, 0);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return base::Error(OpText("read") + ": read: " + ErrnoText(errno));
      }
      // The deadline is loaded again for each wait, so one set between attempts applies to the
      // next wait.
      if (base::Error err = Wait(POLLIN, FromNs(read_deadline_.load()), "read")) return err;
    }
  }

  base::Error Write(const char* buf, size_t n) override {
    size_t done = 0;
    while (done < n) {
      if (closed_.load()) {
        return base::Error(OpText("write") + ": use of closed network connection");
      }
      // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE error instead of a SIGPIPE.
      // Partial sends advance done and loop.
      ssize_t put = ::send(fd_, buf + done, n - done, MSG_NOSIGNAL);
      if (put >= 0) {
        done += static_cast<size_t>(put);
        continue;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return base::Error(OpText("write") + ": write: " + ErrnoText(errno));
      }
      if (base::Error err = Wait(POLLOUT, FromNs(write_deadline_.load()), "write")) return err;
    }
    return base::Error();
  }

  base::Error SetReadDeadline(Deadline d) override {
    if (closed_.load()) return base::Error(OpText("set") + ": use of closed network connection");
    read_deadline_.store(ToNs(d));
    return base::Error();
  }
  base::Error SetWriteDeadline(Deadline d) override {
    if (closed_.load()) return base::Error(OpText("set") + ": use of closed network connection");
    write_deadline_.store(ToNs(d));
    return base::Error();
  }
  void SetInterrupt(const Interrupt* intr) override { intr_ = intr; }

  void Close() override {
    // exchange lets only the first Close act, so the descriptor is closed once. shutdown comes
    // first so a poll on it in another thread wakes.
    if (!closed_.exchange(true)) {
      ::shutdown(fd_, SHUT_RDWR);
      ::close(fd_);
    }
  }

  bool IdleAlive() override {
    if (closed_.load()) return false;
    pollfd p{fd_, POLLIN, 0};
    // rc == 0 means nothing is readable. Pending data or the peer's close makes the socket
    // readable, and a poll error also gives false.
    int rc = ::poll(&p, 1, 0);
    return rc == 0;
  }

  std::string LocalAddress() const override { return local_; }
  std::string RemoteAddress() const override { return remote_; }

 private:
  std::string OpText(const char* op) const {
    return std::string(op) + " tcp " + local_ + "->" + remote_;
  }

  // Only kOpDeadline gets the operation prefix; a stop text is returned as WaitFd wrote it.
  base::Error Wait(short events, Deadline op, const char* op_name) {
    std::string stop;
    switch (WaitFd(fd_, events, op, intr_, stop)) {
      case WaitOutcome::kReady:
        return base::Error();
      case WaitOutcome::kOpDeadline:
        return base::Error(OpText(op_name) + ": i/o timeout");
      case WaitOutcome::kStopped:
        break;
    }
    return base::Error(stop);
  }

  int fd_;
  std::atomic<bool> closed_{false};
  std::atomic<int64_t> read_deadline_{0};
  std::atomic<int64_t> write_deadline_{0};
  const Interrupt* intr_ = nullptr;
  std::string local_;
  std::string remote_;
};

// One connect attempt on a resolved address.
base::Result<int> ConnectOne(const addrinfo* ai, Deadline deadline, const Interrupt* intr) {
  std::string where = "dial tcp " + SockAddrText(ai->ai_addr);
  // The socket is non-blocking, so connect returns EINPROGRESS instead of blocking and the wait
  // below can apply the deadline and interrupt. Every failure path closes fd; on success the
  // caller owns it.
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return base::Error(where + ": socket: " + ErrnoText(errno));
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    int err = errno;
    ::close(fd);
    return base::Error(where + ": connect: " + ErrnoText(err));
  }
  std::string stop;
  switch (WaitFd(fd, POLLOUT, deadline, intr, stop)) {
    case WaitOutcome::kReady:
      break;
    case WaitOutcome::kOpDeadline:
      ::close(fd);
      return base::Error(where + ": i/o timeout");
    case WaitOutcome::kStopped:
      ::close(fd);
      return base::Error(where + ": " + stop);
  }
  // POLLOUT only says the attempt is over. SO_ERROR tells whether it succeeded, for example
  // ECONNREFUSED on a refusal.
  int soerr = 0;
  socklen_t len = sizeof soerr;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len);
  if (soerr != 0) {
    ::close(fd);
    return base::Error(where + ": connect: " + ErrnoText(soerr));
  }
  return fd;
}

// DirectSlot's static is built on first use as a TcpDialer without time-outs.
std::mutex direct_mu;
std::shared_ptr<Dialer>& DirectSlot() {
  static std::shared_ptr<Dialer> direct =
      std::make_shared<TcpDialer>(std::chrono::nanoseconds(0), std::chrono::nanoseconds(0));
  return direct;
}

}  // namespace

Deadline NowOn(const runtime::Clock* clock) {
  if (clock == nullptr) return SteadyClock::now();
  // The reading is carried over by its time since the clock's own epoch, so it compares only with
  // other readings of the same clock.
  return Deadline(std::chrono::duration_cast<Deadline::duration>(clock->Now().time_since_epoch()));
}

// With n = 10, reads of 4 and then 0 give "unexpected EOF", while 0 on the first read gives "EOF".
base::Error Conn::ReadFull(char* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    auto got = Read(buf + done, n - done);
    if (!got.ok()) return got.error();
    if (got.value() == 0) return base::Error(done == 0 ? "EOF" : "unexpected EOF");
    done += got.value();
  }
  return base::Error();
}

std::unique_ptr<Conn> NewTcpConn(int fd) {
  // TcpConn relies on EAGAIN and poll, so the descriptor is made non-blocking. If F_GETFL fails,
  // the flags stay as they were.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return std::make_unique<TcpConn>(fd);
}

base::Result<size_t> RwTimeoutConn::Read(char* buf, size_t n) {
  // The deadline is renewed from now on every call, so each read gets the full timeout. A zero or
  // negative value leaves the wrapped connection's deadline unchanged.
  auto d = ConnRWTimeout();
  if (d.count() > 0) {
    if (base::Error err = inner_->SetReadDeadline(SteadyClock::now() + d)) return err;
  }
  return inner_->Read(buf, n);
}

base::Error RwTimeoutConn::Write(const char* buf, size_t n) {
  auto d = ConnRWTimeout();
  if (d.count() > 0) {
    if (base::Error err = inner_->SetWriteDeadline(SteadyClock::now() + d)) return err;
  }
  return inner_->Write(buf, n);
}

base::Result<std::unique_ptr<Conn>> TcpDialer::DialWith(std::string_view network,
                                                        std::string_view address,
                                                        const Interrupt* intr) {
  int family = AF_UNSPEC;
  if (network == "tcp4") {
    family = AF_INET;
  } else if (network == "tcp6") {
    family = AF_INET6;
  } else if (network != "tcp") {
    return base::Error("dial " + std::string(network) + " " + std::string(address) +
                       ": unknown network " + std::string(network));
  }
  auto hp = SplitHostPort(address);
  if (!hp.ok()) return hp.error().Wrap("dial " + std::string(network));
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  // An empty host passes null, and getaddrinfo without AI_PASSIVE then returns loopback addresses.
  const char* host = hp->host.empty() ? nullptr : hp->host.c_str();
  int rc = ::getaddrinfo(host, hp->port.c_str(), &hints, &res);
  if (rc != 0) {
    std::string why = rc == EAI_NONAME ? "no such host" : gai_strerror(rc);
    return base::Error("dial " + std::string(network) + ": lookup " + hp->host + ": " + why);
  }
  // One deadline covers all attempts, so if the first address uses up the connect timeout, the
  // rest are not tried.
  Deadline deadline{};
  if (connect_timeout_.count() > 0) {
    deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(connect_timeout_);
  }
  base::Error first;
  int fd = -1;
  for (addrinfo* ai = res; ai != nullptr; ai = ai->ai_next) {
    auto r = ConnectOne(ai, deadline, intr);
    if (r.ok()) {
      fd = r.value();
      break;
    }
    // The first failure is kept, not the last, and is returned when no address connects.
    if (!first) first = r.error();
    if (deadline != Deadline{} && SteadyClock::now() >= deadline) break;
    if (intr != nullptr && intr->cancel != nullptr && intr->cancel->Cancelled()) break;
  }
  ::freeaddrinfo(res);
  if (fd < 0) return first;
  if (keep_alive_.count() > 0) {
    int on = 1;
    // Keep-alive is set in whole seconds, at least 1: 1500 ms gives 1 s, and 500 ms rounds to 0
    // and is raised to 1.
    int secs = static_cast<int>(std::max<int64_t>(
        1, std::chrono::duration_cast<std::chrono::seconds>(keep_alive_).count()));
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &secs, sizeof secs);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &secs, sizeof secs);
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  auto conn = NewTcpConn(fd);
  // The interrupt stays attached, so later reads and writes are bounded by it too.
  conn->SetInterrupt(intr);
  return conn;
}

std::shared_ptr<Dialer> Direct() {
  // The pointer is copied under the lock, so the caller keeps its dialer alive even if SetDirect
  // replaces it.
  std::lock_guard<std::mutex> lock(direct_mu);
  return DirectSlot();
}

void SetDirect(std::shared_ptr<Dialer> d) {
  std::lock_guard<std::mutex> lock(direct_mu);
  DirectSlot() = std::move(d);
}

}  // namespace hv::net
