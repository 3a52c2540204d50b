#pragma once

// The real hv-aggregator started by a black-box test: its own free loopback ports, lock
// directory, state file and API sink, its standard error kept in a file.
//
//   AgentUnderTest a;                       // a private folder and an API sink
//   ASSERT_TRUE(a.StartSink());
//   ASSERT_TRUE(a.Start({"-backlog=3"}));   // waits until the listeners are up
//   a.SendText("app.requests 1 c\n");
//   ... a.sink->Records() ...
//   a.agent->Signal(SIGTERM);

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/peers.h"
#include "support/ports.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace hv::program_test {

using test_support::ApiSink;
using test_support::ChildOptions;
using test_support::ChildProcess;
using test_support::ExitStatus;
using test_support::TempDir;

inline const char* AgentPath() { return HV_AGENT_PATH; }

struct Ran {
  int status = -1;
  std::string output;  // standard output and error
};

// Runs `cmd` with /bin/sh to its end (bound it with timeout(1) where it could hang).
inline Ran RunShell(const std::string& cmd) {
  Ran r;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline bool SendUnixStream(const std::string& path, std::string_view data) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
  ::close(fd);
  return ok;
}

struct BinaryRecord {
  double value;
  char type;
  std::string name;
};

// One binary message for `host` at second `ts`.
inline std::string BinaryMessage(uint64_t host, uint32_t ts, const std::vector<BinaryRecord>& rs) {
  std::string m(16, '\0');
  auto put = [&m](size_t at, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8) m[at + i] = static_cast<char>(v & 0xff);
  };
  for (const BinaryRecord& r : rs) {
    std::string rec(10, '\0');
    uint64_t bits;
    std::memcpy(&bits, &r.value, 8);
    for (int i = 7; i >= 0; --i, bits >>= 8) rec[i] = static_cast<char>(bits & 0xff);
    rec[8] = r.type;
    rec[9] = static_cast<char>(r.name.size());
    m += rec + r.name;
  }
  put(0, m.size(), 2);
  put(2, rs.size(), 2);
  put(4, host, 8);
  put(12, ts, 4);
  return m;
}

inline uint32_t NowSecond() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

struct Point {
  uint32_t second;
  double value;
};

// The series of each upload the sink accepted (answered 2xx) for `host`, by name, in the order
// received.
inline std::vector<std::map<std::string, std::vector<Point>>> UploadedEach(const ApiSink& sink,
                                                                           uint64_t host) {
  std::vector<std::map<std::string, std::vector<Point>>> out;
  for (const auto& r : sink.Records()) {
    if (r.at("path").as_string() != "/api/v2/metrics/series") continue;
    if (const int64_t status = r.at("status").to_number<int64_t>(); status < 200 || status > 299) {
      continue;
    }
    const std::string body(r.at("body").as_string());
    boost::json::value batch = boost::json::parse(body.empty() ? "[]" : body);
    if (!batch.is_array()) continue;
    auto& upload = out.emplace_back();
    for (const auto& hm : batch.as_array()) {
      if (hm.at("host").to_number<uint64_t>() != host) continue;
      for (const auto& s : hm.at("metrics").as_array()) {
        const uint32_t start = s.at("startts").to_number<uint32_t>();
        auto& pts = upload[std::string(s.at("name").as_string())];
        for (const auto& p : s.at("points").as_array()) {
          pts.push_back({start + p.at("X").to_number<uint32_t>(), p.at("Y").to_number<double>()});
        }
      }
    }
  }
  return out;
}

// Every series of every upload the sink accepted for `host`, by name.
inline std::map<std::string, std::vector<Point>> Uploaded(const ApiSink& sink, uint64_t host) {
  std::map<std::string, std::vector<Point>> out;
  for (auto& upload : UploadedEach(sink, host)) {
    for (auto& [name, points] : upload) {
      auto& pts = out[name];
      pts.insert(pts.end(), points.begin(), points.end());
    }
  }
  return out;
}

class AgentUnderTest {
 public:
  explicit AgentUnderTest(uint64_t host = 4242) : host_id(host) {}

  // Starts the API sink (plain HTTP) with its own extra options.
  ::testing::AssertionResult StartSink(std::vector<std::string> sink_args = {},
                                       std::string config_json = "") {
    sink = std::make_unique<ApiSink>(test_support::ApiSinkOptions{.dir = dir.path(),
                                                                  .token = "demo-token",
                                                                  .config_json = config_json,
                                                                  .args = std::move(sink_args)});
    return sink->Ready();
  }

  // The options every start carries: token, host, sink, ports, lock, state, stderr logging.
  std::vector<std::string> BaseArgs() {
    if (text_port == 0) text_port = test_support::FreeLoopbackUdpPort();
    if (bin_port == 0) bin_port = test_support::FreeLoopbackUdpPort();
    if (status_port == 0) status_port = test_support::FreeLoopbackPort();
    std::vector<std::string> a = {AgentPath(),
                                  "-api-token=demo-token",
                                  "-host-id=" + std::to_string(host_id),
                                  "-config-file=",
                                  "-log-type=stderr",
                                  "-lock-dir=" + dir.Path("lock"),
                                  "-save-file=" + dir.Path("state/aggregator.dat"),
                                  "-aggr-uri=127.0.0.1:" + std::to_string(text_port),
                                  "-aggr-bin-uri=127.0.0.1:" + std::to_string(bin_port)};
    // A status endpoint of its own (or none with status_port < 0), so agents side by side do
    // not contend for the default port.
    if (pass_status_uri) {
      a.push_back(status_port > 0 ? "-status-uri=127.0.0.1:" + std::to_string(status_port)
                                  : "-status-uri=");
    }
    if (sink) {
      a.push_back("-api-uri=" + sink->BaseUri());
    } else {
      a.push_back("-fetch-config=false");
      a.push_back("-api-uri=http://127.0.0.1:9/api");
    }
    return a;
  }

  // Starts the agent and waits until its listeners are up ("Using compression ..." follows
  // them) or it ended.
  ::testing::AssertionResult Start(const std::vector<std::string>& extra = {},
                                   std::vector<std::string> env = {}) {
    // A listener port found free may be taken by a test running beside this one before the
    // agent binds it: then the agent ends at once, and it is started again on other ports.
    for (int attempt = 1;; ++attempt) {
      ::testing::AssertionResult up = StartOnce(extra, env);
      const bool lost_port = agent->Wait(std::chrono::milliseconds(0)).has_value() &&
                             Stderr().find("address already in use") != std::string::npos;
      if (!lost_port || attempt == 3) return up;
      text_port = 0;
      bin_port = 0;
      if (status_port > 0) status_port = 0;
    }
  }

  ::testing::AssertionResult StartOnce(const std::vector<std::string>& extra,
                                       std::vector<std::string> env) {
    std::vector<std::string> argv = BaseArgs();
    argv.insert(argv.end(), extra.begin(), extra.end());
    stderr_path = dir.Path("agent" + std::to_string(++starts) + ".err");
    agent = std::make_unique<ChildProcess>(
        ChildOptions{.argv = argv, .env = std::move(env), .stderr_path = stderr_path});
    if (!agent->started()) return ::testing::AssertionFailure() << agent->error();
    ::testing::AssertionResult up = test_support::WaitFor(
        [&] {
          return Stderr().find("metric payloads.") != std::string::npos ||
                 Stderr().find("without compression.") != std::string::npos ||
                 agent->Wait(std::chrono::milliseconds(0)).has_value();
        },
        test_support::kDefaultDeadline, "the agent's listeners are up");
    if (!up) return up;
    // The stop signals are caught once the tasks run and the agent waits for them.
    return test_support::WaitFor(
        [&] {
          return CatchesStopSignals() || agent->Wait(std::chrono::milliseconds(0)).has_value();
        },
        test_support::kDefaultDeadline, "the agent catches SIGINT and SIGTERM");
  }

  // Whether the agent has handlers for SIGINT and SIGTERM (SigCgt of /proc/<pid>/status).
  bool CatchesStopSignals() const {
    const std::string status =
        test_support::ReadFile("/proc/" + std::to_string(agent->pid()) + "/status");
    const size_t at = status.find("SigCgt:\t");
    if (at == std::string::npos) return false;
    const uint64_t mask = std::stoull(status.substr(at + 8, 16), nullptr, 16);
    const uint64_t wanted = (uint64_t{1} << (SIGINT - 1)) | (uint64_t{1} << (SIGTERM - 1));
    return (mask & wanted) == wanted;
  }

  std::string Stderr() const { return test_support::ReadFile(stderr_path); }

  bool SendText(std::string_view lines) { return test_support::SendUdpLoopback(text_port, lines); }
  bool SendBinary(std::string_view msg) { return test_support::SendUdpLoopback(bin_port, msg); }

  uint64_t host_id;
  TempDir dir{"hv-program-test"};
  std::unique_ptr<ApiSink> sink;
  std::unique_ptr<ChildProcess> agent;
  std::string stderr_path;
  int text_port = 0;
  int bin_port = 0;
  int status_port = 0;          // the status endpoint's TCP port; < 0: the endpoint is off
  bool pass_status_uri = true;  // false: no -status-uri option (the default applies)
  int starts = 0;
};

// Runs the agent with `args` (after the program path) to its end; stdout and stderr are kept.
struct Finished {
  std::optional<ExitStatus> status;
  std::string out;
  std::string err;
};

inline Finished RunToEnd(const TempDir& dir, const std::vector<std::string>& args,
                         std::vector<std::string> env = {}) {
  static int n = 0;
  const std::string tag = std::to_string(++n);
  std::vector<std::string> argv = {AgentPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess p(ChildOptions{.argv = argv,
                              .env = std::move(env),
                              .stdout_path = dir.Path("run" + tag + ".out"),
                              .stderr_path = dir.Path("run" + tag + ".err")});
  Finished f;
  f.status = p.Wait(std::chrono::seconds(30));
  f.out = test_support::ReadFile(dir.Path("run" + tag + ".out"));
  f.err = test_support::ReadFile(dir.Path("run" + tag + ".err"));
  return f;
}

// The points of the counter `name` of `host` in a batch's JSON: second -> one value per batch
// that carried it.
inline void AddCounterPoints(const boost::json::value& batch, uint64_t host, std::string_view name,
                             std::map<uint32_t, std::vector<double>>* out) {
  if (!batch.is_array()) return;
  for (const auto& hm : batch.as_array()) {
    if (hm.at("host").to_number<uint64_t>() != host) continue;
    for (const auto& s : hm.at("metrics").as_array()) {
      if (s.at("name").as_string() != name) continue;
      const uint32_t start = s.at("startts").to_number<uint32_t>();
      for (const auto& p : s.at("points").as_array()) {
        (*out)[start + p.at("X").to_number<uint32_t>()].push_back(p.at("Y").to_number<double>());
      }
    }
  }
}

// Sends one increment of the counter `name` every 100 ms while it lives.
class CounterFeed {
 public:
  CounterFeed(AgentUnderTest& a, std::string name)
      : thread_([this, &a, name = std::move(name)] {
          while (!stop_.load()) {
            if (a.SendText(name + " 1 c\n")) sent_.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        }) {}
  ~CounterFeed() { Stop(); }
  // Stops sending; returns the number of increments sent.
  int Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    return sent_.load();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> sent_{0};
  std::thread thread_;
};

}  // namespace hv::program_test
