/*
 * Tests the service-manager helpers against a FakeEnv and real sockets. ParsePassedSockets and
 * ReadServiceEnvironment are driven by tables of variables and compared field by field. Notifier
 * sends to a NotifyReader bound once at an abstract name and once at a filesystem path.
 * CheckSocketKind, SocketName and BoundAt run on sockets the tests create and bind to loopback, so
 * no test depends on a running service manager or on the process's own environment.
 */
#include "base/systemd.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/uuid.h"

namespace hv::base {
namespace {

// Every parse is done as this pid, so LISTEN_PID or WATCHDOG_PID of "4242" matches and other
// numbers do not; the expected "is not this process (4242)" messages quote it.
constexpr pid_t kPid = 4242;

TEST(BaseSystemdTest, PassedSocketsFromTheEnvironment) {
  struct Case {
    const char* what;
    FakeEnv env;
    std::vector<PassedSocket> sockets;
    std::string ignored;
    std::string error;
  };
  // An empty `error` means the parse must succeed with exactly `sockets` and `ignored`.
  // Descriptors are numbered from kFirstPassedFd (3); a missing or empty name becomes "unknown".
  // The name count must equal LISTEN_FDS in both directions, and 257 is one past kMaxPassedFds.
  const Case cases[] = {
      {"no variables", {}, {}, "", ""},
      {"count without pid", {{"LISTEN_FDS", "2"}}, {}, "", ""},
      {"another process's sockets",
       {{"LISTEN_PID", "17"}, {"LISTEN_FDS", "1"}},
       {},
       "LISTEN_PID=17 is not this process (4242)",
       ""},
      {"named",
       {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "2"}, {"LISTEN_FDNAMES", "aggr-uri:status-uri"}},
       {{3, "aggr-uri"}, {4, "status-uri"}},
       "",
       ""},
      {"no names", {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "1"}}, {{3, "unknown"}}, "", ""},
      {"empty name",
       {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "2"}, {"LISTEN_FDNAMES", ":statsd-uri"}},
       {{3, "unknown"}, {4, "statsd-uri"}},
       "",
       ""},
      {"none passed", {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "0"}}, {}, "", ""},
      {"missing name",
       {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "2"}, {"LISTEN_FDNAMES", "aggr-uri"}},
       {},
       "",
       "socket activation: LISTEN_FDNAMES names 1 sockets, LISTEN_FDS passes 2"},
      {"extra name",
       {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "1"}, {"LISTEN_FDNAMES", "a:b"}},
       {},
       "",
       "socket activation: LISTEN_FDNAMES names 2 sockets, LISTEN_FDS passes 1"},
      {"count not a number",
       {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "two"}},
       {},
       "",
       "socket activation: LISTEN_FDS=two is not a number of descriptors (0 to 256)"},
      {"negative count",
       {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "-1"}},
       {},
       "",
       "socket activation: LISTEN_FDS=-1 is not a number of descriptors (0 to 256)"},
      {"too many",
       {{"LISTEN_PID", "4242"}, {"LISTEN_FDS", "257"}},
       {},
       "",
       "socket activation: LISTEN_FDS=257 is not a number of descriptors (0 to 256)"},
      {"pid not a number",
       {{"LISTEN_PID", "4242x"}, {"LISTEN_FDS", "1"}},
       {},
       "",
       "socket activation: LISTEN_PID=4242x is not a process id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<PassedSockets> r = ParsePassedSockets(c.env, kPid);
    // Error cases stop after the message check, because an error Result has no sockets to compare.
    if (!c.error.empty()) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message(), c.error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r->sockets, c.sockets);
    EXPECT_EQ(r->ignored, c.ignored);
  }
}

// A watchdog needs NOTIFY_SOCKET; without it WATCHDOG_USEC=1000 yields 0 and no reason. The "@n"
// socket need not exist for these expectations to hold. A WATCHDOG_PID naming another process or a
// zero interval leaves the watchdog at 0 and explains why.
TEST(BaseSystemdTest, WatchdogOnlyForThisProcessAndWithANotifySocket) {
  struct Case {
    const char* what;
    FakeEnv env;
    int64_t usec;
    std::string ignored;
  };
  const Case cases[] = {
      {"no notify socket", {{"WATCHDOG_USEC", "1000"}}, 0, ""},
      {"no pid", {{"NOTIFY_SOCKET", "@n"}, {"WATCHDOG_USEC", "30000000"}}, 30000000, ""},
      {"this pid",
       {{"NOTIFY_SOCKET", "@n"}, {"WATCHDOG_USEC", "5"}, {"WATCHDOG_PID", "4242"}},
       5,
       ""},
      {"another pid",
       {{"NOTIFY_SOCKET", "@n"}, {"WATCHDOG_USEC", "5"}, {"WATCHDOG_PID", "1"}},
       0,
       "WATCHDOG_PID=1 is not this process (4242)"},
      {"zero",
       {{"NOTIFY_SOCKET", "@n"}, {"WATCHDOG_USEC", "0"}},
       0,
       "WATCHDOG_USEC=0 is not a positive number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceEnvironment s = ReadServiceEnvironment(c.env, kPid);
    EXPECT_EQ(s.watchdog.count(), c.usec);
    EXPECT_EQ(s.watchdog_ignored, c.ignored);
  }
}

// A Unix datagram socket bound at an abstract name or a path, which the test reads.
class NotifyReader {
 public:
  // The random suffix keeps concurrent test runs from colliding on one name. For the abstract form
  // the string "@name" is copied and its '@' is then overwritten with NUL, the Linux marker for
  // the abstract namespace.
  explicit NotifyReader(bool abstract) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string name = "hv-notify-test-" + uuid::Rand(6);
    if (abstract) {
      address_ = "@" + name;
    } else {
      address_ = ::testing::TempDir() + name;
    }
    std::memcpy(a.sun_path, address_.data(), address_.size());
    if (abstract) a.sun_path[0] = '\0';
    // The length is the header offset plus exactly the name's bytes, with no terminating NUL. For
    // an abstract name every byte inside the length belongs to the name, so a single extra byte
    // would bind a different name than address() describes.
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size());
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0;
  }
  ~NotifyReader() {
    ::close(fd_);
    // Only a path socket leaves a file to remove; an abstract name ('@' here) disappears when the
    // descriptor closes.
    if (address_[0] == '/') ::unlink(address_.c_str());
  }
  bool bound() const { return bound_; }
  const std::string& address() const { return address_; }
  // The next datagram, or "(none)" after 5 s.
  std::string Next() {
    pollfd p{fd_, POLLIN, 0};
    // Anything but one ready descriptor (a timeout gives 0, a failure gives -1) returns "(none)",
    // so a lost datagram fails the comparison instead of hanging the test.
    if (::poll(&p, 1, 5000) != 1) return "(none)";
    char buf[512];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    return n < 0 ? "(error)" : std::string(buf, static_cast<size_t>(n));
  }

 private:
  int fd_;
  std::string address_;
  bool bound_ = false;
};

// Each Send must arrive as exactly one datagram, the embedded newline included, in the order sent.
// ASSERT_FALSE relies on an Error with no failure converting to false.
TEST(BaseSystemdTest, NotifierSendsOneDatagramPerState) {
  for (bool abstract : {true, false}) {
    SCOPED_TRACE(abstract ? "abstract" : "path");
    NotifyReader reader(abstract);
    ASSERT_TRUE(reader.bound());
    const Notifier n(reader.address());
    EXPECT_TRUE(n.enabled());
    ASSERT_FALSE(n.Send("READY=1\nSTATUS=12 series"));
    ASSERT_FALSE(n.Send("WATCHDOG=1"));
    EXPECT_EQ(reader.Next(), "READY=1\nSTATUS=12 series");
    EXPECT_EQ(reader.Next(), "WATCHDOG=1");
  }
}

// A value that is neither a path nor an '@' name is rejected before anything is sent. A path with
// no socket behind it fails with the system's error text appended to "notify <socket>: ".
TEST(BaseSystemdTest, NotifierWithoutSocketDoesNothingAndBadSocketsFail) {
  EXPECT_FALSE(Notifier().enabled());
  EXPECT_FALSE(Notifier().Send("READY=1"));
  EXPECT_EQ(Notifier("relative").Send("READY=1").message(),
            "notify relative: not a socket path or an abstract name");
  const std::string gone = ::testing::TempDir() + "hv-no-such-notify-socket";
  EXPECT_EQ(Notifier(gone).Send("READY=1").message(),
            "notify " + gone + ": no such file or directory");
}

// udp and tcp stay unbound, and tcp never listens, so it must not pass as a TCP listener.
// tcp_listening binds IPv6 loopback at port 0, letting the kernel choose the port. The pipe
// supplies a descriptor that is not a socket.
TEST(BaseSystemdTest, SocketKindsAreTold) {
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
  const int tcp_listening = ::socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 any{};
  any.sin6_family = AF_INET6;
  any.sin6_addr = in6addr_loopback;
  ASSERT_EQ(::bind(tcp_listening, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  ASSERT_EQ(::listen(tcp_listening, 1), 0);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair), 0);
  int pipes[2];
  ASSERT_EQ(::pipe(pipes), 0);
  struct Case {
    int fd;
    SocketKind kind;
    std::string error;
  };
  const Case cases[] = {
      {udp, SocketKind::kUdp, ""},
      {pair[0], SocketKind::kUnixDatagram, ""},
      {tcp_listening, SocketKind::kTcpListener, ""},
      {udp, SocketKind::kUnixDatagram, "is an IP datagram socket, not a Unix datagram socket"},
      {tcp, SocketKind::kTcpListener, "is an IP stream socket, not a listening TCP socket"},
      {pair[0], SocketKind::kUdp, "is a Unix datagram socket, not a UDP socket"},
      {tcp_listening, SocketKind::kUnixStreamListener,
       "is a listening IP stream socket, not a listening Unix stream socket"},
      {pipes[0], SocketKind::kUdp, "is not a socket, not a UDP socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // String() of an Error with no failure is "<nil>", which is what the success cases expect.
    EXPECT_EQ(CheckSocketKind(c.fd, c.kind).String(), c.error.empty() ? "<nil>" : c.error);
  }
  // SocketName of this socket begins with the six characters "[::1]:", so substr(6) leaves just
  // the port. The IPv4 loopback address with that same port must not match.
  EXPECT_TRUE(BoundAt(tcp_listening, "[::1]:" + SocketName(tcp_listening).substr(6)));
  EXPECT_FALSE(BoundAt(tcp_listening, "127.0.0.1:" + SocketName(tcp_listening).substr(6)));
  for (int fd : {udp, tcp, tcp_listening, pair[0], pair[1], pipes[0], pipes[1]}) ::close(fd);
}

TEST(BaseSystemdTest, BoundAtComparesPortsAndAddresses) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const std::string name = SocketName(fd);
  ASSERT_EQ(name.rfind("127.0.0.1:", 0), 0u) << name;
  const std::string port = name.substr(name.find(':') + 1);
  EXPECT_TRUE(BoundAt(fd, name));
  EXPECT_TRUE(BoundAt(fd, "localhost:" + port));
  EXPECT_FALSE(BoundAt(fd, ":" + port));  // every address: this socket is bound to one
  EXPECT_FALSE(BoundAt(fd, "127.0.0.1:1"));
  EXPECT_FALSE(BoundAt(fd, "127.0.0.2:" + port));
  EXPECT_FALSE(BoundAt(fd, "/tmp/x.sock"));
  ::close(fd);
}

}  // namespace
}  // namespace hv::base
