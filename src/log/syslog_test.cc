/*
 * Tests the syslog destination: after UseSyslog connects to a datagram socket at a path, each
 * entry arrives as one datagram holding a priority, the tag with the pid, and the body.
 * FakeSyslogd plays the daemon with a socket in a fresh temporary directory. The cases check the
 * priority per level, reconnection after the socket is replaced, a failed connect that keeps the
 * old destination, and source positions without a time stamp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "log/capture_sink.h"
#include "log/log.h"

namespace hv::log {
namespace {

// A stand-in for the system log daemon: a datagram socket bound in a temporary directory.
class FakeSyslogd {
 public:
  FakeSyslogd() {
    // mkdtemp rewrites the XXXXXX in place, so the array must be writable and dir_ is copied from
    // it only after the call.
    char dir[] = "/tmp/hv-syslog-test-XXXXXX";
    if (mkdtemp(dir) == nullptr) ADD_FAILURE() << "mkdtemp";
    dir_ = dir;
    path_ = dir_ + "/log";
    Bind();
  }
  ~FakeSyslogd() {
    if (fd_ >= 0) close(fd_);
    // The socket file is unlinked first because rmdir fails on a directory that is not empty.
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }

  // Replaces the socket by a new one at the same path, as a restarted daemon does.
  void Restart() {
    // The old file has to be unlinked before Bind, since bind fails on a path that still exists.
    // The logger's socket still points at the closed one, so the next Print must connect again.
    close(fd_);
    unlink(path_.c_str());
    Bind();
  }

  // The next datagram, or "" when none arrives within a generous limit.
  std::string Receive() {
    pollfd p{fd_, POLLIN, 0};
    // The poll limit is 10000 ms, that is 10 s, so a missing datagram fails the comparison instead
    // of hanging the test.
    if (poll(&p, 1, 10000) != 1) return "";
    char buf[4096];
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
  }
  // A zero timeout reports only what is already queued, so true means no further datagram was
  // sent.
  bool Empty() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
  }

  const std::string& path() const { return path_; }

 private:
  void Bind() {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr is zero-filled and at most size-1 bytes are copied, so sun_path stays NUL-terminated.
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE() << "bind";
  }

  std::string dir_;
  std::string path_;
  int fd_ = -1;
};

class SyslogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLevel(kInfo);
    UseCaptureSink();
  }
  void TearDown() override { SetLevel(kInfo); }
};

TEST_F(SyslogTest, MessagesArriveWithTheirLevelsPriority) {
  FakeSyslogd daemon;
  // A base::Error with no error converts to false, so ASSERT_FALSE requires the connect to
  // succeed.
  ASSERT_FALSE(UseSyslog("hv-aggregator", daemon.path()));
  SetLevel(kDebug);
  const std::string head = "hv-aggregator[" + std::to_string(getpid()) + "]: ";
  const std::string pid = "pid[" + std::to_string(getpid()) + "] ";
  struct Case {
    std::function<void()> call;
    std::string want;
  };
  const Case cases[] = {
      {[] { Write(kFatal, "f"); }, "<10>" + head + "[FATAL] " + pid + "f"},
      {[] { Write(kError, "e"); }, "<11>" + head + "[ERROR] " + pid + "e"},
      {[] { Warnln("w", 1); }, "<12>" + head + "[WARN] " + pid + "w 1"},
      {[] { Printf("i%d", 2); }, "<14>" + head + "[INFO] " + pid + "i2"},
      {[] { Write(kVerbose, "v"); }, "<15>" + head + "[VERBOSE] " + pid + "v"},
      {[] { Debug("d"); }, "<15>" + head + "[DEBUG] " + pid + "d"},
      {[] { CurrentLineWriter().Print("listener says"); }, "<14>" + head + "listener says"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(daemon.Receive(), c.want);
  }
  EXPECT_TRUE(daemon.Empty());
}

TEST_F(SyslogTest, ReconnectsAfterTheDaemonRestarts) {
  FakeSyslogd daemon;
  ASSERT_FALSE(UseSyslog("tag", daemon.path()));
  Print("before");
  EXPECT_THAT(daemon.Receive(), ::testing::EndsWith("before"));
  daemon.Restart();
  Print("after");
  EXPECT_THAT(daemon.Receive(), ::testing::EndsWith("after"));
}

TEST_F(SyslogTest, MissingSocketIsReportedAndTheDestinationStays) {
  LineWriter* before = &CurrentLineWriter();
  base::Error err = UseSyslog("tag", "/nonexistent-dir/log");
  EXPECT_EQ(err.message(), "syslog: connect /nonexistent-dir/log: no such file or directory");
  EXPECT_EQ(&CurrentLineWriter(), before);
}

TEST_F(SyslogTest, SourcePositionIsKeptButNoTimeStamp) {
  FakeSyslogd daemon;
  SetLevel(kSource);
  ASSERT_FALSE(UseSyslog("tag", daemon.path()));
  // clang-format off
  const int line = __LINE__; Print("here");
  // clang-format on
  EXPECT_EQ(daemon.Receive(), "<14>tag[" + std::to_string(getpid()) +
                                  "]: syslog_test.cc:" + std::to_string(line) + ": [INFO] pid[" +
                                  std::to_string(getpid()) + "] here");
}

}  // namespace
}  // namespace hv::log
