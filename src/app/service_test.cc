/*
 * Tests PassedListeners using real loopback UDP sockets as the passed sockets. It checks which
 * descriptors stay open, the WARN text for each rejected one, and what Take returns for a kept
 * socket, an option with no socket and a socket of the wrong kind. It also checks the wording of
 * StatusLine.
 */
#include "app/service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "log/capture_sink.h"

namespace hv::app {
namespace {

// F_GETFD fails on a closed descriptor, which shows whether the constructor closed it.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

int LoopbackUdp() {
  // The address is zeroed, so the port is 0 and the kernel picks a free one; SocketName then
  // reports the real address.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

std::vector<std::string> Warnings(log::CaptureSink* sink) {
  std::vector<std::string> out;
  for (const log::CaptureSink::Line& l : sink->Lines()) {
    if (l.level != log::kWarn) continue;
    const size_t text = l.text.find("] ", l.text.find("pid[")) + 2;  // after "[WARN] pid[n] "
    out.push_back(l.text.substr(text, l.text.size() - text - 1));    // without the line feed
  }
  return out;
}

TEST(PassedListenersTest, MatchesSocketsToOptionsAndClosesTheRest) {
  log::CaptureSink* sink = log::UseCaptureSink();
  log::SetLevel(log::kInfo);
  const int text = LoopbackUdp();
  const int unnamed = LoopbackUdp();
  const int for_empty = LoopbackUdp();
  const int twice = LoopbackUdp();
  const int wrong_kind = LoopbackUdp();
  const std::string text_at = base::SocketName(text);
  // One socket per rule. text is kept. unnamed has no such option. for_empty's option is empty.
  // twice repeats aggr-uri after text. wrong_kind is kept, because its kind is checked only by
  // Take.
  PassedListeners passed(
      {{text, "aggr-uri"},
       {unnamed, "unknown"},
       {for_empty, "statsd-uri"},
       {twice, "aggr-uri"},
       {wrong_kind, "aggr-unix-bin-uri"}},
      {{"aggr-uri", "127.0.0.1:1"}, {"statsd-uri", ""}, {"aggr-unix-bin-uri", "/run/x.gob"}});
  EXPECT_TRUE(IsOpen(text));
  EXPECT_FALSE(IsOpen(unnamed));
  EXPECT_FALSE(IsOpen(for_empty));
  EXPECT_FALSE(IsOpen(twice));
  EXPECT_TRUE(IsOpen(wrong_kind));
  // The warnings come in the order of the passed sockets.
  EXPECT_EQ(Warnings(sink),
            (std::vector<std::string>{
                "socket activation: passed socket \"unknown\" (fd " + std::to_string(unnamed) +
                    ") closed: no option of that name",
                "socket activation: passed socket \"statsd-uri\" (fd " + std::to_string(for_empty) +
                    ") closed: statsd-uri is empty",
                "socket activation: passed socket \"aggr-uri\" (fd " + std::to_string(twice) +
                    ") closed: another socket of that name came first"}));
  sink->Clear();

  base::Result<int> fd = passed.Take("aggr-uri", "127.0.0.1:1", base::SocketKind::kUdp);
  ASSERT_TRUE(fd.ok()) << fd.error().message();
  EXPECT_EQ(*fd, text);
  EXPECT_EQ(
      Warnings(sink),
      (std::vector<std::string>{"socket activation: aggr-uri: the passed socket is bound at " +
                                text_at + ", not at 127.0.0.1:1; the passed socket is used"}));
  bool info = false;
  for (const std::string& l : sink->Texts()) {
    info |= l.find("[INFO]") != std::string::npos &&
            l.find("socket activation: aggr-uri: listening on the passed socket " + text_at) !=
                std::string::npos;
  }
  EXPECT_TRUE(info);
  sink->Clear();
  // No socket was passed for aggr-bin-uri, so the result is ok with -1.
  fd = passed.Take("aggr-bin-uri", "127.0.0.1:8034", base::SocketKind::kUdp);
  ASSERT_TRUE(fd.ok());
  EXPECT_EQ(*fd, -1);
  // A UDP socket requested as a Unix listener is an error, and Take logs nothing for it.
  fd = passed.Take("aggr-unix-bin-uri", "/run/x.gob", base::SocketKind::kUnixStreamListener);
  ASSERT_FALSE(fd.ok());
  EXPECT_EQ(fd.error().message(),
            "socket activation: aggr-unix-bin-uri: the passed socket is an IP datagram socket, "
            "not a listening Unix stream socket");
  EXPECT_TRUE(Warnings(sink).empty());
  ::close(text);
  ::close(wrong_kind);
}

TEST(PassedListenersTest, SocketBoundWhereTheOptionSaysGivesNoWarning) {
  log::CaptureSink* sink = log::UseCaptureSink();
  const int fd = LoopbackUdp();
  // The option value is the socket's real address, so BoundAt holds and Take gives no warning.
  PassedListeners passed({{fd, "statsd-uri"}}, {{"statsd-uri", base::SocketName(fd)}});
  base::Result<int> taken = passed.Take("statsd-uri", base::SocketName(fd), base::SocketKind::kUdp);
  ASSERT_TRUE(taken.ok());
  EXPECT_EQ(*taken, fd);
  EXPECT_TRUE(Warnings(sink).empty());
  ::close(fd);
}

TEST(StatusLineTest, SaysSeriesAndTheLastUpload) {
  EXPECT_EQ(StatusLine(0, 0, 0, 1000), "0 series, no upload yet");
  // Success at 970 and now at 1000 give 30 s.
  EXPECT_EQ(StatusLine(1234, 970, 0, 1000), "1234 series, last upload ok 30 s ago");
  // 990.5 is newer than 900, and the 9.5 s gap rounds down to 9.
  EXPECT_EQ(StatusLine(5, 900, 990.5, 1000), "5 series, last upload failed 9 s ago");
  EXPECT_EQ(StatusLine(5, 995, 990, 1000), "5 series, last upload ok 5 s ago");
}

}  // namespace
}  // namespace hv::app
