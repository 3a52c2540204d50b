#include "support/ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "support/wait.h"

namespace hv::test_support {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// Binds a socket of `type` to 127.0.0.1:0 and returns the port the system chose.
int FreePortOfType(int type) {
  int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in a = Loopback(0);
  socklen_t len = sizeof a;
  int port = 0;
  // If bind or getsockname fails, port stays 0. The socket is closed either way, so the port is
  // released and not reserved.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace

int FreeLoopbackPort() { return FreePortOfType(SOCK_STREAM); }

int FreeLoopbackUdpPort() { return FreePortOfType(SOCK_DGRAM); }

int PortOf(std::string_view hostport) {
  // Takes the text after the last ':', so "[::1]:8080" gives 8080. With no ':', rfind returns
  // npos, npos + 1 wraps to 0, and the whole string is parsed.
  return std::stoi(std::string(hostport.substr(hostport.rfind(':') + 1)));
}

bool SendUdpLoopback(int port, std::string_view data) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in to = Loopback(port);
  const ssize_t n =
      ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  ::close(fd);
  // A short send counts as a failure.
  return n == static_cast<ssize_t>(data.size());
}

int ConnectLoopbackTcp(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_in a = Loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

::testing::AssertionResult WaitListening(int port, std::chrono::milliseconds deadline) {
  return WaitFor(
      [port] {
        const int fd = ConnectLoopbackTcp(port);
        // Each probe closes its connection at once, so the peer sees only a connect and a close.
        if (fd >= 0) ::close(fd);
        return fd >= 0;
      },
      deadline, "something listens on 127.0.0.1:" + std::to_string(port));
}

}  // namespace hv::test_support
