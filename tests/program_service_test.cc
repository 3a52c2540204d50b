// hv-aggregator under a service manager, without one running: sockets passed by Debian's
// systemd-socket-activate are taken by the name of their option, notifications reach a notify
// socket the test reads, SIGHUP reads the configuration again, and a stop reads what the
// listeners' sockets already hold, so a burst sent just before it is counted whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "accum/aggregator.h"
#include "app/state_file.h"
#include "program_agent.h"
#include "runtime/clock.h"
#include "telemetry/deriver.h"

namespace hv::program_test::service_test {
namespace {

using std::chrono::seconds;
using testing::HasSubstr;

// A test-only setting that makes the agent's minute three seconds long, so flushes and uploads
// come within seconds instead of a full minute.
const std::string kMinuteEnv = "__HV_TEST_MINUTE_SECONDS=3";
// Socket activation is tested through this helper; the test that needs it fails, rather than
// skips, when the file is absent.
constexpr char kSocketActivate[] = "/usr/bin/systemd-socket-activate";

// The sum of every point of counter `name` in the uploads the sink recorded.
double Total(const AgentUnderTest& a, const std::string& name) {
  // Zero when no upload carries the series, so a total above zero means at least one nonzero point
  // of `name` has arrived.
  double total = 0;
  const std::map<std::string, std::vector<Point>> uploaded = Uploaded(*a.sink, a.host_id);
  if (const auto it = uploaded.find(name); it != uploaded.end()) {
    for (const Point& p : it->second) total += p.value;
  }
  return total;
}

// Waits until an upload carries the counter `name`.
::testing::AssertionResult Arrives(const AgentUnderTest& a, const std::string& name) {
  ::testing::AssertionResult r = test_support::WaitFor([&] { return Total(a, name) > 0; },
                                                       seconds(60), name + " arrives at the API");
  // The agent's stderr is attached only on failure, where it explains why nothing arrived.
  if (!r) r << "\n" << a.Stderr();
  return r;
}

// Sends SIGTERM, waits up to 20 s, and expects exit status 0 plus the "[extra:clean]" marker. A
// failed ASSERT here returns only from this helper; the calling test goes on.
void StopCleanly(AgentUnderTest& a) {
  ASSERT_TRUE(a.agent->Signal(SIGTERM));
  std::optional<ExitStatus> st = a.agent->Wait(seconds(20));
  ASSERT_TRUE(st.has_value()) << "the agent did not end:\n" << a.Stderr();
  EXPECT_EQ(*st, (ExitStatus{true, 0, 0})) << a.Stderr();
  EXPECT_THAT(a.Stderr(), HasSubstr("[extra:clean]\n"));
}

// One datagram, one send: true only if the whole of `data` was taken. `a` is zero-initialised and
// at most sizeof sun_path - 1 bytes are copied, so the path always ends in a zero byte.
bool SendUnixDatagram(const std::string& path, std::string_view data) {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  const bool ok = ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a),
                           sizeof a) == static_cast<ssize_t>(data.size());
  ::close(fd);
  return ok;
}

// The notify socket of a service manager: a Unix datagram socket the test reads.
class NotifySocket {
 public:
  // A failed bind is only recorded; callers check bound() before handing the path to the agent.
  explicit NotifySocket(std::string path) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path_.c_str(), sizeof a.sun_path - 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~NotifySocket() { ::close(fd_); }
  bool bound() const { return bound_; }
  const std::string& path() const { return path_; }

  // Reads datagrams until one starts with `prefix` and returns it; what came before is in
  // `skipped`. Fails after `deadline`.
  ::testing::AssertionResult Await(std::string_view prefix, std::string* got,
                                   std::vector<std::string>* skipped = nullptr,
                                   std::chrono::milliseconds deadline = seconds(30)) {
    // The deadline covers the whole wait, not each poll: every pass polls only for the
    // milliseconds that are left.
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
      pollfd p{fd_, POLLIN, 0};
      // A timeout, a poll error or a spent deadline all end the wait with the same failure.
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
        return ::testing::AssertionFailure()
               << "no notification \"" << prefix << "\" within " << deadline.count() << " ms";
      }
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      // A failed recv is not fatal: the loop polls again with whatever time remains.
      if (n < 0) continue;
      std::string d(buf, static_cast<size_t>(n));
      // A starts-with test. For example, "READY=1\nSTATUS=3 series, ..." matches the prefix
      // "READY=1\n".
      if (d.rfind(prefix, 0) == 0) {
        *got = std::move(d);
        return ::testing::AssertionSuccess();
      }
      // Datagrams that do not match, such as WATCHDOG=1 pings that arrive while READY is awaited,
      // are dropped unless the caller collects them.
      if (skipped != nullptr) skipped->push_back(std::move(d));
    }
  }

 private:
  std::string path_;
  // Stays -1 only if socket() fails; the destructor closes it either way.
  int fd_ = -1;
  bool bound_ = false;
};

TEST(ServiceTest, ABurstSentJustBeforeTheStopIsCountedWhole) {
  AgentUnderTest a(7101);
  ASSERT_TRUE(a.StartSink());
  ASSERT_TRUE(a.Start({}, {kMinuteEnv}));
  // The agent is held while the burst arrives, so all of it waits in the socket's buffer when
  // the stop begins.
  constexpr int kDatagrams = 2000;
  constexpr int kLines = 100;
  std::string datagram;
  // Each datagram carries 100 lines of one count each, so the burst totals 2000 × 100 = 200000.
  for (int i = 0; i < kLines; ++i) datagram += "burst.count 1 c\n";
  // While the agent is stopped it reads nothing, so every datagram queues in the listener's socket
  // buffer.
  ASSERT_TRUE(a.agent->Signal(SIGSTOP));
  for (int i = 0; i < kDatagrams; ++i) ASSERT_TRUE(a.SendText(datagram));
  // A SIGTERM sent to a stopped process is acted on once SIGCONT resumes it, so the stop begins
  // with the whole burst still unread.
  ASSERT_TRUE(a.agent->Signal(SIGTERM));
  ASSERT_TRUE(a.agent->Signal(SIGCONT));
  std::optional<ExitStatus> st = a.agent->Wait(seconds(20));
  ASSERT_TRUE(st.has_value()) << "the agent did not end:\n" << a.Stderr();
  EXPECT_EQ(*st, (ExitStatus{true, 0, 0})) << a.Stderr();
  EXPECT_THAT(a.Stderr(), HasSubstr("[extra:clean]\n"));

  // The saved state holds the whole burst: the counter's running total counts every line.
  const std::string copy = a.dir.Path("saved-copy.dat");
  // The next start consumes the state file, so a copy is restored here and the original is left
  // for that start.
  std::filesystem::copy_file(a.dir.Path("state/aggregator.dat"), copy);
  std::unique_ptr<accum::Aggregator> saved =
      app::RestoreState(copy, runtime::SystemClock(), nullptr);
  accum::Aggregator::SeriesState series;
  ASSERT_TRUE(saved->Get({a.host_id, "burst.count"}, &series)) << a.Stderr();
  ASSERT_TRUE(series.HasCounter);
  // 2000 datagrams × 100 lines = 200000. Anything dropped from the socket buffer during the stop
  // would show up as a smaller total.
  EXPECT_EQ(series.Counter.Value(), kDatagrams * kLines) << a.Stderr();
  const telemetry::Deriver* deriver = series.Counter.GetDeriver();
  ASSERT_NE(deriver, nullptr);
  // What no rate carried yet was received in the second of the last step: the next start's
  // first step gives the counter that second's rate, whole, whatever seconds passed since (a
  // counter's point is a rate per second).
  const double pending = series.Counter.Value() - deriver->PrevVal;
  const uint32_t since = deriver->PrevTs.Seconds();
  ASSERT_TRUE(a.Start({}, {kMinuteEnv}));
  // Zero pending means the last step already covered everything, so there is nothing left for the
  // next start to upload.
  if (pending > 0) {
    std::optional<Point> first;
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          const std::map<std::string, std::vector<Point>> up = Uploaded(*a.sink, a.host_id);
          const auto it = up.find("burst.count");
          if (it == up.end()) return false;
          for (const Point& p : it->second) {
            // Keeps the earliest point at or after `since`. `first` persists across polls, so a
            // point seen in an earlier upload still counts.
            if (p.second >= since && (!first || p.second < first->second)) first = p;
          }
          return first.has_value();
        },
        seconds(60), "the next start uploads the rest of the burst"))
        << a.Stderr();
    EXPECT_EQ(first->second, since) << a.Stderr();
    // The tolerance is relative: for 50000 pending it is 0.05.
    EXPECT_NEAR(first->value, pending, 1e-6 * pending) << a.Stderr();
  }
  StopCleanly(a);
}

TEST(ServiceTest, TakesPassedSocketsByTheNameOfTheirOption) {
  if (!test_support::HaveProgram(kSocketActivate)) {
    GTEST_FAIL() << kSocketActivate << " is missing (Debian package systemd)";
  }
  AgentUnderTest a(7102);
  ASSERT_TRUE(a.StartSink());
  // Three separate free ports: one for the text option, one for the binary option at a port other
  // than a.bin_port, and one under a name no option has.
  const int text = test_support::FreeLoopbackUdpPort();
  const int binary_elsewhere = test_support::FreeLoopbackUdpPort();
  const int unnamed = test_support::FreeLoopbackUdpPort();
  // SendText now goes to the port the helper listens on, not to one the agent would bind.
  a.text_port = text;
  const std::string statsd = a.dir.Path("dsd.socket");
  // The --fdname names are given in the order of the -l sockets: text is aggr-uri,
  // binary_elsewhere is aggr-bin-uri, unnamed is bogus, and the Unix socket is statsd-uri. -E
  // passes the short minute on to the agent.
  std::vector<std::string> argv = {kSocketActivate,
                                   "--datagram",
                                   "-l",
                                   "127.0.0.1:" + std::to_string(text),
                                   "-l",
                                   "127.0.0.1:" + std::to_string(binary_elsewhere),
                                   "-l",
                                   "127.0.0.1:" + std::to_string(unnamed),
                                   "-l",
                                   statsd,
                                   "--fdname=aggr-uri:aggr-bin-uri:bogus:statsd-uri",
                                   "-E",
                                   kMinuteEnv};
  for (const std::string& arg : a.BaseArgs()) argv.push_back(arg);
  // The statsd option names the same path as the passed Unix socket, so the passed socket matches
  // its option.
  argv.push_back("-statsd-uri=" + statsd);
  a.stderr_path = a.dir.Path("activated.err");
  a.agent =
      std::make_unique<ChildProcess>(ChildOptions{.argv = argv, .stderr_path = a.stderr_path});
  ASSERT_TRUE(a.agent->started()) << a.agent->error();
  // The helper logs its last listener, the Unix socket, only once all four are bound.
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return a.Stderr().find("Listening on " + statsd) != std::string::npos; },
      test_support::kDefaultDeadline, "systemd-socket-activate listens"))
      << a.Stderr();
  // Sent before the agent runs: the datagram waits in the passed socket (and starts the agent).
  ASSERT_TRUE(a.SendText("early.count 5 c\n"));
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return a.Stderr().find("metric payloads.") != std::string::npos; },
      test_support::kDefaultDeadline, "the agent's listeners are up"))
      << a.Stderr();
  ASSERT_TRUE(SendUnixDatagram(statsd, "sd.count:2|c"));

  ASSERT_TRUE(Arrives(a, "early.count"));
  ASSERT_TRUE(Arrives(a, "sd.count"));
  const std::string err = a.Stderr();
  EXPECT_THAT(err, HasSubstr("[INFO] pid[" + std::to_string(a.agent->pid()) +
                             "] socket activation: aggr-uri: listening on the passed socket "
                             "127.0.0.1:" +
                             std::to_string(text) + "\n"));
  EXPECT_THAT(err, HasSubstr("[WARN] pid[" + std::to_string(a.agent->pid()) +
                             "] socket activation: aggr-bin-uri: the passed socket is bound at "
                             "127.0.0.1:" +
                             std::to_string(binary_elsewhere) + ", not at 127.0.0.1:" +
                             std::to_string(a.bin_port) + "; the passed socket is used\n"));
  // Passed descriptors start at 3 in --fdname order, so bogus, the third socket, is fd 5.
  EXPECT_THAT(err, HasSubstr("[WARN] pid[" + std::to_string(a.agent->pid()) +
                             "] socket activation: passed socket \"bogus\" (fd 5) closed: no "
                             "option of that name\n"));
  EXPECT_THAT(err, HasSubstr("socket activation: statsd-uri: listening on the passed socket " +
                             statsd + "\n"));
  StopCleanly(a);
  // The socket file belongs to whoever passed the socket: the agent leaves it.
  struct stat st {};
  // lstat, not stat, so the check concerns the socket file itself.
  EXPECT_EQ(::lstat(statsd.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST(ServiceTest, NotifiesTheServiceManagerAndReloadsOnHangup) {
  AgentUnderTest a(7103);
  // Bound before the agent starts, so no notification sent at startup is lost.
  NotifySocket notify(a.dir.Path("notify"));
  ASSERT_TRUE(notify.bound());
  const std::string conf = a.dir.Path("agent.conf");
  test_support::WriteFile(conf, R"({"log-level":"4"})");
  ASSERT_TRUE(a.StartSink());
  ASSERT_TRUE(a.Start({"-config-file=" + conf},
                      {"NOTIFY_SOCKET=" + notify.path(), "WATCHDOG_USEC=1000000"}));
  std::string got;
  ASSERT_TRUE(notify.Await("READY=1\n", &got)) << a.Stderr();
  EXPECT_THAT(got, testing::MatchesRegex("READY=1\nSTATUS=[0-9]+ series, .*"));
  ASSERT_TRUE(notify.Await("WATCHDOG=1", &got, nullptr, seconds(10))) << a.Stderr();

  // log-level changes in place; the changed statsd-uri is only warned about.
  test_support::WriteFile(conf, R"({"log-level":"6","statsd-uri":"127.0.0.1:9"})");
  ASSERT_TRUE(a.agent->Signal(SIGHUP));
  // The reload announces RELOADING=1 with a monotonic timestamp, then READY=1 once it is done.
  ASSERT_TRUE(notify.Await("RELOADING=1\n", &got)) << a.Stderr();
  EXPECT_THAT(got, testing::MatchesRegex("RELOADING=1\nMONOTONIC_USEC=[0-9]+"));
  ASSERT_TRUE(notify.Await("READY=1\n", &got)) << a.Stderr();
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return a.Stderr().find("reload: configuration read again") != std::string::npos; },
      test_support::kDefaultDeadline, "the reload is logged"));
  const std::string err = a.Stderr();
  EXPECT_THAT(err, HasSubstr("] hangup: log file reopened\n"));
  EXPECT_THAT(err, HasSubstr("[INFO] pid[" + std::to_string(a.agent->pid()) +
                             "] reload: log-level set to 6\n"));
  EXPECT_THAT(err, HasSubstr("[WARN] pid[" + std::to_string(a.agent->pid()) +
                             "] reload: statsd-uri changed; the new value takes effect at the "
                             "next start\n"));

  ASSERT_TRUE(a.agent->Signal(SIGTERM));
  // STOPPING=1 comes before the exit whose status is checked next.
  ASSERT_TRUE(notify.Await("STOPPING=1", &got)) << a.Stderr();
  std::optional<ExitStatus> st = a.agent->Wait(seconds(20));
  ASSERT_TRUE(st.has_value()) << a.Stderr();
  EXPECT_EQ(*st, (ExitStatus{true, 0, 0})) << a.Stderr();
}

}  // namespace
}  // namespace hv::program_test::service_test
