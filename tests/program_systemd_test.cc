// The Debian package under a real systemd. A container is booted with systemd as PID 1 on this
// machine's own tree (systemd-nspawn: a tmpfs root, overlays on /usr and /etc, a copy of the
// dpkg database, a network namespace of its own so the default ports are free), the .deb is
// installed with dpkg -i and the service runs as an operator runs it:
//   - the socket units and the service start, /metrics and /health answer through the socket,
//     systemd-analyze security rates the unit at most 2.0;
//   - steady text and StatsD traffic across `systemctl restart` and across `dpkg -i` of a
//     package with a higher Debian revision is counted exactly once;
//   - a hot-shots client on the StatsD Unix datagram socket keeps delivering across a restart;
//   - `systemctl reload` applies a changed log-level and warns about a changed listen address;
//   - a stopped (hung) agent is restarted by the watchdog and the minutes it spooled arrive.
// The sink, the load generator and the StatsD client run on this machine's programs, inside the
// container's network namespace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

constexpr uint64_t kHost = 4242;
// Observations for this host id come only from the traffic around the hung agent.
constexpr uint64_t kSpooledHost = 9001;
// Lines for this host id show that a later upload came.
constexpr uint64_t kLaterHost = 9002;
const std::string kNode = "/usr/bin/node";
const std::string kLoadgen = HV_LOADGEN_PATH;

bool Sanitized() {
  const Ran libs = RunShell(std::string("ldd '") + AgentPath() + "'");
  return libs.output.find("/libasan") != std::string::npos ||
         libs.output.find("/libtsan") != std::string::npos;
}

// A container booted with systemd as PID 1; powered off at the end of scope.
class Container {
 public:
  explicit Container(const TempDir& dir) : dir_(dir) {}
  ~Container() {
    if (nspawn_) nspawn_->Stop(30s);
  }

  // Boots it and waits until systemd has started its units. A failure carries nspawn's output.
  ::testing::AssertionResult Boot() {
    const Ran copy = RunShell("cp -a /var/lib/dpkg '" + dir_.Path("dpkg") + "'");
    if (copy.status != 0) return ::testing::AssertionFailure() << copy.output;
    // A machine id of its own: systemd refuses the host's.
    std::string uuid = test_support::ReadFile("/proc/sys/kernel/random/uuid");
    std::erase_if(uuid, [](char ch) { return ch == '-' || ch == '\n'; });
    nspawn_ = std::make_unique<ChildProcess>(ChildOptions{
        .argv = {"/usr/bin/systemd-nspawn", "--boot", "--directory=/", "--volatile=yes",
                 "--overlay=/usr::/usr", "--overlay=/etc::/etc",
                 "--bind=" + dir_.Path("dpkg") + ":/var/lib/dpkg", "--private-network",
                 "--register=no", "--keep-unit", "--link-journal=no", "--uuid=" + uuid,
                 "--machine=hv-service-" + std::to_string(::getpid()), "--console=read-only",
                 "systemd.firstboot=off", "systemd.unit=basic.target"},
        .stdout_path = dir_.Path("boot.log"),
        .stderr_path = dir_.Path("boot.err")});
    if (!nspawn_->started()) return ::testing::AssertionFailure() << nspawn_->error();
    // systemd-nspawn's child becomes the container's PID 1, systemd, which then listens for
    // systemctl.
    ::testing::AssertionResult up = test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(50ms);
          const Ran child = RunShell("pgrep -P " + std::to_string(nspawn_->pid()));
          leader_ = std::atoi(child.output.c_str());
          return (leader_ > 0 &&
                  test_support::ReadFile(
                      "/proc/" + child.output.substr(0, child.output.find('\n')) + "/comm") ==
                      "systemd\n" &&
                  std::filesystem::exists(Root() + "/run/systemd/private")) ||
                 nspawn_->Wait(0ms).has_value();
        },
        30s, "systemd runs in the container");
    if (!up || leader_ <= 0) return ::testing::AssertionFailure() << up.message() << Output();
    const Ran running = Run("systemctl is-system-running --wait", 90s);
    if (running.output.find("running") == std::string::npos &&
        running.output.find("degraded") == std::string::npos) {
      return ::testing::AssertionFailure() << running.output << Output();
    }
    return ::testing::AssertionSuccess();
  }

  // Runs a shell script in the container (as root, in all its namespaces), at most `limit`.
  Ran Run(const std::string& script, std::chrono::seconds limit = 60s) {
    const std::string file = dir_.Path("step-" + std::to_string(++steps_) + ".sh");
    test_support::WriteFile(file, script + "\n");
    return RunShell("timeout " + std::to_string(limit.count()) + " nsenter -t " +
                    std::to_string(leader_) + " -a /bin/sh -e < '" + file + "'");
  }

  // The container's root as a path of this machine.
  std::string Root() const { return "/proc/" + std::to_string(leader_) + "/root"; }

  // Starts a program of this machine inside the container's network namespace.
  std::vector<std::string> InNetwork() const {
    return {"/usr/bin/nsenter", "-t", std::to_string(leader_), "-n", "--"};
  }

  std::string Output() const {
    return "\nsystemd-nspawn said:\n" + test_support::ReadFile(dir_.Path("boot.err")) +
           test_support::ReadFile(dir_.Path("boot.log"));
  }

 private:
  const TempDir& dir_;
  std::unique_ptr<ChildProcess> nspawn_;
  int leader_ = 0;
  int steps_ = 0;
};

// hv-loadgen from inside the container's network namespace; Sent() once it ended.
class Loadgen {
 public:
  Loadgen(const Container& c, const TempDir& dir, const std::string& tag,
          std::vector<std::string> args)
      : out_(dir.Path("loadgen-" + tag + ".out")) {
    std::vector<std::string> argv = c.InNetwork();
    argv.push_back(kLoadgen);
    argv.insert(argv.end(), args.begin(), args.end());
    child_ = std::make_unique<ChildProcess>(ChildOptions{.argv = argv, .stdout_path = out_});
  }
  // Observations handed to the kernel (0 until it ended); the datagrams refused must be none.
  ::testing::AssertionResult Finished(std::chrono::seconds deadline, uint64_t* sent) {
    const std::optional<ExitStatus> st = child_->Wait(deadline);
    const std::string out = test_support::ReadFile(out_);
    std::smatch m;
    if (!st || st->code != 0 ||
        !std::regex_search(out, m,
                           std::regex("sent ([0-9]+) observations .* ([0-9]+) send errors"))) {
      return ::testing::AssertionFailure() << "hv-loadgen did not end well: " << out;
    }
    *sent = std::stoull(m[1].str());
    if (m[2].str() != "0") return ::testing::AssertionFailure() << "datagrams refused: " << out;
    return ::testing::AssertionSuccess();
  }

 private:
  std::string out_;
  std::unique_ptr<ChildProcess> child_;
};

// The sum of every point of the counters the load generator sends (its even-numbered names).
double LoadgenCounterSum(const ApiSink& sink, uint64_t host) {
  double sum = 0;
  for (const auto& [name, points] : Uploaded(sink, host)) {
    if (name.rfind("lg.m", 0) != 0 || std::stoi(name.substr(4)) % 2 != 0) continue;
    for (const Point& p : points) sum += p.value;
  }
  return sum;
}

double CounterSum(const ApiSink& sink, uint64_t host, const std::string& name) {
  double sum = 0;
  const auto series = Uploaded(sink, host);
  if (auto it = series.find(name); it != series.end()) {
    for (const Point& p : it->second) sum += p.value;
  }
  return sum;
}

// "second:value ..." of a series' uploaded points, for failure messages.
std::string PointsText(const ApiSink& sink, uint64_t host, const std::string& name) {
  std::string out;
  // The series stay in scope while their points are read.
  const auto series = Uploaded(sink, host);
  if (auto it = series.find(name); it != series.end()) {
    for (const Point& p : it->second) {
      out += std::to_string(p.second) + ":" + std::to_string(p.value) + " ";
    }
  }
  return out + "\n";
}

// Upload requests the sink received after `after_ms` (Unix milliseconds).
size_t UploadAttempts(const ApiSink& sink, int64_t after_ms = 0) {
  size_t n = 0;
  for (const auto& r : sink.Records()) {
    n += r.at("path").as_string() == "/api/v2/metrics/series" &&
         r.at("time_ms").to_number<int64_t>() > after_ms;
  }
  return n;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class UnderSystemdTest : public ::testing::Test {
 protected:
  // The service's main process id in the container ("0" when it is not running).
  std::string MainPid() {
    const Ran r = c.Run("systemctl show -P MainPID hv-aggregator.service");
    return r.output.substr(0, r.output.find('\n'));
  }

  // The agent's log file in the container.
  std::string Log() { return c.Run("cat /var/log/halvory/hv-aggregator.log").output; }

  // Waits until a line of the agent's log matches `pattern`.
  ::testing::AssertionResult LogShows(const std::string& pattern, const std::string& what) {
    ::testing::AssertionResult shown = test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(200ms);
          return std::regex_search(Log(), std::regex(pattern));
        },
        20s, what);
    if (!shown) shown << "\n" << Log();
    return shown;
  }

  // Waits until the running agent counted datagrams of `listener` (its /metrics, through the
  // socket unit).
  ::testing::AssertionResult Receiving(const std::string& listener) {
    return test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(200ms);
          const Ran m = c.Run("curl -sf http://127.0.0.1:8036/metrics", 10s);
          std::smatch v;
          return std::regex_search(m.output, v,
                                   std::regex("hv_aggregator_ingest_datagrams_total\\{listener=\"" +
                                              listener + "\"\\} ([0-9]+)")) &&
                 v[1].str() != "0";
        },
        30s, "the agent receives on its " + listener + " listener");
  }

  // `systemctl <verb> hv-aggregator` and the new main process up and receiving text lines.
  void Restarted(const std::string& how, const std::string& old_pid) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(200ms);
          const std::string pid = MainPid();
          return pid != "0" && pid != old_pid &&
                 c.Run("systemctl is-active hv-aggregator.service").output == "active\n";
        },
        60s, "the service runs again in a new process after " + how));
  }

  // Replaces the value of `option` in the configuration file (keeping the file's owner and mode).
  void SetOption(const std::string& option, const std::string& value) {
    const Ran r = c.Run("sed -i 's|\"" + option + "\": \"[^\"]*\"|\"" + option + "\": \"" + value +
                        "\"|' /etc/halvory/hv-aggregator.conf && grep -q '\"" + option + "\": \"" +
                        value + "\"' /etc/halvory/hv-aggregator.conf");
    ASSERT_EQ(r.status, 0) << r.output;
  }

  TempDir dir{"hv-program-systemd"};
  Container c{dir};
};

TEST_F(UnderSystemdTest, RestartsUpgradesReloadsAndTheWatchdogLoseNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "booting a container needs root";
  if (Sanitized()) GTEST_SKIP() << "a sanitizer build is never packaged as a service";
  for (const char* tool : {"/usr/bin/systemd-nspawn", "/usr/bin/cpack", "/usr/bin/curl"}) {
    ASSERT_TRUE(test_support::HaveProgram(tool))
        << tool << " is not installed (scripts/install-deps.sh installs it)";
  }
  const std::string modules = HV_NPM_MODULES;
  ASSERT_TRUE(std::filesystem::exists(modules + "/hot-shots"))
      << "hot-shots is not installed (scripts/install-deps.sh)";

  // The package, and one with a higher Debian revision of the same program.
  const std::string build = HV_BUILD_DIR;
  for (const std::string& release : {std::string(""), std::string("2")}) {
    const Ran pack = RunShell("cd '" + dir.path() + "' && timeout 600 cpack -G DEB --config '" +
                              build + "/CPackConfig.cmake' -B '" + dir.Path("out" + release) + "'" +
                              (release.empty() ? "" : " -D CPACK_DEBIAN_PACKAGE_RELEASE=2"));
    ASSERT_EQ(pack.status, 0) << pack.output;
  }
  const std::string deb = dir.Path("out/hv-aggregator_1.7.199_amd64.deb");
  const std::string deb2 = dir.Path("out2/hv-aggregator_1.7.199-2_amd64.deb");
  ASSERT_TRUE(std::filesystem::exists(deb2)) << "no package with Debian revision 2";

  if (::testing::AssertionResult booted = c.Boot(); !booted) {
    GTEST_SKIP() << "this machine cannot boot a container with systemd: " << booted.message();
  }
  for (const std::string& d : {deb, deb2}) {
    std::filesystem::copy_file(d,
                               c.Root() + "/root/" + std::filesystem::path(d).filename().string());
  }

  // The API sink inside the container's network; uploads fail while api-down exists.
  ApiSink sink({.dir = dir.path(),
                .token = "demo-token",
                .args = {"--status-while", "/metrics/series=503," + dir.Path("api-down")},
                .launcher = c.InNetwork()});
  ASSERT_TRUE(sink.Ready());

  // Installed as an operator installs it; test minutes of 5 s and a short watchdog come from a
  // drop-in, the StatsD socket is enabled.
  // A policy-rc.d of a Docker-built tree forbids every service action of maintainer scripts;
  // a booted system has none.
  Ran install = c.Run(
      "rm -f /usr/sbin/policy-rc.d\n"
      "dpkg -i /root/hv-aggregator_1.7.199_amd64.deb",
      120s);
  ASSERT_EQ(install.status, 0) << install.output;
  Ran conf = c.Run(
      "stat -c '%U:%G %a' /etc/halvory/hv-aggregator.conf\n"
      "cat > /etc/halvory/hv-aggregator.conf <<'EOF'\n"
      "{\n"
      "  \"api-token\": \"demo-token\",\n"
      "  \"host-id\": \"" +
      std::to_string(kHost) +
      "\",\n"
      "  \"api-uri\": \"" +
      sink.BaseUri() +
      "\",\n"
      "  \"aggr-uri\": \"127.0.0.1:8032\",\n"
      "  \"aggr-bin-uri\": \"127.0.0.1:8034\",\n"
      "  \"statsd-uri\": \"127.0.0.1:8125\",\n"
      "  \"log-level\": \"4\"\n"
      "}\n"
      "EOF\n"
      "mkdir -p /etc/systemd/system/hv-aggregator.service.d\n"
      "printf "
      "'[Service]\\nEnvironment=__HV_TEST_MINUTE_SECONDS=5\\nWatchdogSec=5s\\nRestartSec=1s\\n'"
      " > /etc/systemd/system/hv-aggregator.service.d/test.conf\n"
      "systemctl daemon-reload\n"
      "systemctl enable --now hv-aggregator-statsd.socket 2>&1\n"
      "systemctl enable --now hv-aggregator.service 2>&1");
  ASSERT_EQ(conf.status, 0) << conf.output;
  // The configuration file is root's and readable by the agent's group only.
  EXPECT_THAT(conf.output, testing::StartsWith("root:halvory 640\n"));

  {
    SCOPED_TRACE("started");
    const Ran active = c.Run(
        "systemctl is-active hv-aggregator.service hv-aggregator-text.socket "
        "hv-aggregator-binary.socket hv-aggregator-status.socket "
        "hv-aggregator-statsd.socket || true");
    EXPECT_EQ(active.output, "active\nactive\nactive\nactive\nactive\n") << Log();
    // Every listener serves the socket its unit holds.
    for (const char* taken :
         {"socket activation: aggr-uri: listening on the passed socket 127.0.0.1:8032",
          "socket activation: aggr-bin-uri: listening on the passed socket 127.0.0.1:8034",
          "socket activation: status-uri: listening on the passed socket 127.0.0.1:8036",
          "socket activation: statsd-uri: listening on the passed socket 127.0.0.1:8125"}) {
      EXPECT_THAT(Log(), HasSubstr(taken));
    }
    const Ran metrics = c.Run("curl -sf http://127.0.0.1:8036/metrics", 10s);
    EXPECT_THAT(metrics.output, HasSubstr("hv_aggregator_ingest_datagrams_total"));
    const Ran health =
        c.Run("curl -s -o /dev/stderr -w '%{http_code}' http://127.0.0.1:8036/health", 10s);
    EXPECT_THAT(health.output, testing::EndsWith("200")) << health.output;
    const Ran security = c.Run("systemd-analyze security --no-pager hv-aggregator.service");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(security.output, m,
                                  std::regex("Overall exposure level for [^:]*: ([0-9.]+) ")))
        << security.output;
    EXPECT_LE(std::stod(m[1].str()), 2.0) << security.output;
  }

  {
    SCOPED_TRACE("steady traffic across a restart and an upgrade");
    // 10 000 text and 10 000 StatsD lines a second for 25 s, every second line a counter of 1.
    Loadgen text(c, dir, "text",
                 {"-mode", "text", "-target", "127.0.0.1:8032", "-names", "100", "-rate", "10000",
                  "-count", "250000"});
    Loadgen statsd(c, dir, "statsd",
                   {"-mode", "statsd", "-target", "127.0.0.1:8125", "-names", "100", "-rate",
                    "10000", "-count", "250000"});
    ASSERT_TRUE(Receiving("text"));
    ASSERT_TRUE(Receiving("statsd"));
    std::string pid = MainPid();
    Ran restart = c.Run("systemctl restart hv-aggregator.service");
    ASSERT_EQ(restart.status, 0) << restart.output;
    Restarted("systemctl restart", pid);
    ASSERT_TRUE(Receiving("text"));
    ASSERT_TRUE(Receiving("statsd"));
    pid = MainPid();
    Ran upgrade = c.Run("dpkg -i /root/hv-aggregator_1.7.199-2_amd64.deb", 120s);
    ASSERT_EQ(upgrade.status, 0) << upgrade.output;
    Restarted("dpkg -i of revision 2", pid);
    EXPECT_EQ(c.Run("dpkg-query -W -f '${Version}' hv-aggregator").output, "1.7.199-2");
    uint64_t sent_text = 0, sent_statsd = 0;
    ASSERT_TRUE(text.Finished(60s, &sent_text));
    ASSERT_TRUE(statsd.Finished(60s, &sent_statsd));
    const double expected = static_cast<double>(sent_text / 2 + sent_statsd / 2);
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(200ms);
          return LoadgenCounterSum(sink, kHost) >= expected;
        },
        60s, "every counter line sent is uploaded"))
        << LoadgenCounterSum(sink, kHost) << " of " << expected << "\n"
        << Log();
    // Exactly once: nothing more arrives with a later upload (a few lines of another host).
    Loadgen later(c, dir, "later",
                  {"-mode", "text", "-target", "127.0.0.1:8032", "-names", "2", "-count", "16",
                   "-host", std::to_string(kLaterHost)});
    uint64_t sent_later = 0;
    ASSERT_TRUE(later.Finished(30s, &sent_later));
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(200ms);
          return LoadgenCounterSum(sink, kLaterHost) >= static_cast<double>(sent_later / 2);
        },
        30s, "a later upload"));
    EXPECT_EQ(LoadgenCounterSum(sink, kHost), expected);
  }

  {
    SCOPED_TRACE("systemctl reload");
    SetOption("log-level", "5");
    ASSERT_EQ(c.Run("systemctl reload hv-aggregator.service").status, 0);
    ASSERT_TRUE(LogShows("\\[INFO\\] pid\\[[0-9]+\\] reload: log-level set to 5\n",
                         "an INFO line says log-level is applied"));
    SetOption("aggr-uri", "127.0.0.1:8033");
    ASSERT_EQ(c.Run("systemctl reload hv-aggregator.service").status, 0);
    ASSERT_TRUE(
        LogShows("\\[WARN\\] pid\\[[0-9]+\\] reload: aggr-uri changed; the new value takes effect "
                 "at the next start\n",
                 "a WARN line says aggr-uri needs a restart"));
    SetOption("aggr-uri", "127.0.0.1:8032");
    EXPECT_EQ(c.Run("systemctl is-active hv-aggregator.service").output, "active\n");
  }

  {
    SCOPED_TRACE("a hung agent and the minutes it spooled");
    // The API fails; lines for another host reach the backlog, a restart spools them.
    ASSERT_TRUE(test_support::WriteFile(dir.Path("api-down"), ""));
    Loadgen spooled(c, dir, "spooled",
                    {"-mode", "text", "-target", "127.0.0.1:8032", "-names", "100", "-rate",
                     "10000", "-count", "20000", "-host", std::to_string(kSpooledHost)});
    uint64_t sent = 0;
    ASSERT_TRUE(spooled.Finished(30s, &sent));
    // The test minute (5 s) that holds the last of them closed: an upload was tried after it.
    const int64_t sent_ms = NowMs();
    ASSERT_TRUE(test_support::WaitFor([&] { return UploadAttempts(sink, sent_ms + 5500) > 0; }, 30s,
                                      "an upload after the minute of the traffic closed"));
    std::string pid = MainPid();
    ASSERT_EQ(c.Run("systemctl restart hv-aggregator.service").status, 0);
    Restarted("systemctl restart", pid);
    EXPECT_THAT(Log(), HasSubstr("sample kept in spool"));

    // The agent hangs: the watchdog (5 s in the test's drop-in) ends it, systemd starts it
    // again after RestartSec (1 s).
    pid = MainPid();
    ASSERT_EQ(c.Run("kill -STOP " + pid).status, 0);
    const auto stopped = std::chrono::steady_clock::now();
    Restarted("kill -STOP", pid);
    const auto took = std::chrono::steady_clock::now() - stopped;
    EXPECT_LT(took, 5s + 1s + 3s)
        << "restarted after " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms";
    EXPECT_THAT(c.Run("journalctl -u hv-aggregator.service --no-pager").output,
                HasSubstr("Watchdog timeout"));

    ASSERT_TRUE(std::filesystem::remove(dir.Path("api-down")));
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(200ms);
          return LoadgenCounterSum(sink, kSpooledHost) >= static_cast<double>(sent / 2);
        },
        60s, "the spooled minutes arrive"))
        << LoadgenCounterSum(sink, kSpooledHost) << " of " << sent / 2 << "\n"
        << Log();
    EXPECT_EQ(LoadgenCounterSum(sink, kSpooledHost), static_cast<double>(sent / 2));
  }

  {
    SCOPED_TRACE("a hot-shots client on the Unix datagram socket across a restart");
    // As the socket unit's comment says: systemd starts no socket unit while its service runs.
    SetOption("statsd-uri", "/run/halvory/dsd.socket");
    std::string pid = MainPid();
    Ran unix_socket = c.Run(
        "systemctl stop hv-aggregator.service\n"
        "mkdir -p /etc/systemd/system/hv-aggregator-statsd.socket.d\n"
        "printf '[Socket]\\nListenDatagram=\\nListenDatagram=/run/halvory/dsd.socket\\n'"
        " > /etc/systemd/system/hv-aggregator-statsd.socket.d/unix.conf\n"
        "systemctl daemon-reload\n"
        "systemctl restart hv-aggregator-statsd.socket\n"
        "systemctl start hv-aggregator.service");
    ASSERT_EQ(unix_socket.status, 0) << unix_socket.output;
    Restarted("a stop and a start", pid);
    EXPECT_EQ(c.Run("stat -c '%U:%G %a %F' /run/halvory/dsd.socket").output,
              "root:root 660 socket\n");

    // The client sends 50 increments a second from before the restart until the next instance
    // has received from it: about a second and a half with the restart.
    const uint32_t first_second = static_cast<uint32_t>(NowMs() / 1000);
    ChildProcess client(ChildOptions{
        .argv = {kNode, std::string(HV_SOURCE_DIR) + "/tests/statsd_clients/hot_shots_steady.js",
                 modules, c.Root() + "/run/halvory/dsd.socket", "hs.steady", dir.Path("hs-stop")},
        .capture_stdout = true,
        .stderr_path = dir.Path("hot-shots.err")});
    ASSERT_TRUE(client.started()) << client.error();
    ASSERT_TRUE(Receiving("statsd"));
    pid = MainPid();
    ASSERT_EQ(c.Run("systemctl restart hv-aggregator.service").status, 0);
    Restarted("systemctl restart", pid);
    ASSERT_TRUE(Receiving("statsd"));
    ASSERT_TRUE(test_support::WriteFile(dir.Path("hs-stop"), ""));
    const std::optional<std::string> sent = client.ReadLine(20s);
    const uint32_t last_second = static_cast<uint32_t>(NowMs() / 1000);
    ASSERT_TRUE(sent.has_value()) << test_support::ReadFile(dir.Path("hot-shots.err"));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(*sent, m, std::regex("sent ([0-9]+) errors ([0-9]+)"))) << *sent;
    EXPECT_EQ(m[2].str(), "0") << test_support::ReadFile(dir.Path("hot-shots.err"));
    const double increments = std::stod(m[1].str());
    // The client kept its socket: it sent without an error across the restart, and every
    // increment reaches the API once, at a second in which it was sent.
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          std::this_thread::sleep_for(200ms);
          return CounterSum(sink, kHost, "hs.steady") >= increments;
        },
        60s, "every increment of the hot-shots counter is uploaded"))
        << CounterSum(sink, kHost, "hs.steady") << " of " << increments << ": "
        << PointsText(sink, kHost, "hs.steady") << Log();
    EXPECT_EQ(CounterSum(sink, kHost, "hs.steady"), increments)
        << PointsText(sink, kHost, "hs.steady");
    const auto uploaded = Uploaded(sink, kHost);
    for (const Point& p : uploaded.at("hs.steady")) {
      EXPECT_GE(p.second, first_second) << PointsText(sink, kHost, "hs.steady");
      EXPECT_LE(p.second, last_second) << PointsText(sink, kHost, "hs.steady");
    }
  }
}

}  // namespace
}  // namespace hv::program_test
