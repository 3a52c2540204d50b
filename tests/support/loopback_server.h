#pragma once

// A loopback TCP server that hands each accepted connection to a handler on its own thread,
// and small blocking socket helpers for scripted peers.
//
//   TestServer server([](int fd) {
//     std::string head, body;
//     while (ReadRequest(fd, head, body)) WriteAll(fd, "HTTP/1.1 204 No Content\r\n\r\n");
//   });
//   ... connect to server.Address() ("127.0.0.1:<port>") ...

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hv::test_support {

inline bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Reads exactly n bytes; false on end of stream.
inline bool ReadN(int fd, std::string& out, size_t n) {
  out.clear();
  while (out.size() < n) {
    char buf[4096];
    ssize_t got = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
    if (got <= 0) return false;
    out.append(buf, static_cast<size_t>(got));
  }
  return true;
}

// Reads one HTTP request (head and Content-Length body); false on end of stream.
inline bool ReadRequest(int fd, std::string& head, std::string& body) {
  head.clear();
  body.clear();
  char c;
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (::recv(fd, &c, 1, 0) != 1) return false;
    head += c;
  }
  size_t pos = head.find("Content-Length: ");
  if (pos == std::string::npos) return true;
  size_t len = std::stoul(head.substr(pos + 16));
  return ReadN(fd, body, len);
}

// Blocks until the peer closes (or the server shuts the socket down).
inline void DrainUntilClosed(int fd) {
  char buf[512];
  while (::recv(fd, buf, sizeof buf, 0) > 0) {
  }
}

class TestServer {
 public:
  explicit TestServer(std::function<void(int fd)> handler) : handler_(std::move(handler)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe(stop_pipe_) != 0) stop_pipe_[0] = stop_pipe_[1] = -1;
    accept_thread_ = std::thread([this] { AcceptLoop(); });
  }

  ~TestServer() {
    char c = 1;
    ssize_t rc = ::write(stop_pipe_[1], &c, 1);
    (void)rc;
    accept_thread_.join();
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : handlers_) t.join();
    for (int fd : fds_) ::close(fd);
    ::close(listen_fd_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
  }

  int port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  int Accepted() const { return accepted_.load(); }

 private:
  void AcceptLoop() {
    for (;;) {
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents != 0) return;
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      accepted_.fetch_add(1);
      std::lock_guard<std::mutex> lock(mu_);
      fds_.push_back(fd);
      handlers_.emplace_back([this, fd] { handler_(fd); });
    }
  }

  std::function<void(int)> handler_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::thread accept_thread_;
  std::mutex mu_;
  std::vector<int> fds_;
  std::vector<std::thread> handlers_;
};

}  // namespace hv::test_support
