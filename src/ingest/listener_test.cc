#include "ingest/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "ingest/binary_msg.h"
#include "ingest/line_stream.h"
#include "ingest/statsd_line.h"
#include "ingest/statsd_tcp_server.h"
#include "ingest/udp_server.h"
#include "ingest/unix_server.h"
#include "log/capture_sink.h"
#include "runtime/clock.h"
#include "runtime/select.h"
#include "runtime/signal.h"
#include "stats/stats.h"
#include "support/alloc_count.h"
#include "support/ports.h"
#include "support/wait.h"

namespace hv::ingest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// A line writer without date or time whose lines the test reads.
struct CaptureLogger {
  CaptureLogger() {
    auto s = std::make_unique<log::CaptureSink>();
    sink = s.get();
    writer = std::make_unique<log::LineWriter>(std::move(s), 0);
  }
  std::vector<std::string> Lines() const { return sink->Texts(); }
  log::CaptureSink* sink;
  std::unique_ptr<log::LineWriter> writer;
};

std::optional<Batch> RecvWithin(BatchQueue& q, std::chrono::milliseconds limit = 5000ms) {
  std::optional<Batch> got;
  runtime::Select(runtime::RecvCase(q.chan(), [&](std::optional<Batch> b) { got = std::move(b); }),
                  runtime::Timeout(limit));
  return got;
}

std::vector<telemetry::Observation> Obs(const Batch& b) { return b.ToObservations(); }

using test_support::PortOf;

// Sends datagrams to one loopback port.
class UdpClient {
 public:
  explicit UdpClient(int port) : port_(port) {}
  void Send(std::string_view data) { ASSERT_TRUE(test_support::SendUdpLoopback(port_, data)); }

 private:
  int port_;
};

// A binary message of `records` gauges named n0, n1, ... for `host` at `second`.
std::string BinaryMessage(uint64_t host, uint32_t second, const std::vector<std::string>& names,
                          double value = 2.5) {
  std::string m(16, '\0');
  for (const std::string& n : names) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<char>(bits >> (8 * i)));
    m.push_back('g');
    m.push_back(static_cast<char>(n.size()));
    m += n;
  }
  const size_t size = m.size();
  m[0] = static_cast<char>(size >> 8);
  m[1] = static_cast<char>(size);
  m[2] = static_cast<char>(names.size() >> 8);
  m[3] = static_cast<char>(names.size());
  for (int i = 0; i < 8; ++i) m[4 + i] = static_cast<char>(host >> (8 * (7 - i)));
  for (int i = 0; i < 4; ++i) m[12 + i] = static_cast<char>(second >> (8 * (3 - i)));
  return m;
}

// A UDP listener on an ephemeral loopback port with its receive loop in a task.
class UdpFixture : public ::testing::Test {
 protected:
  void Start(bool binary) {
    base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen("udp", "127.0.0.1:0", clock_);
    ASSERT_TRUE(s.ok()) << s.error().message();
    server_ = std::move(s).value();
    client_ = std::make_unique<UdpClient>(PortOf(server_->LocalAddress()));
    loop_ = std::thread([this, binary] {
      if (binary) {
        server_->ReceiveGobMessages(queue_, log_.writer.get());
      } else {
        server_->ReceiveMessages(queue_, log_.writer.get());
      }
    });
  }
  void TearDown() override {
    if (server_) server_->Close().Ignore();
    if (loop_.joinable()) loop_.join();
  }

  runtime::FakeClock clock_{runtime::Clock::TimePoint(std::chrono::seconds(1500000123))};
  CaptureLogger log_;
  BatchQueue queue_;
  std::unique_ptr<UdpServer> server_;
  std::unique_ptr<UdpClient> client_;
  std::thread loop_;
};

TEST_F(UdpFixture, TextDatagramKeepsGoodLinesStampedWithSecondOfReceipt) {
  Start(false);
  client_->Send("app.requests 1 c\n12x app.bad 1\n4711 mem.used 1024 g\n\n");
  std::optional<Batch> b = RecvWithin(queue_);
  ASSERT_TRUE(b.has_value());
  std::vector<telemetry::Observation> o = Obs(*b);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].Name, "app.requests");
  EXPECT_EQ(o[0].Type, 'c');
  EXPECT_EQ(o[1].Host, 4711u);
  EXPECT_EQ(o[1].Value, 1024);
  // Lines carry no time: both get the listener's second, whatever the sender's clock says.
  EXPECT_EQ(o[0].Timestamp.Seconds(), 1500000123u);
  EXPECT_EQ(o[1].Timestamp.Seconds(), 1500000123u);
  EXPECT_THAT(log_.Lines(),
              ElementsAre("unable to decode line: field isn't a legal metric name: 12x\n"));
}

TEST_F(UdpFixture, DatagramWhoseOnlyLineFailsYieldsEmptyBatch) {
  Start(false);
  client_->Send("   ");
  std::optional<Batch> b = RecvWithin(queue_);
  ASSERT_TRUE(b.has_value());
  EXPECT_TRUE(b->empty());
  EXPECT_THAT(log_.Lines(), ElementsAre("unable to decode line: not enough fields\n"));
}

TEST_F(UdpFixture, TruncatedTextDatagramDropsTheCutLine) {
  Start(false);
  // 10-byte lines: 406 fit whole into the 4064-byte buffer, the 407th is cut to "m 12", which
  // would decode as a wrong but plausible value.
  std::string d;
  for (int i = 0; i < 500; ++i) d += "m 1234567\n";
  client_->Send(d);
  std::optional<Batch> b = RecvWithin(queue_);
  ASSERT_TRUE(b.has_value());
  std::vector<telemetry::Observation> o = Obs(*b);
  EXPECT_EQ(o.size(), 406u);
  for (const telemetry::Observation& x : o) ASSERT_EQ(x.Value, 1234567);
  EXPECT_THAT(log_.Lines(),
              ElementsAre("unable to decode line: datagram longer than 4064 bytes: the line cut "
                          "off at the end was dropped\n"));
}

TEST_F(UdpFixture, BinaryDatagramsKeepTheirHeaderSecond) {
  Start(true);
  // A message of exactly the buffer size: 16 + n * (10 + 8) bytes, filled up by one longer name.
  std::vector<std::string> names;
  size_t size = 16;
  for (int i = 0; size + 18 <= kBinaryBufferSize; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "metric%02d", i % 100);
    names.push_back(n);
    size += 18;
  }
  names.back() += std::string(kBinaryBufferSize - size, 'x');
  const std::string big = BinaryMessage(7, 1400000000, names);
  ASSERT_EQ(big.size(), kBinaryBufferSize);
  client_->Send(big);
  std::optional<Batch> b = RecvWithin(queue_);
  ASSERT_TRUE(b.has_value());
  ASSERT_EQ(b->size(), names.size());
  EXPECT_EQ((*b)[0].Host, 7u);
  EXPECT_EQ((*b)[0].Timestamp.Seconds(), 1400000000u);
  EXPECT_EQ((*b)[names.size() - 1].Name, names.back());
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(UdpFixture, BadOrOversizedBinaryDatagramsForwardNothing) {
  Start(true);
  std::string wrong_count = BinaryMessage(1, 1500000000, {"cpu"});
  wrong_count[3] = 2;
  client_->Send(wrong_count);
  // Longer than the receive buffer: the kernel cuts it; the first 65270 bytes must not be
  // taken for a message even though their size field says so.
  std::vector<std::string> names(3630, "abcdefgh");
  std::string huge = BinaryMessage(1, 1500000000, names);
  ASSERT_GT(huge.size(), kBinaryBufferSize);
  huge[0] = static_cast<char>(kBinaryBufferSize >> 8);
  huge[1] = static_cast<char>(kBinaryBufferSize & 0xff);
  client_->Send(huge);
  client_->Send(BinaryMessage(1, 1500000000, {"ok"}));
  std::optional<Batch> b = RecvWithin(queue_);
  ASSERT_TRUE(b.has_value());
  ASSERT_EQ(b->size(), 1u);
  EXPECT_EQ((*b)[0].Name, "ok");
  EXPECT_THAT(log_.Lines(),
              ElementsAre("ReceiveGobMessages: header specifies 2 observations but sample has 1, "
                          "corrupt data!\n",
                          "ReceiveGobMessages: datagram longer than 65270 bytes, not a valid "
                          "message.\n"));
}

// Shutting the socket down wakes the receive call with what looks like an empty datagram:
// neither loop takes it for one that a sender sent (a binary one would be a decode error).
TEST_F(UdpFixture, CloseEndsTheLoopSilently) {
  const auto short_errors = [] {
    return stats::Default()
        .GetCounter("hv_aggregator_ingest_decode_errors_total", "",
                    {{"listener", "binary"}, {"reason", "short"}})
        .Value();
  };
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const uint64_t before = short_errors();
    Start(binary);
    // A datagram handed on: the loop runs. Then it is given time to wait in its next receive
    // call, the one the shutdown wakes (a call made after the shutdown finds nothing).
    client_->Send(binary ? BinaryMessage(1, 1500000000, {"a"}) : std::string("a 1 c\n"));
    ASSERT_TRUE(RecvWithin(queue_).has_value()) << "the datagram was not handed on in time";
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(server_->Close().ok());
    loop_.join();
    EXPECT_THAT(log_.Lines(), IsEmpty());
    EXPECT_EQ(short_errors(), before);
    EXPECT_THAT(server_->Close().message(), HasSubstr("use of closed network connection"));
  }
}

// A listener closed while the socket holds datagrams it has not read: its own socket is read
// until empty before the loop ends; a passed socket keeps them for the next instance, and what
// the loop had read already is handed on either way.
TEST(UdpServerTest, CloseReadsWhatItsOwnSocketHoldsAndLeavesAPassedOneToTheNext) {
  for (const bool passed : {false, true}) {
    SCOPED_TRACE(passed ? "passed socket" : "own socket");
    // A queue of one batch: the loop's second batch waits for room while the rest of the
    // datagrams arrive.
    BatchQueue queue(1);
    std::unique_ptr<UdpServer> server;
    int manager_fd = -1;  // the service manager's copy of a passed socket
    if (passed) {
      manager_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ASSERT_EQ(::bind(manager_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      server = UdpServer::Adopt(::dup(manager_fd), "udp", "127.0.0.1:0");
    } else {
      base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen("udp", "127.0.0.1:0");
      ASSERT_TRUE(s.ok()) << s.error().message();
      server = std::move(s).value();
    }
    UdpClient client(PortOf(server->LocalAddress()));
    std::thread loop([&] { server->ReceiveMessages(queue, nullptr); });
    client.Send("held.a 1 c\n");
    ASSERT_TRUE(test_support::WaitFor([&] { return queue.Len() == 1; }, 5000ms,
                                      "the first batch is queued"));
    client.Send("held.b 1 c\n");
    ASSERT_TRUE(test_support::WaitFor([&] { return queue.Observations() == 2; }, 5000ms,
                                      "the loop waits to queue its second batch"));
    constexpr int kWaiting = 50;
    for (int i = 0; i < kWaiting; ++i) client.Send("held.c 1 c\n");
    ASSERT_TRUE(server->Close().ok());
    size_t observations = 0;
    std::atomic<bool> ended{false};
    std::thread joiner([&] {
      loop.join();
      ended = true;
    });
    // Take batches until the loop has ended and nothing is left.
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          while (std::optional<Batch> b = queue.chan().TryRecv()) {
            observations += b->size();
            queue.Done(std::move(*b));
          }
          return ended.load() && queue.Len() == 0;
        },
        10000ms, "the loop ends"));
    joiner.join();
    if (!passed) {
      EXPECT_EQ(observations, 2u + kWaiting);
      continue;
    }
    EXPECT_EQ(observations, 2u);
    int left = 0;
    char buf[64];
    while (::recv(manager_fd, buf, sizeof buf, MSG_DONTWAIT) > 0) ++left;
    EXPECT_EQ(left, kWaiting) << "the passed socket keeps what the agent did not read";
    ::close(manager_fd);
  }
}

TEST_F(UdpFixture, SteadyStateAllocatesNothingPerDatagram) {
  Start(false);
  const std::string d = "app.requests 1 c\nmem.used 1024 g\nnet.bytes_in 123456789\n";
  auto round = [&] {
    client_->Send(d);
    std::optional<Batch> b = queue_.Recv();
    if (b.has_value()) queue_.Done(std::move(*b));
  };
  for (int i = 0; i < 50; ++i) round();
  const long before = test_support::AllocationCount();
  for (int i = 0; i < 500; ++i) round();
  EXPECT_EQ(test_support::AllocationCount() - before, 0);
}

// Whether this process may pass the system's receive buffer limit (CAP_NET_ADMIN).
bool MayForceReceiveBuffer() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> 12) & 1;
  }
  return false;
}

// A passed socket keeps the larger receive buffer the service manager gave it (asking again
// without privileges would cut it down to the system's limit) and grows to a larger request.
TEST(UdpServerTest, PassedSocketsReceiveBufferNeverShrinks) {
  struct Case {
    int manager;  // what the service manager set
    int asked;    // what the agent asks for
    int kept;     // what the socket then has
  };
  // All within every system's limit (net.core.rmem_max, 208 KiB by default).
  for (const Case& c : {Case{160 << 10, 32 << 10, 160 << 10}, Case{16 << 10, 64 << 10, 64 << 10}}) {
    SCOPED_TRACE(c.manager);
    const int manager_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(manager_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::setsockopt(manager_fd, SOL_SOCKET, SO_RCVBUF, &c.manager, sizeof c.manager), 0);
    std::unique_ptr<UdpServer> server = UdpServer::Adopt(::dup(manager_fd), "udp", "127.0.0.1:0");
    server->SetReadBufferSize(c.asked);
    int granted = 0;
    socklen_t len = sizeof granted;
    ASSERT_EQ(::getsockopt(manager_fd, SOL_SOCKET, SO_RCVBUF, &granted, &len), 0);
    EXPECT_EQ(granted / 2, c.kept);  // the kernel reports twice what it granted
    ::close(manager_fd);
  }
}

// A receive buffer smaller than asked is told once at INFO; one granted in full is not.
TEST(UdpServerTest, ReceiveBufferBelowTheAskedSizeIsLogged) {
  CaptureLogger capture;
  log::UseLineWriter(std::move(capture.writer));
  const log::LogLevel level = log::CurrentLevel();
  log::SetLevel(log::kInfo);
  auto server = UdpServer::Listen("udp", "127.0.0.1:0");
  ASSERT_TRUE(server.ok()) << server.error().message();
  (*server)->SetReadBufferSize(64 << 10);  // within every system's limit
  EXPECT_THAT(capture.Lines(), ::testing::IsEmpty());
  (*server)->SetReadBufferSize(1 << 29);
  log::SetLevel(level);
  if (MayForceReceiveBuffer()) {
    EXPECT_THAT(capture.Lines(), ::testing::IsEmpty());
  } else {
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_THAT(capture.Lines()[0], HasSubstr("less than the 536870912 asked for"));
    EXPECT_THAT(capture.Lines()[0], HasSubstr("listen udp 127.0.0.1:0: receive buffer of "));
  }
  (*server)->Close().Ignore();
}

TEST(NewServerTest, ChoosesByNetworkName) {
  const std::string sock =
      ::testing::TempDir() + "agg_auto_" + std::to_string(::getpid()) + ".sock";
  struct Case {
    std::string network, address;
    bool is_unix;
  };
  for (const Case& c :
       {Case{"auto", sock, true}, Case{"auto", "127.0.0.1:0", false}, Case{"unix", sock, true},
        Case{"udp4", "127.0.0.1:0", false}, Case{"udp", ":0", false}}) {
    base::Result<std::unique_ptr<Server>> s = NewServer(c.network, c.address);
    ASSERT_TRUE(s.ok()) << c.network << " " << c.address << ": " << s.error().message();
    EXPECT_EQ(dynamic_cast<UnixServer*>(s->get()) != nullptr, c.is_unix) << c.network;
    ASSERT_TRUE((*s)->Close().ok());
  }
  EXPECT_FALSE(std::filesystem::exists(sock));
}

TEST(NewServerTest, ReportsBadAddresses) {
  base::Result<std::unique_ptr<UdpServer>> first = UdpServer::Listen("udp", "127.0.0.1:0");
  ASSERT_TRUE(first.ok());
  const std::string taken = (*first)->LocalAddress();
  struct Case {
    std::string network, address, message;
  };
  for (const Case& c : {
           Case{"udp", taken, "listen udp " + taken + ": bind: address already in use"},
           Case{"udp", "127.0.0.1",
                "listen udp 127.0.0.1: address 127.0.0.1: missing port in address"},
           Case{"udp4", "[::1]:0", "listen udp4 [::1]:0: "},
           Case{"udp", "127.0.0.1:nosuchservice", "listen udp 127.0.0.1:nosuchservice: "},
       }) {
    base::Result<std::unique_ptr<Server>> s = NewServer(c.network, c.address);
    ASSERT_FALSE(s.ok()) << c.address;
    EXPECT_THAT(s.error().message(), HasSubstr(c.message));
  }
  try {
    (void)NewServer("tcp", "127.0.0.1:8032");
    FAIL() << "no task fault";
  } catch (const base::TaskFault& f) {
    EXPECT_STREQ(f.what(), "unsupported network type: tcp");
  }
}

// --- Unix-domain listener ---

std::string SocketPath(const char* name) {
  return ::testing::TempDir() + name + std::to_string(::getpid()) + ".sock";
}

int ConnectUnix(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    ASSERT_GT(n, 0);
    data.remove_prefix(static_cast<size_t>(n));
  }
}

class UnixFixture : public ::testing::Test {
 protected:
  void Start(runtime::Clock& clock = runtime::SystemClock()) {
    Listen(clock);
    Run();
  }
  void Listen(runtime::Clock& clock) {
    std::filesystem::remove(path_);
    base::Result<std::unique_ptr<UnixServer>> s = UnixServer::Listen(path_, clock);
    ASSERT_TRUE(s.ok()) << s.error().message();
    server_ = std::move(s).value();
  }
  void Run() {
    loop_ = std::thread([this] { server_->ReceiveGobMessages(queue_, log_.writer.get()); });
  }
  void TearDown() override {
    if (server_) server_->Close().Ignore();
    if (loop_.joinable()) loop_.join();
    std::filesystem::remove(path_);
  }

  std::string path_ = SocketPath("agg_unix_");
  CaptureLogger log_;
  BatchQueue queue_;
  std::unique_ptr<UnixServer> server_;
  std::thread loop_;
};

TEST_F(UnixFixture, MessagesOfAConnectionArriveInOrderUntilEndOfStream) {
  Start();
  const int c = ConnectUnix(path_);
  ASSERT_GE(c, 0);
  std::string bad = BinaryMessage(1, 10, {"x"});
  bad[16 + 8] = 't';
  // Two good messages around a bad one, written as one piece of the stream.
  WriteAll(c, BinaryMessage(1, 10, {"a", "b"}) + bad + BinaryMessage(2, 11, {"c"}));
  ::close(c);
  std::optional<Batch> b1 = RecvWithin(queue_);
  std::optional<Batch> b2 = RecvWithin(queue_);
  ASSERT_TRUE(b1.has_value() && b2.has_value());
  EXPECT_EQ(b1->size(), 2u);
  ASSERT_EQ(b2->size(), 1u);
  EXPECT_EQ((*b2)[0].Name, "c");
  EXPECT_EQ((*b2)[0].Host, 2u);
  ASSERT_TRUE(log_.sink->WaitForLines(2, 5000ms));
  EXPECT_THAT(log_.Lines(), ElementsAre("handleBinUnixConn: Invalid metric type received: t\n",
                                        "handleBinUnixConn error: EOF\n"));
}

TEST_F(UnixFixture, CloseEndsIdleConnectionsAndRemovesTheSocketFile) {
  Start();
  const int c = ConnectUnix(path_);
  ASSERT_GE(c, 0);
  WriteAll(c, BinaryMessage(1, 10, {"a"}));
  ASSERT_TRUE(RecvWithin(queue_).has_value());  // the connection task is running
  ASSERT_TRUE(server_->Close().ok());           // returns only once every task has ended
  loop_.join();
  EXPECT_FALSE(std::filesystem::exists(path_));
  char byte;
  EXPECT_EQ(::read(c, &byte, 1), 0);  // the server side is gone
  ::close(c);
  std::vector<std::string> lines = log_.Lines();
  EXPECT_THAT(lines,
              ::testing::Contains("UnixServer.ReceiveBinaryMessages: listener closed; exiting\n"));
  EXPECT_THAT(lines, ::testing::Contains("handleBinUnixConn error: EOF\n"));
  EXPECT_TRUE(server_->Close().ok());
}

TEST(UnixServerTest, APassedListenerIsServedAndLeftInPlace) {
  const std::string path = SocketPath("agg_unix_passed_");
  std::filesystem::remove(path);
  // The service manager's listening socket.
  const int manager_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(::bind(manager_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(manager_fd, 8), 0);
  std::unique_ptr<Server> server = AdoptServer("unix", path, ::dup(manager_fd));
  BatchQueue queue;
  std::thread loop([&] { server->ReceiveGobMessages(queue, nullptr); });
  const int c = ConnectUnix(path);
  ASSERT_GE(c, 0);
  WriteAll(c, BinaryMessage(1, 10, {"a"}));
  ASSERT_TRUE(RecvWithin(queue).has_value());
  // Written just before the stop: read from the connection before it is closed.
  WriteAll(c, BinaryMessage(1, 11, {"b", "c"}));
  ASSERT_TRUE(server->Close().ok());
  loop.join();
  std::optional<Batch> last = RecvWithin(queue, 1000ms);
  ASSERT_TRUE(last.has_value()) << "the message written before the stop was lost";
  EXPECT_EQ(last->size(), 2u);
  ::close(c);
  // The socket and its file stay with the manager: a new client still connects.
  EXPECT_TRUE(std::filesystem::exists(path));
  const int again = ConnectUnix(path);
  EXPECT_GE(again, 0);
  if (again >= 0) ::close(again);
  ::close(manager_fd);
  std::filesystem::remove(path);
}

TEST_F(UnixFixture, SocketFileHasNoPermissionsForOthers) {
  Start();
  struct stat st {};
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0007, 0u);
  EXPECT_EQ(st.st_mode & 0600, 0600u);
}

TEST(UnixServerTest, ReplacesOnlyAStaleSocket) {
  const std::string path = SocketPath("agg_stale_");
  std::filesystem::remove(path);
  {
    // A socket file left behind by a listener that is gone.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
  }
  base::Result<std::unique_ptr<UnixServer>> s = UnixServer::Listen(path);
  ASSERT_TRUE(s.ok()) << s.error().message();

  // A live listener is not taken over.
  base::Result<std::unique_ptr<UnixServer>> second = UnixServer::Listen(path);
  ASSERT_FALSE(second.ok());
  EXPECT_THAT(second.error().message(), HasSubstr("address already in use"));
  ASSERT_TRUE((*s)->Close().ok());

  // Nor is a file of another kind.
  { std::ofstream(path) << "keep me"; }
  base::Result<std::unique_ptr<UnixServer>> third = UnixServer::Listen(path);
  ASSERT_FALSE(third.ok());
  EXPECT_THAT(third.error().message(), HasSubstr("not a socket"));
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "keep me");
  std::filesystem::remove(path);
}

// A fake clock that counts the waits begun on it, so a test knows when its task has gone back
// to sleep after an Advance.
class CountingClock : public runtime::FakeClock {
 public:
  bool WaitFor(const runtime::Signal& stop, std::chrono::nanoseconds d) override {
    {
      std::lock_guard<std::mutex> l(mu_);
      ++waits_;
      cv_.notify_all();
    }
    return FakeClock::WaitFor(stop, d);
  }
  // Returns once the n-th wait has begun and its sleeper is registered.
  void AwaitWaits(int n) {
    {
      std::unique_lock<std::mutex> l(mu_);
      if (!cv_.wait_for(l, std::chrono::seconds(30), [&] { return waits_ >= n; })) {
        ADD_FAILURE() << "timed out waiting for wait number " << n << " of the listener";
      }
    }
    BlockUntilSleepers(1);
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int waits_ = 0;
};

TEST_F(UnixFixture, AcceptErrorsAreLoggedOncePerMinute) {
#if defined(__SANITIZE_ADDRESS__)
  // The test exhausts the descriptor table; the sanitizer runtime then cannot open the pipe it
  // uses to check the dynamic type of the tasks started meanwhile, and reports a false error.
  GTEST_SKIP() << "needs free descriptors for the sanitizer runtime";
#endif
  CountingClock clock;
  // A call through the base type now lets a sanitizer build check the clock's dynamic type
  // while descriptors are still available (its check needs one).
  runtime::Clock& base_clock = clock;
  (void)base_clock.Now();
  Listen(clock);
  // Connecting needs no new descriptor on this side; accepting does, and the limit refuses it.
  // (A blocked accept holds its descriptor number already, so the limit comes first.)
  const int c = ::socket(AF_UNIX, SOCK_STREAM, 0);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  int highest = c;
  for (int fd = c + 1; fd < c + 64; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) highest = fd;
  }
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(highest + 1);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> fillers;  // take the free numbers below the limit
  for (int f; (f = ::dup(c)) >= 0;) fillers.push_back(f);
  Run();
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path_.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  const std::string line = "UnixServer.ReceiveBinaryMessages: accept error for " + path_ +
                           " : accept unix " + path_ + ": accept4: too many open files\n";
  clock.AwaitWaits(1);  // the first failure is logged, then the retry pause
  EXPECT_THAT(log_.Lines(), ElementsAre(line));
  for (int i = 1; i <= 120; ++i) {  // 60 seconds of retries every 500 ms
    clock.Advance(500ms);
    clock.AwaitWaits(i + 1);
  }
  EXPECT_EQ(log_.Lines().size(), 1u);
  clock.Advance(500ms);
  clock.AwaitWaits(122);
  EXPECT_THAT(log_.Lines(), ElementsAre(line, line));

  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  for (int f : fillers) ::close(f);
  clock.Advance(500ms);
  WriteAll(c, BinaryMessage(1, 10, {"late"}));
  std::optional<Batch> b = RecvWithin(queue_);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ((*b)[0].Name, "late");
  ::close(c);
  // The loop uses the clock until it has ended.
  ASSERT_TRUE(server_->Close().ok());
  loop_.join();
}

// Whether the peer of `fd` closes it within 5 s (the test fails rather than hangs).
bool ClosedByPeerWithin5s(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 5000) != 1) return false;
  char byte;
  return ::read(fd, &byte, 1) == 0;
}

uint64_t UnixCount(std::string_view name) { return stats::Default().GetCounter(name, "").Value(); }

TEST_F(UnixFixture, ConnectionsBeyondTheLimitAreClosedAtOnceAndTheRestServed) {
  Start();
  const uint64_t refused = UnixCount("hv_aggregator_unix_connections_refused_total");
  std::vector<int> idle;
  for (size_t i = 0; i < UnixServer::kMaxConnections; ++i) {
    idle.push_back(ConnectUnix(path_));
    ASSERT_GE(idle.back(), 0);
  }
  // One more is accepted and closed: its peer reads the end of the stream.
  const int extra = ConnectUnix(path_);
  ASSERT_GE(extra, 0);
  EXPECT_TRUE(ClosedByPeerWithin5s(extra));
  ::close(extra);
  EXPECT_EQ(UnixCount("hv_aggregator_unix_connections_refused_total") - refused, 1u);
  // The ones within the limit are served.
  WriteAll(idle.back(), BinaryMessage(1, 10, {"in"}));
  std::optional<Batch> b = RecvWithin(queue_);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ((*b)[0].Name, "in");
  for (int fd : idle) ::close(fd);
}

TEST_F(UnixFixture, ConnectionsIdleForThirtySecondsAreClosedPartialMessagesToo) {
  runtime::FakeClock clock;
  Start(clock);
  const uint64_t closed = UnixCount("hv_aggregator_unix_connections_idle_closed_total");
  const int quiet = ConnectUnix(path_);
  const int partial = ConnectUnix(path_);
  const int busy = ConnectUnix(path_);
  ASSERT_GE(quiet, 0);
  ASSERT_GE(partial, 0);
  ASSERT_GE(busy, 0);
  const std::string msg = BinaryMessage(1, 10, {"m"});
  WriteAll(partial, msg.substr(0, 5));
  WriteAll(busy, msg);
  ASSERT_TRUE(RecvWithin(queue_).has_value());  // all three are accepted by now
  clock.Advance(29s);
  WriteAll(busy, msg);
  ASSERT_TRUE(RecvWithin(queue_).has_value());
  clock.Advance(2s);
  // The loop looks at the deadlines at least four times a second.
  EXPECT_TRUE(ClosedByPeerWithin5s(quiet));
  EXPECT_TRUE(ClosedByPeerWithin5s(partial));
  EXPECT_EQ(UnixCount("hv_aggregator_unix_connections_idle_closed_total") - closed, 2u);
  // The connection that spoke within the 30 s is still served.
  WriteAll(busy, msg);
  EXPECT_TRUE(RecvWithin(queue_).has_value());
  EXPECT_THAT(log_.Lines(),
              ::testing::Contains("handleBinUnixConn error: no data for 30 seconds; connection "
                                  "closed\n"));
  for (int fd : {quiet, partial, busy}) ::close(fd);
  // The loop uses the clock until it has ended.
  ASSERT_TRUE(server_->Close().ok());
  loop_.join();
}

TEST(BatchQueueTest, HoldsAtMostItsBoundInObservations) {
  BatchQueue q(/*capacity=*/100, /*spares=*/4, /*max_observations=*/10);
  const auto batch = [](size_t n) {
    Batch b;
    for (size_t i = 0; i < n; ++i) b.Add(0, "m", 1, 'g', telemetry::Ts(1));
    return b;
  };
  ASSERT_TRUE(q.Send(batch(6)));
  ASSERT_TRUE(q.Send(batch(4)));
  EXPECT_EQ(q.Observations(), 10u);
  // The next waits until the consumer has handed a batch back.
  runtime::Signal sent;
  std::thread producer([&] {
    q.Send(batch(5));
    sent.Close();
  });
  EXPECT_FALSE(sent.WaitFor(100ms));
  std::optional<Batch> first = q.Recv();
  ASSERT_TRUE(first.has_value());
  q.Done(std::move(*first));
  EXPECT_TRUE(sent.WaitFor(5s)) << "the producer did not get room";
  producer.join();
  EXPECT_EQ(q.Observations(), 9u);
  // Close frees a producer that waits for room.
  std::thread big([&] { EXPECT_FALSE(q.Send(batch(20))); });
  q.Close();
  big.join();
}

// --- StatsD listener ---

// Takes batches until one holds an observation (the loop also forwards empty batches).
Batch NextBatch(BatchQueue& q) {
  for (int i = 0; i < 100; ++i) {
    std::optional<Batch> b = RecvWithin(q);
    if (!b.has_value()) break;
    if (!b->empty()) return std::move(*b);
  }
  ADD_FAILURE() << "no observations within the deadline";
  return {};
}

std::vector<telemetry::Observation> NextObservations(BatchQueue& q) { return Obs(NextBatch(q)); }

TEST(StatsdListenerTest, DecodesStatsdAndHandsOnGaugesOnceTheirSecondIsOver) {
  runtime::FakeClock clock{runtime::Clock::TimePoint(std::chrono::seconds(1500000123))};
  CaptureLogger log;
  BatchQueue queue;
  base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen("udp", "127.0.0.1:0", clock);
  ASSERT_TRUE(s.ok()) << s.error().message();
  (*s)->UseStatsd();
  std::thread loop([&] { (*s)->ReceiveMessages(queue, log.writer.get()); });
  UdpClient client(PortOf((*s)->LocalAddress()));
  client.Send("hits:2|c|@0.5\nmem:5|g\n_e{1,1}:a|b\nbroken\nmem:+2|g");
  std::vector<telemetry::Observation> o = NextObservations(queue);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Name, "hits");
  EXPECT_EQ(o[0].Value, 4);
  EXPECT_EQ(o[0].Timestamp.Seconds(), 1500000123u);
  // Once the clock has passed the second, the loop's next wake hands on the gauge.
  clock.Advance(1s);
  o = NextObservations(queue);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Name, "mem");
  EXPECT_EQ(o[0].Type, 'g');
  EXPECT_EQ(o[0].Value, 7);
  EXPECT_EQ(o[0].Timestamp.Seconds(), 1500000123u);
  EXPECT_THAT(log.Lines(),
              ElementsAre("unable to decode line: statsd line has no value: broken\n"));
  // Closing hands on what is still held.
  client.Send("mem:1|g");
  ASSERT_TRUE(test_support::WaitFor([&] { return queue.Len() > 0; }, 5s, "the datagram's batch"));
  ASSERT_TRUE((*s)->Close().ok());
  loop.join();
  o = NextObservations(queue);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Value, 1);
}

using NamedValues = std::vector<std::pair<std::string, double>>;

// The names and values of `batch`, each checked to be a gauge marked as received over StatsD.
NamedValues StatsdPoints(const Batch& batch) {
  NamedValues out;
  for (const telemetry::ObservationView o : batch) {
    EXPECT_EQ(o.Type, telemetry::kGauge) << o.Name;
    EXPECT_EQ(o.Source, telemetry::Origin::kStatsd) << o.Name;
    out.emplace_back(std::string(o.Name), o.Value);
  }
  return out;
}

// The accumulate loop's hand-offs at `now` until one holds anything (at most 5 s): the points
// a listener held for it.
Batch NextHeld(Server& s, telemetry::Ts now) {
  Batch held;
  EXPECT_TRUE(test_support::WaitFor(
      [&] {
        s.HandOnHeld(now, held);
        return !held.empty();
      },
      5s, "points held for the hand-off"));
  return held;
}

// The accumulate loop's hand-off, from another task than the receive loop: it takes the held
// gauge and timer statistics of the seconds before its own, and the loop then leaves them to it
// (run under TSan: the decoder is shared between the two tasks).
TEST(StatsdListenerTest, HandsOnHeldPointsToTheAccumulateLoop) {
  runtime::FakeClock clock{runtime::Clock::TimePoint(std::chrono::seconds(1500000123))};
  BatchQueue queue;
  base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen("udp", "127.0.0.1:0", clock);
  ASSERT_TRUE(s.ok()) << s.error().message();
  (*s)->UseStatsd({}, {TimerStatistic::kCount});
  std::thread loop([&] { (*s)->ReceiveMessages(queue, nullptr); });
  UdpClient client(PortOf((*s)->LocalAddress()));
  client.Send("mem:0|g\nlat:4|ms");
  std::vector<telemetry::Observation> o = NextObservations(queue);  // the timer observation
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Type, 't');
  Batch held;
  (*s)->HandOnHeld(telemetry::Ts(1500000123), held);  // its second is not over
  EXPECT_TRUE(held.empty());
  (*s)->HandOnHeld(telemetry::Ts(1500000124), held);
  EXPECT_EQ(StatsdPoints(held), (NamedValues{{"mem", 0}, {"lat.count", 1}}));
  // A gauge of the next second stays with the decoder for the next hand-off, though the
  // loop's own wakes pass its second.
  clock.Advance(1s);
  client.Send("mem:-3|g");
  ASSERT_TRUE(test_support::WaitFor([&] { return queue.Len() > 0; }, 5s, "the datagram's batch"));
  clock.Advance(1s);
  held = NextHeld(**s, telemetry::Ts(1500000125));
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].Value, -3);
  EXPECT_EQ(held[0].Timestamp.Seconds(), 1500000124u);
  ASSERT_TRUE((*s)->Close().ok());
  loop.join();
  while (std::optional<Batch> b = queue.chan().TryRecv()) {
    EXPECT_TRUE(b->empty()) << "the receive loop handed on nothing itself";
  }
}

// A datagram longer than the buffer: the whole lines are decoded, the cut one is dropped and
// counted as a decode error of the StatsD listener, like any line that fails.
TEST(StatsdListenerTest, TruncatedDatagramCountsTheCutLine) {
  auto truncated = [] {
    return stats::Default()
        .GetCounter("hv_aggregator_ingest_decode_errors_total", "",
                    {{"listener", "statsd"}, {"reason", "truncated"}})
        .Value();
  };
  const uint64_t before = truncated();
  CaptureLogger log;
  BatchQueue queue;
  base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen("udp", "127.0.0.1:0");
  ASSERT_TRUE(s.ok()) << s.error().message();
  (*s)->UseStatsd();
  std::thread loop([&] { (*s)->ReceiveMessages(queue, log.writer.get()); });
  UdpClient client(PortOf((*s)->LocalAddress()));
  // 7-byte lines: 1170 fit whole into the buffer, the 1171st is cut to "ct".
  std::string d;
  for (int i = 0; i < 1200; ++i) d += "ct:1|c\n";
  ASSERT_GT(d.size(), kStatsdBufferSize);
  client.Send(d);
  std::vector<telemetry::Observation> o = NextObservations(queue);
  EXPECT_EQ(o.size(), kStatsdBufferSize / 7);
  EXPECT_EQ(truncated(), before + 1);
  EXPECT_THAT(log.Lines(),
              ElementsAre("unable to decode line: datagram longer than 8192 bytes: the line cut "
                          "off at the end was dropped\n"));
  ASSERT_TRUE((*s)->Close().ok());
  loop.join();
}

TEST(StatsdListenerTest, ServesAUnixDatagramSocket) {
  const std::string path = SocketPath("agg_statsd_");
  std::filesystem::remove(path);
  BatchQueue queue;
  base::Result<std::unique_ptr<Server>> s = NewStatsdServer(path);
  ASSERT_TRUE(s.ok()) << s.error().message();
  std::thread loop([&] { (*s)->ReceiveMessages(queue, nullptr); });
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  const std::string datagram = "db.query:1:2|ms|#env:prod";
  ASSERT_EQ(
      ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
      static_cast<ssize_t>(datagram.size()));
  ::close(fd);
  std::vector<telemetry::Observation> o = NextObservations(queue);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[1].Name, "db.query");
  EXPECT_EQ(o[1].Type, 't');
  EXPECT_EQ(o[1].Value, 2000);
  ASSERT_TRUE((*s)->Close().ok());
  loop.join();
  EXPECT_FALSE(std::filesystem::exists(path));
  // A stale socket file is replaced; a live one is not.
  base::Result<std::unique_ptr<Server>> first = NewStatsdServer(path);
  ASSERT_TRUE(first.ok()) << first.error().message();
  base::Result<std::unique_ptr<Server>> second = NewStatsdServer(path);
  ASSERT_FALSE(second.ok());
  EXPECT_THAT(second.error().message(), HasSubstr("address already in use"));
  ASSERT_TRUE((*first)->Close().ok());
}

// --- StatsD over TCP ---

uint64_t TcpCount(std::string_view name) {
  return stats::Default().GetCounter(name, "", {{"listener", "statsd_tcp"}}).Value();
}

uint64_t TcpDecodeErrors(std::string_view reason) {
  return stats::Default()
      .GetCounter("hv_aggregator_ingest_decode_errors_total", "",
                  {{"listener", "statsd_tcp"}, {"reason", std::string(reason)}})
      .Value();
}

using test_support::ConnectLoopbackTcp;

// A StatsD TCP listener on an ephemeral loopback port with its loop in a task, on a fake clock
// that outlives it.
class StatsdTcpFixture : public ::testing::Test {
 protected:
  void Start(std::string_view tags = "", std::vector<TimerStatistic> timer_statistics = {}) {
    base::Result<StatsdTagKeys> keys = StatsdTagKeys::Parse(tags);
    ASSERT_TRUE(keys.ok());
    base::Result<std::unique_ptr<StatsdTcpServer>> s =
        StatsdTcpServer::Listen("127.0.0.1:0", *keys, std::move(timer_statistics), clock_);
    ASSERT_TRUE(s.ok()) << s.error().message();
    server_ = std::move(s).value();
    port_ = PortOf(server_->LocalAddress());
    loop_ = std::thread([this] { server_->ReceiveMessages(queue_, log_.writer.get()); });
  }
  void TearDown() override {
    if (server_) (void)server_->Close();
    if (loop_.joinable()) loop_.join();
  }
  // Names and values of the next observations.
  std::vector<std::pair<std::string, double>> Next() {
    std::vector<std::pair<std::string, double>> out;
    for (const telemetry::Observation& o : NextObservations(queue_)) {
      out.emplace_back(o.Name, o.Value);
    }
    return out;
  }

  runtime::FakeClock clock_{runtime::Clock::TimePoint(std::chrono::seconds(1500000123))};
  CaptureLogger log_;
  BatchQueue queue_;
  std::unique_ptr<StatsdTcpServer> server_;
  int port_ = 0;
  std::thread loop_;
};

using Points = std::vector<std::pair<std::string, double>>;

TEST_F(StatsdTcpFixture, LinesAcrossReadsAreDecodedAsTheyComplete) {
  Start("status");
  const int c = ConnectLoopbackTcp(port_);
  ASSERT_GE(c, 0);
  // A line split over writes waits for its line feed; several lines in one write.
  WriteAll(c, "hits:1|c\nhi");
  EXPECT_EQ(Next(), (Points{{"hits", 1}}));
  WriteAll(c, "ts:2|c|#status:500\nmem:5|g\nreq:3|c|#st");
  EXPECT_EQ(Next(), (Points{{"hits.status.500", 2}}));
  WriteAll(c, "atus:200\n");
  EXPECT_EQ(Next(), (Points{{"req.status.200", 3}}));
  // The gauge is handed on once its second is over.
  clock_.Advance(1s);
  EXPECT_EQ(Next(), (Points{{"mem", 5}}));
  // The peer closes after a last line without a line feed: it is decoded.
  WriteAll(c, "last:4|c");
  ::close(c);
  EXPECT_EQ(Next(), (Points{{"last", 4}}));
  ASSERT_TRUE(test_support::WaitFor([&] { return !log_.Lines().empty(); }, 5s,
                                    "the connection's end is logged"));
  EXPECT_THAT(log_.Lines(), ElementsAre("statsd tcp connection: EOF\n"));
}

TEST_F(StatsdTcpFixture, ALineOverTheBoundIsRefusedAndTheConnectionGoesOn) {
  Start();
  const uint64_t refused = TcpDecodeErrors("too_long");
  const int c = ConnectLoopbackTcp(port_);
  ASSERT_GE(c, 0);
  // The longest line is taken; one byte more is refused, in whatever pieces it comes.
  const std::string longest = "a:1|c|#" + std::string(kMaxStreamLine - 7, 'x');
  ASSERT_EQ(longest.size(), kMaxStreamLine);
  WriteAll(c, longest + "\n");
  EXPECT_EQ(Next(), (Points{{"a", 1}}));
  const std::string over = "b:1|c|#" + std::string(3 * kMaxStreamLine, 'x');
  WriteAll(c, over.substr(0, 100));
  WriteAll(c, over.substr(100) + "\nc:2|c\n");
  EXPECT_EQ(Next(), (Points{{"c", 2}}));
  EXPECT_EQ(TcpDecodeErrors("too_long") - refused, 1u);
  EXPECT_THAT(log_.Lines(), ::testing::Contains("unable to decode line: line longer than 8192 "
                                                "bytes: refused, the connection goes on\n"));
  ::close(c);
}

TEST_F(StatsdTcpFixture, IdleConnectionsAreClosedAndTheLimitHolds) {
  Start();
  const uint64_t idle_closed = TcpCount("hv_aggregator_ingest_connections_idle_closed_total");
  const uint64_t refused = TcpCount("hv_aggregator_ingest_connections_refused_total");
  const uint64_t cut = TcpDecodeErrors("truncated");
  std::vector<int> conns;
  for (size_t i = 0; i < StatsdTcpServer::kMaxConnections; ++i) {
    conns.push_back(ConnectLoopbackTcp(port_));
    ASSERT_GE(conns.back(), 0);
  }
  // One more is accepted and closed at once.
  const int extra = ConnectLoopbackTcp(port_);
  ASSERT_GE(extra, 0);
  EXPECT_TRUE(ClosedByPeerWithin5s(extra));
  ::close(extra);
  EXPECT_EQ(TcpCount("hv_aggregator_ingest_connections_refused_total") - refused, 1u);
  // One connection holds half a line; the last one keeps talking.
  const int partial = conns[0];
  const int busy = conns.back();
  WriteAll(partial, "half:1|");
  WriteAll(busy, "x:1|c\n");
  EXPECT_EQ(Next(), (Points{{"x", 1}}));  // every connection has been accepted by now
  EXPECT_EQ(stats::Default()
                .GetGauge("hv_aggregator_ingest_connections_open", "", {{"listener", "statsd_tcp"}})
                .Value(),
            static_cast<double>(StatsdTcpServer::kMaxConnections));
  clock_.Advance(29s);
  WriteAll(busy, "x:1|c\n");
  EXPECT_EQ(Next(), (Points{{"x", 1}}));
  clock_.Advance(2s);
  for (size_t i = 0; i + 1 < conns.size(); ++i) {
    EXPECT_TRUE(ClosedByPeerWithin5s(conns[i])) << i;
  }
  EXPECT_EQ(TcpCount("hv_aggregator_ingest_connections_idle_closed_total") - idle_closed,
            StatsdTcpServer::kMaxConnections - 1);
  // The half line is dropped and counted, not decoded.
  EXPECT_EQ(TcpDecodeErrors("truncated") - cut, 1u);
  WriteAll(busy, "y:2|c\n");
  EXPECT_EQ(Next(), (Points{{"y", 2}}));
  for (int fd : conns) ::close(fd);
}

TEST_F(StatsdTcpFixture, CloseHandsOnWhatIsHeld) {
  Start();
  const int c = ConnectLoopbackTcp(port_);
  ASSERT_GE(c, 0);
  WriteAll(c, "mem:7|g\nhits:1|c\n");
  EXPECT_EQ(Next(), (Points{{"hits", 1}}));
  ASSERT_TRUE(server_->Close().ok());
  loop_.join();
  EXPECT_EQ(Next(), (Points{{"mem", 7}}));
  // The listening port is released.
  EXPECT_LT(ConnectLoopbackTcp(port_), 0);
  ::close(c);
}

// The accumulate loop's hand-off from the TCP listener, as from the UDP one: the held gauge and
// the timer statistics (named from the name with its listed tags) of the seconds before its
// own, marked as StatsD; the loop's own rounds then leave them to it (run under TSan: the
// decoder is shared between the two tasks).
TEST_F(StatsdTcpFixture, HandsOnHeldPointsToTheAccumulateLoop) {
  Start("status", {TimerStatistic::kCount, TimerStatistic::kMax});
  const int c = ConnectLoopbackTcp(port_);
  ASSERT_GE(c, 0);
  WriteAll(c, "mem:0|g\nlat:4:6|ms|#status:500\n");
  // The timer observations, marked as received over StatsD.
  const Batch timers = NextBatch(queue_);
  ASSERT_EQ(timers.size(), 2u);
  for (const telemetry::ObservationView o : timers) {
    EXPECT_EQ(o.Name, "lat.status.500");
    EXPECT_EQ(o.Type, telemetry::kTimer);
    EXPECT_EQ(o.Source, telemetry::Origin::kStatsd);
  }
  Batch held;
  server_->HandOnHeld(telemetry::Ts(1500000123), held);  // its second is not over
  EXPECT_TRUE(held.empty());
  server_->HandOnHeld(telemetry::Ts(1500000124), held);
  EXPECT_EQ(StatsdPoints(held),
            (NamedValues{{"mem", 0}, {"lat.status.500.count", 2}, {"lat.status.500.max", 6}}));
  // A gauge of the next second stays with the decoder for the next hand-off, though the
  // loop's own rounds pass its second.
  clock_.Advance(1s);
  WriteAll(c, "mem:-3|g\nhits:1|c\n");
  EXPECT_EQ(Next(), (Points{{"hits", 1}}));
  clock_.Advance(1s);
  held = NextHeld(*server_, telemetry::Ts(1500000125));
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].Value, -3);
  EXPECT_EQ(held[0].Timestamp.Seconds(), 1500000124u);
  ASSERT_TRUE(server_->Close().ok());
  loop_.join();
  while (std::optional<Batch> b = queue_.chan().TryRecv()) {
    EXPECT_TRUE(b->empty()) << "the receive loop handed on nothing itself";
  }
  ::close(c);
}

TEST(StatsdListenerTest, StatsdAddressFormsChooseTheTransport) {
  const int port = test_support::FreeLoopbackPort();
  base::Result<std::unique_ptr<Server>> tcp =
      NewStatsdServer("tcp://127.0.0.1:" + std::to_string(port));
  ASSERT_TRUE(tcp.ok()) << tcp.error().message();
  EXPECT_NE(dynamic_cast<StatsdTcpServer*>(tcp->get()), nullptr);
  base::Result<std::unique_ptr<Server>> udp = NewStatsdServer("udp://127.0.0.1:0");
  ASSERT_TRUE(udp.ok()) << udp.error().message();
  EXPECT_NE(dynamic_cast<UdpServer*>(udp->get()), nullptr);
  base::Result<std::unique_ptr<Server>> bad = NewStatsdServer("tcp://127.0.0.1");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(),
            "listen tcp 127.0.0.1: address 127.0.0.1: missing port in address");
}

}  // namespace
}  // namespace hv::ingest
