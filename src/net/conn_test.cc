#include "net/conn.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <thread>

#include "net/http.h"
#include "support/loopback_server.h"

namespace hv::net {
namespace {

using test_support::DrainUntilClosed;
using test_support::TestServer;

using std::chrono::milliseconds;

class ConnRWTimeoutGuard {
 public:
  explicit ConnRWTimeoutGuard(std::chrono::nanoseconds d) { SetConnRWTimeout(d); }
  ~ConnRWTimeoutGuard() { SetConnRWTimeout(std::chrono::nanoseconds(0)); }
};

TEST(ConnTest, DeadlinesFailWithIoTimeout) {
  TestServer silent([](int fd) { DrainUntilClosed(fd); });
  TcpDialer dialer(std::chrono::seconds(5), std::chrono::seconds(30));
  auto tcp = dialer.Dial("tcp", silent.Address());
  ASSERT_TRUE(tcp.ok()) << tcp.error().message();
  std::string local = tcp.value()->LocalAddress();
  RwTimeoutConn conn(std::move(tcp.value()));
  ConnRWTimeoutGuard guard(milliseconds(50));

  char c;
  auto got = conn.Read(&c, 1);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().message(), "read tcp " + local + "->" + silent.Address() + ": i/o timeout");

  // The peer never reads: a large write fills the socket buffers and runs into its deadline.
  std::string big(64 << 20, 'x');
  base::Error err = conn.Write(big.data(), big.size());
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "write tcp " + local + "->" + silent.Address() + ": i/o timeout");
}

TEST(ConnTest, NoDeadlineWithoutConnRWTimeout) {
  // With the time-out off a read waits for the peer however long it takes; the peer answers
  // only after the client has written, so a deadline left over would show as a failure.
  TestServer echo([](int fd) {
    char c;
    if (::recv(fd, &c, 1, 0) == 1) test_support::WriteAll(fd, std::string(1, c));
    DrainUntilClosed(fd);
  });
  auto tcp = Direct()->Dial("tcp", echo.Address());
  ASSERT_TRUE(tcp.ok());
  RwTimeoutConn conn(std::move(tcp.value()));
  ASSERT_FALSE(conn.WriteString("z"));
  char c = 0;
  ASSERT_FALSE(conn.ReadFull(&c, 1));
  EXPECT_EQ(c, 'z');
}

TEST(ConnTest, ConnectTimeoutFailsWithIoTimeout) {
  // A listener whose accept queue is full drops further connection attempts, so a connect to
  // it hangs until the dialer's time-out.
  int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(lfd, 0), 0);
  socklen_t len = sizeof addr;
  ::getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string target = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  TcpDialer quick(milliseconds(200), std::chrono::nanoseconds(0));
  std::vector<std::unique_ptr<Conn>> fillers;
  base::Error timeout;
  for (int i = 0; i < 8 && !timeout; ++i) {
    auto c = quick.Dial("tcp", target);
    if (c.ok()) {
      fillers.push_back(std::move(c.value()));
    } else {
      timeout = c.error();
    }
  }
  ::close(lfd);
  ASSERT_TRUE(timeout) << "the accept queue never filled";
  EXPECT_EQ(timeout.message(), "dial tcp " + target + ": i/o timeout");
}

TEST(ConnTest, InterruptStopsWithItsOwnText) {
  TestServer silent([](int fd) { DrainUntilClosed(fd); });
  struct Case {
    const char* name;
    bool cancel;
    bool total;
    std::string want;
  } cases[] = {
      {"cancel", true, false, "net/http: request canceled"},
      {"phase deadline", false, false, "phase over"},
      {"total deadline", false, true, "total over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CancelToken token;
    Interrupt intr;
    intr.cancel = &token;
    intr.phase_text = "phase over";
    intr.total_text = "total over";
    auto conn = Direct()->DialWith("tcp", silent.Address(), &intr);
    ASSERT_TRUE(conn.ok());
    // The connection reads the interrupt at each wait, so the deadline is armed after the dial
    // (a slow dial cannot use it up). A cancelled read gets one far off, which only a cancel
    // that never arrives reaches.
    (c.total ? intr.total : intr.phase) =
        std::chrono::steady_clock::now() + (c.cancel ? milliseconds(10000) : milliseconds(30));
    std::thread canceller([&] {
      if (c.cancel) token.Cancel();
    });
    char ch;
    auto got = conn.value()->Read(&ch, 1);
    canceller.join();
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().message(), c.want);
    EXPECT_EQ(intr.total_expired, c.total);
  }
}

TEST(ConnTest, DialFailures) {
  int port;
  {
    TestServer gone([](int) {});
    port = gone.port();
  }
  std::string target = "127.0.0.1:" + std::to_string(port);
  struct Case {
    std::string network, address, want;
  } cases[] = {
      {"tcp", target, "dial tcp " + target + ": connect: connection refused"},
      {"udp", target, "dial udp " + target + ": unknown network udp"},
      {"tcp", "nohost", "dial tcp: address nohost: missing port in address"},
  };
  for (const Case& c : cases) {
    auto conn = Direct()->Dial(c.network, c.address);
    ASSERT_FALSE(conn.ok());
    EXPECT_EQ(conn.error().message(), c.want);
  }
  auto unknown = Direct()->Dial("tcp", "no-such-host.invalid:80");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message().rfind("dial tcp: lookup no-such-host.invalid: ", 0), 0u);
}

}  // namespace
}  // namespace hv::net
