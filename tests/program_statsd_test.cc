// Real StatsD clients, used as their users use them, send to hv-aggregator's StatsD listener
// (UDP, TCP and a Unix datagram socket), and the API receives exactly the per-second points
// their calls imply: hot-shots (npm) in its StatsD and DogStatsD modes, with and without its
// batching of several metrics per datagram, and Debian's python3-statsd with its pipeline. Gauges
// at 0 and below 0, a gauge sent once, a decrement that leaves its second below 0, the timers'
// statistics (the default count, max, p95), and a gauge and a set of a minute's last second,
// which arrive in that minute's upload.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using test_support::ChildOptions;
using test_support::ChildProcess;

constexpr char kNode[] = "/usr/bin/node";
// Debian's interpreter, where python3-statsd is installed (not whatever python3 PATH finds).
constexpr char kPython[] = "/usr/bin/python3";
const std::string kClients = std::string(HV_SOURCE_DIR) + "/tests/statsd_clients/";

// The seconds a client's "measure" run sent in.
struct Sent {
  uint32_t first = 0;
  uint32_t last = 0;
};

// Runs a client script to its end; its last output line is "sent <first> <last>".
::testing::AssertionResult RunClient(const TempDir& dir, std::vector<std::string> argv,
                                     Sent* sent) {
  static int n = 0;
  const std::string err = dir.Path("client" + std::to_string(++n) + ".err");
  ChildProcess c(ChildOptions{.argv = std::move(argv), .capture_stdout = true, .stderr_path = err});
  if (!c.started()) return ::testing::AssertionFailure() << c.error();
  std::optional<std::string> line = c.ReadLine(std::chrono::seconds(30));
  std::optional<test_support::ExitStatus> st = c.Wait(std::chrono::seconds(30));
  if (!line || !st || !st->exited || st->code != 0 ||
      std::sscanf(line->c_str(), "sent %u %u", &sent->first, &sent->last) != 2) {
    return ::testing::AssertionFailure()
           << "client failed: " << line.value_or("(no output)") << "\n"
           << test_support::ReadFile(err);
  }
  return ::testing::AssertionSuccess();
}

// One client and the points its "measure" run must produce, by name below its prefix.
struct Client {
  std::string prefix;
  std::vector<std::string> argv;  // without phase and prefix
  std::map<std::string, double> want;
  Sent sent;
};

std::vector<std::string> HotShots(const std::string& transport, const std::string& target,
                                  const std::string& mode, const std::string& buffering) {
  return {kNode,    kClients + "hot_shots_client.js", HV_NPM_MODULES, transport, target, mode,
          buffering};
}

const std::map<std::string, double> kHotShotsPoints = {
    {"count", 5},      {"gauge", 12},   {"timer", 550000},   {"hist", 7000},     {"dist", 9000},
    {"set", 2},        {"tagged", 3},   {"tagged_gauge", 5}, {"zero", 0},        {"negative", -5},
    {"once", 3},       {"down", -4},    {"timer.count", 3},  {"timer.max", 250}, {"timer.p95", 250},
    {"hist.count", 1}, {"hist.max", 7}, {"hist.p95", 7},     {"dist.count", 1},  {"dist.max", 9},
    {"dist.p95", 9},
};

std::vector<std::string> PythonStatsd(const std::string& transport, int port) {
  return {kPython, kClients + "python_statsd_client.py", transport, std::to_string(port)};
}

const std::map<std::string, double> kPythonPoints = {
    {"count", 2},
    {"sampled", 4},
    {"gauge", 14},
    {"timer", 120000},
    {"set", 2},
    {"piped", 2},
    {"piped_gauge", 3},
    {"piped_timer", 5000},
    {"zero", 0},
    {"negative", -5},
    {"once", 3},
    {"down", -4},
    {"timer.count", 1},
    {"timer.max", 120},
    {"timer.p95", 120},
    {"piped_timer.count", 1},
    {"piped_timer.max", 5},
    {"piped_timer.p95", 5},
};

// The series of the "last" run, all in the last second of a minute.
const std::map<std::string, double> kLastPoints = {
    {"last_gauge", 6}, {"last_set", 2}, {"last_count", 1}};

// The uploads (by their order at the sink) that hold series `name` of `host`.
std::vector<size_t> UploadsHolding(const ApiSink& sink, uint64_t host, const std::string& name) {
  std::vector<size_t> out;
  const auto uploads = UploadedEach(sink, host);
  for (size_t i = 0; i < uploads.size(); ++i) {
    if (uploads[i].contains(name)) out.push_back(i);
  }
  return out;
}

std::vector<std::string> Names(const std::map<std::string, std::vector<Point>>& series) {
  std::vector<std::string> names;
  for (const auto& [name, points] : series) names.push_back(name);
  return names;
}

// Runs every client's measurement and then its run in a minute's last second, waits for the
// uploads and checks that each client's series hold exactly the expected point, in a second it
// sent in, and that the last second's gauge and set came in one upload with its counter (whose
// rate is taken at the step of the minute's end, before the flush).
void RunAndCheck(AgentUnderTest& a, std::vector<Client>& clients) {
  for (Client& c : clients) {
    std::vector<std::string> argv = c.argv;
    argv.insert(argv.end(), {"measure", c.prefix});
    ASSERT_TRUE(RunClient(a.dir, argv, &c.sent)) << c.prefix;
  }
  std::vector<Sent> last(clients.size());
  for (size_t i = 0; i < clients.size(); ++i) {
    std::vector<std::string> argv = clients[i].argv;
    argv.insert(argv.end(), {"last", clients[i].prefix + "_l"});
    ASSERT_TRUE(RunClient(a.dir, argv, &last[i])) << clients[i].prefix;
  }
  std::map<std::string, std::vector<Point>> got;
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        got = Uploaded(*a.sink, a.host_id);
        for (const Client& c : clients) {
          for (const auto& [name, value] : c.want) {
            if (!got.contains(c.prefix + "." + name)) return false;
          }
          for (const auto& [name, value] : kLastPoints) {
            if (!got.contains(c.prefix + "_l." + name)) return false;
          }
        }
        return true;
      },
      std::chrono::seconds(150), "every client's series arrive at the API"))
      << "series received: " << testing::PrintToString(Names(got)) << "\n"
      << a.Stderr();
  for (const Client& c : clients) {
    SCOPED_TRACE(c.prefix);
    std::map<std::string, double> values;
    for (const auto& [name, points] : got) {
      if (!name.starts_with(c.prefix + ".")) continue;
      SCOPED_TRACE(name);
      ASSERT_EQ(points.size(), 1u);
      EXPECT_GE(points[0].second, c.sent.first);
      EXPECT_LE(points[0].second, c.sent.last);
      values[name.substr(c.prefix.size() + 1)] = points[0].value;
    }
    EXPECT_EQ(values, c.want);
  }
  for (size_t i = 0; i < clients.size(); ++i) {
    const std::string prefix = clients[i].prefix + "_l.";
    SCOPED_TRACE(prefix);
    EXPECT_EQ(last[i].first, last[i].last) << "the client sent within one second";
    std::map<std::string, double> values;
    for (const auto& [name, points] : got) {
      if (!name.starts_with(prefix)) continue;
      SCOPED_TRACE(name);
      ASSERT_EQ(points.size(), 1u);
      EXPECT_EQ(points[0].second, last[i].first);
      values[name.substr(prefix.size())] = points[0].value;
    }
    EXPECT_EQ(values, kLastPoints);
    const std::vector<size_t> counter = UploadsHolding(*a.sink, a.host_id, prefix + "last_count");
    EXPECT_EQ(UploadsHolding(*a.sink, a.host_id, prefix + "last_gauge"), counter);
    EXPECT_EQ(UploadsHolding(*a.sink, a.host_id, prefix + "last_set"), counter);
  }
}

bool HaveHotShots() {
  return test_support::HaveProgram(kNode) &&
         !test_support::ReadFile(std::string(HV_NPM_MODULES) + "/hot-shots/package.json").empty();
}

TEST(StatsdProgramTest, HotShotsAndPythonStatsdOverUdpArriveAsExactPoints) {
  if (!HaveHotShots()) GTEST_SKIP() << "hot-shots is not installed (scripts/install-deps.sh)";
  AgentUnderTest a(4713);
  ASSERT_TRUE(a.StartSink());
  const int port = test_support::FreeLoopbackUdpPort();
  const std::string target = "127.0.0.1:" + std::to_string(port);
  // A short minute, so the uploads come soon.
  ASSERT_TRUE(a.Start({"-statsd-uri=" + target}, {"__HV_TEST_MINUTE_SECONDS=10"}));

  std::vector<Client> clients = {
      {"hs_statsd", HotShots("udp", target, "statsd", "unbuffered"), kHotShotsPoints, {}},
      {"hs_dogstatsd", HotShots("udp", target, "dogstatsd", "buffered"), kHotShotsPoints, {}},
      {"py", PythonStatsd("udp", port), kPythonPoints, {}},
  };
  RunAndCheck(a, clients);
}

TEST(StatsdProgramTest, HotShotsOverTheUnixDatagramSocketArrivesAsExactPoints) {
  if (!HaveHotShots()) GTEST_SKIP() << "hot-shots is not installed (scripts/install-deps.sh)";
  AgentUnderTest a(4714);
  ASSERT_TRUE(a.StartSink());
  const std::string path = a.dir.Path("dsd.socket");
  ASSERT_TRUE(a.Start({"-statsd-uri=" + path}, {"__HV_TEST_MINUTE_SECONDS=10"}));
  std::vector<Client> clients = {
      {"hs_uds", HotShots("uds", path, "dogstatsd", "buffered"), kHotShotsPoints, {}},
  };
  RunAndCheck(a, clients);
}

TEST(StatsdProgramTest, ListedTagsSplitSeriesAndUnlistedOnesFold) {
  if (!HaveHotShots()) GTEST_SKIP() << "hot-shots is not installed (scripts/install-deps.sh)";
  AgentUnderTest a(4715);
  ASSERT_TRUE(a.StartSink());
  const std::string target = "127.0.0.1:" + std::to_string(test_support::FreeLoopbackUdpPort());
  ASSERT_TRUE(
      a.Start({"-statsd-uri=" + target, "-statsd-tags=env"}, {"__HV_TEST_MINUTE_SECONDS=10"}));
  // The client's "tagged" counter carries env:prod (1) and env:dev (2): two series by the listed
  // key. Its "tagged_gauge" carries room:a and room:b, unlisted: one series, the last value.
  // Every other series carries no env tag and keeps its name.
  std::map<std::string, double> want = kHotShotsPoints;
  want.erase("tagged");
  want["tagged.env.prod"] = 1;
  want["tagged.env.dev"] = 2;
  ASSERT_EQ(want.at("tagged_gauge"), 5);
  std::vector<Client> clients = {
      {"hs_tags", HotShots("udp", target, "dogstatsd", "buffered"), want, {}},
  };
  RunAndCheck(a, clients);
}

TEST(StatsdProgramTest, HotShotsAndPythonStatsdOverTcpArriveAsExactPoints) {
  if (!HaveHotShots()) GTEST_SKIP() << "hot-shots is not installed (scripts/install-deps.sh)";
  AgentUnderTest a(4716);
  ASSERT_TRUE(a.StartSink());
  const int port = test_support::FreeLoopbackPort();
  const std::string target = "127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(a.Start({"-statsd-uri=tcp://" + target}, {"__HV_TEST_MINUTE_SECONDS=10"}));
  std::vector<Client> clients = {
      {"hs_tcp_statsd", HotShots("tcp", target, "statsd", "unbuffered"), kHotShotsPoints, {}},
      {"hs_tcp_dogstatsd", HotShots("tcp", target, "dogstatsd", "buffered"), kHotShotsPoints, {}},
      {"py_tcp", PythonStatsd("tcp", port), kPythonPoints, {}},
  };
  RunAndCheck(a, clients);
}

size_t OpenDescriptors(const ChildProcess& p) {
  std::error_code ec;
  size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(p.pid()) + "/fd", ec), end;
       !ec && it != end; it.increment(ec)) {
    ++n;
  }
  return n;
}

// Whether the peer of `fd` has closed it (read returns the end of the stream within `wait`).
bool ClosedByPeer(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) != 1) return false;
  char byte;
  return ::read(fd, &byte, 1) == 0;
}

// A crowd of idle connections takes no more than the connection limit's descriptors and does
// not keep a client that is already connected from being heard.
TEST(StatsdProgramTest, IdleTcpConnectionsAreBoundedAndAGoodClientIsHeard) {
  AgentUnderTest a(4717);
  ASSERT_TRUE(a.StartSink());
  const int port = test_support::FreeLoopbackPort();
  ASSERT_TRUE(a.Start({"-statsd-uri=tcp://127.0.0.1:" + std::to_string(port)},
                      {"__HV_TEST_MINUTE_SECONDS=10"}));
  const int good = test_support::ConnectLoopbackTcp(port);
  ASSERT_GE(good, 0);
  // Connected before the crowd, the good client is the first the agent accepts.
  const size_t before = OpenDescriptors(*a.agent);
  ASSERT_GT(before, 0u);
  std::vector<int> idle;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(test_support::ConnectLoopbackTcp(port));
    ASSERT_GE(idle.back(), 0) << i;
  }
  // 63 join the good client; the 37 beyond the limit of 64 are closed by the agent at once.
  std::vector<bool> closed(idle.size(), false);
  const auto count_closed = [&] {
    size_t n = 0;
    for (size_t i = 0; i < idle.size(); ++i) {
      if (!closed[i]) closed[i] = ClosedByPeer(idle[i], std::chrono::milliseconds(0));
      n += closed[i] ? 1 : 0;
    }
    return n;
  };
  ASSERT_TRUE(test_support::WaitFor([&] { return count_closed() >= 37; }, std::chrono::seconds(10),
                                    "the connections beyond the limit are closed"));
  // The limit's descriptors (the good client's among them), and a few of the agent's uploads.
  EXPECT_LE(OpenDescriptors(*a.agent), before + 64 + 4);

  // The good client's lines, written in the middle of a second that is not the minute's last.
  uint32_t second = 0;
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        if (ms % 1000 < 200 || ms % 1000 >= 400 || (ms / 1000) % 10 == 9) return false;
        second = static_cast<uint32_t>(ms / 1000);
        return true;
      },
      std::chrono::seconds(5), "a usable second"));
  const std::string lines = "good.count:1|c\ngood.count:2|c\ngood.hits:4|c\n";
  ASSERT_EQ(::write(good, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  // The rest of the crowd is still connected (idle for less than 30 s).
  EXPECT_EQ(count_closed(), 37u);
  std::map<std::string, std::vector<Point>> got;
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        got = Uploaded(*a.sink, a.host_id);
        return got.contains("good.count") && got.contains("good.hits");
      },
      std::chrono::seconds(60), "the good client's series arrive at the API"))
      << a.Stderr();
  // One point each, of the second written (3 and 4); on a loaded machine the accumulator's
  // per-second step may come a second late and spread the counts over both seconds, which
  // keeps their ratio.
  ASSERT_EQ(got["good.count"].size(), 1u);
  ASSERT_EQ(got["good.hits"].size(), 1u);
  EXPECT_GE(got["good.count"][0].second, second);
  EXPECT_LE(got["good.count"][0].second, second + 1);
  EXPECT_GT(got["good.count"][0].value, 0);
  EXPECT_DOUBLE_EQ(got["good.hits"][0].value * 3, got["good.count"][0].value * 4);
  ::close(good);
  for (int fd : idle) ::close(fd);
}

}  // namespace
}  // namespace hv::program_test
