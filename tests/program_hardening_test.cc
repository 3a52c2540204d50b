// hv-aggregator where it touches the host: values fetched from the API, the files it reads and
// writes (lock directory, log file) and SIGHUP.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <boost/json.hpp>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "program_agent.h"

namespace hv::program_test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// The agent's arguments without `drop` (option names with their leading dash and "=").
std::vector<std::string> ArgsWithout(AgentUnderTest& a, const std::vector<std::string>& drop) {
  std::vector<std::string> args = a.BaseArgs();
  args.erase(args.begin());  // the program path
  std::erase_if(args, [&](const std::string& arg) {
    for (const std::string& d : drop) {
      if (arg.rfind(d, 0) == 0) return true;
    }
    return false;
  });
  return args;
}

TEST(ApiConfigAllowListTest, AHostileConfigurationMovesNothing) {
  AgentUnderTest a(71);
  const std::string planted = a.dir.Path("precious");
  ASSERT_TRUE(test_support::WriteFile(planted, "do not touch\n"));
  // Paths, endpoints, the proxy, secrets and values outside their ranges; one allowed value.
  const std::string hostile = R"({
      "save-file": ")" + planted +
                              R"(", "log-dir": ")" + a.dir.path() + R"(",
      "lock-dir": "/", "log-type": "file",
      "backlog": "10000000000", "log-max-size": "0", "log-max-backups": "0",
      "log-level": "9", "robust-rate": "NaN",
      "dump-bucket": "evil-bucket", "dump-key": "evil-key", "dump-secret": "evil-secret",
      "dump-endpoint": "http://127.0.0.1:1", "proxy-uri": "http://u:evil-pass@127.0.0.1:1",
      "api-token": "evil-token", "host-id": "99", "aggr-unix-bin-uri": "/tmp/evil.gob",
      "override-os-certs": "true", "fetch-config": "false",
      "compression-level": "3", "colour": "blue"})";
  ASSERT_TRUE(a.StartSink({}, hostile));
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return a.sink->RecordText().find("/config/current") != std::string::npos; },
      test_support::kDefaultDeadline, "the configuration report arrives"));

  const std::string err = a.Stderr();
  for (const char* name : {"save-file", "log-dir", "lock-dir", "log-type", "dump-bucket",
                           "dump-key", "dump-secret", "dump-endpoint", "proxy-uri", "api-token",
                           "host-id", "aggr-unix-bin-uri", "override-os-certs", "fetch-config"}) {
    EXPECT_THAT(err,
                HasSubstr(std::string("[WARN] pid[") + std::to_string(a.agent->pid()) +
                          "] config from the API: " + name + " refused: not taken from the API\n"));
  }
  for (const char* line : {"backlog refused: out of range (0 to 120)",
                           "log-max-size refused: out of range (1 to 1000)",
                           "log-max-backups refused: out of range (1 to 100)",
                           "log-level refused: out of range (0 to 7)",
                           "robust-rate refused: out of range (0.01 to 1000)"}) {
    EXPECT_THAT(err, HasSubstr(std::string("config from the API: ") + line + "\n"));
  }
  EXPECT_THAT(err, Not(HasSubstr("colour")));  // no option of that name: nothing to say
  EXPECT_THAT(err, Not(HasSubstr("compression-level refused")));
  for (const char* value : {"evil", "10000000000"}) {
    EXPECT_THAT(err, Not(HasSubstr(value)));  // no refused value is ever shown
  }

  boost::json::object elems;
  for (const auto& r : a.sink->Records()) {
    if (r.at("method").as_string() == "PUT") {
      elems = boost::json::parse(r.at("body").as_string()).at("Elems").as_object();
    }
  }
  auto value = [&](const char* name) {
    return std::string(elems.at(name).at("Value").as_string());
  };
  EXPECT_EQ(value("backlog"), "5");
  EXPECT_EQ(value("log-max-size"), "50");
  EXPECT_EQ(value("log-level"), "4");
  EXPECT_EQ(value("dump-bucket"), "");
  EXPECT_EQ(value("dump-endpoint"), "https://s3.amazonaws.com");
  EXPECT_EQ(value("proxy-uri"), "");
  EXPECT_EQ(value("host-id"), "71");
  EXPECT_EQ(value("compression-level"), "3");  // allowed and in range

  ASSERT_TRUE(a.agent->Signal(SIGTERM));
  auto status = a.agent->Wait(std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << a.Stderr();
  EXPECT_EQ(test_support::ReadFile(planted), "do not touch\n");
  EXPECT_TRUE(fs::exists(a.dir.Path("state/aggregator.dat")));  // the local path was used
}

TEST(ProxyPasswordTest, ReportAndFullUsageShowTheProxyWithoutItsUserInformation) {
  TempDir dir("hv-program-proxy-mask");
  Finished f = RunToEnd(
      dir, {"-config-file=", "-help-secret", "-proxy-uri=http://user:pa55word@127.0.0.1:3128"});
  ASSERT_TRUE(f.status.has_value());
  EXPECT_THAT(f.out, HasSubstr("\"http://********@127.0.0.1:3128\""));
  EXPECT_THAT(f.out, Not(HasSubstr("pa55word")));
  EXPECT_THAT(f.out, Not(HasSubstr("user:")));
}

// The configuration report names the proxy the agent uses, without its user information.
TEST(ProxyPasswordTest, TheReportCarriesTheProxyWithItsUserInformationMasked) {
  if (!test_support::HaveProgram(test_support::Microsocks::kProgram)) {
    GTEST_SKIP() << "microsocks is not installed";
  }
  test_support::Microsocks proxy({.user = "agent", .password = "pa55word"});
  ASSERT_TRUE(proxy.Ready());
  AgentUnderTest a(75);
  ASSERT_TRUE(a.StartSink());
  ASSERT_TRUE(a.Start({"-proxy-uri=socks5://agent:pa55word@" + proxy.Address()}));
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return a.sink->RecordText().find("/config/current") != std::string::npos; },
      test_support::kDefaultDeadline, "the configuration report arrives"));
  for (const auto& r : a.sink->Records()) {
    if (r.at("method").as_string() != "PUT") continue;
    const auto elem = boost::json::parse(r.at("body").as_string()).at("Elems").at("proxy-uri");
    EXPECT_EQ(elem.at("Value").as_string(), "socks5://********@" + proxy.Address());
    EXPECT_FALSE(elem.at("Sensitive").as_bool());
  }
  EXPECT_THAT(a.sink->RecordText(), Not(HasSubstr("pa55word")));
  EXPECT_THAT(a.Stderr(), Not(HasSubstr("pa55word")));
}

// A lock directory that another local user could have prepared stops the start.
TEST(LockDirectoryTest, AForeignWritableOrLinkedDirectoryIsFatal) {
  struct Case {
    std::string name;
    std::function<void(const std::string&, const std::string&)> make;  // (dir, spare dir)
    std::string why;
  };
  std::vector<Case> cases = {
      {"writable by others",
       [](const std::string& d, const std::string&) {
         fs::create_directories(d);
         ::chmod(d.c_str(), 01777);
       },
       "it is writable by others"},
      {"a symbolic link",
       [](const std::string& d, const std::string& spare) {
         fs::create_directories(spare);
         fs::create_directory_symlink(spare, d);
       },
       "it is a symbolic link"},
  };
  if (::geteuid() == 0) {
    cases.push_back({"another user's",
                     [](const std::string& d, const std::string&) {
                       fs::create_directories(d);
                       ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0);
                     },
                     "it is owned by uid 65534, not by this agent's user or root"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentUnderTest a(72);
    const std::string lock = a.dir.Path("lock");
    c.make(lock, a.dir.Path("elsewhere"));
    Finished f = RunToEnd(a.dir, ArgsWithout(a, {}));
    ASSERT_TRUE(f.status.has_value()) << "the agent kept running";
    EXPECT_EQ(*f.status, (ExitStatus{true, 1, 0}));
    EXPECT_THAT(f.err, HasSubstr("[FATAL] pid["));
    EXPECT_THAT(f.err, HasSubstr("] unsafe locking directory (" + lock + "): " + c.why + "\n"));
    EXPECT_FALSE(fs::exists(a.dir.Path("elsewhere/hv-aggregator_72")));
  }
}

// A pipe or a link at the log file's name ends the start with the reason instead of freezing
// every task that logs (pipe) or writing the log elsewhere (link).
TEST(LogFileTest, APipeOrALinkAtTheLogsNameIsFatal) {
  struct Case {
    std::string name;
    std::function<void(const std::string&, const std::string&)> make;  // (log, elsewhere)
    std::string why;
  };
  const std::vector<Case> cases = {
      {"a pipe", [](const std::string& log, const std::string&) { ::mkfifo(log.c_str(), 0600); },
       "no such device or address"},
      {"a link",
       [](const std::string& log, const std::string& elsewhere) {
         test_support::WriteFile(elsewhere, "precious\n");
         fs::create_symlink(elsewhere, log);
       },
       "too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentUnderTest a(73);
    fs::create_directories(a.dir.Path("log"));
    const std::string log = a.dir.Path("log/hv-aggregator.log");
    c.make(log, a.dir.Path("elsewhere"));
    std::vector<std::string> args = ArgsWithout(a, {"-log-type="});
    args.push_back("-log-type=file");
    args.push_back("-log-dir=" + a.dir.Path("log"));
    Finished f = RunToEnd(a.dir, args);
    ASSERT_TRUE(f.status.has_value()) << "the agent kept running";
    EXPECT_EQ(*f.status, (ExitStatus{true, 1, 0}));
    EXPECT_THAT(f.err, HasSubstr("] open " + log + ": " + c.why + "\n"));
    if (fs::exists(a.dir.Path("elsewhere"))) {
      EXPECT_EQ(test_support::ReadFile(a.dir.Path("elsewhere")), "precious\n");
    }
  }
}

// logrotate renames the log and sends SIGHUP while lines keep coming: the agent goes on, the
// lines after the hangup go to the new file and no line is lost. The lines come through the
// supervisor's output stream relay (stream 3), each numbered.
TEST(HangupTest, ReopensTheLogAfterARenameUnderTrafficAndKeepsRunning) {
  AgentUnderTest a(74);
  const std::string logs = a.dir.Path("log");
  fs::create_directories(logs);
  const std::string log = logs + "/hv-aggregator.log";
  const std::string fifo = a.dir.Path("stream3");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened read-write, so the open does not wait for the agent.
  const int lines_fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lines_fd, 0);

  std::vector<std::string> argv = {"/bin/sh", "-c",
                                   "exec \"$0\" \"$@\" 3<'" + fifo + "' 4</dev/null"};
  std::vector<std::string> args = a.BaseArgs();
  std::erase_if(args, [](const std::string& s) { return s.rfind("-log-type=", 0) == 0; });
  args.push_back("-log-type=file");
  args.push_back("-log-dir=" + logs);
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess agent(ChildOptions{
      .argv = argv, .env = {"__HV_SUPERVISOR=streams:1"}, .stderr_path = a.dir.Path("agent.err")});
  ASSERT_TRUE(agent.started()) << agent.error();
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return test_support::ReadFile(log).find("metric payloads.") != std::string::npos; },
      test_support::kDefaultDeadline, "the agent logs to its file"));

  std::atomic<int> written{0};
  std::atomic<bool> stop{false};
  std::thread traffic([&] {
    while (!stop.load()) {
      const std::string line = "line-" + std::to_string(written.load() + 1) + "\n";
      if (::write(lines_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        break;
      }
      written.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  auto logged = [](const std::string& text, int n) {
    return text.find("(stdout)  line-" + std::to_string(n) + "\n") != std::string::npos;
  };
  ASSERT_TRUE(test_support::WaitFor([&] { return written.load() >= 50; },
                                    test_support::kDefaultDeadline, "50 lines written"));
  ASSERT_EQ(::rename(log.c_str(), (log + ".1").c_str()), 0);
  ASSERT_TRUE(agent.Signal(SIGHUP));
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        return test_support::ReadFile(log).find("hangup: log file reopened") != std::string::npos;
      },
      test_support::kDefaultDeadline, "the hangup line in the new log file"));
  const int after_hangup = written.load();
  ASSERT_TRUE(test_support::WaitFor([&] { return written.load() >= after_hangup + 50; },
                                    test_support::kDefaultDeadline, "50 more lines written"));
  stop.store(true);
  traffic.join();
  const int total = written.load();
  ASSERT_TRUE(test_support::WaitFor([&] { return logged(test_support::ReadFile(log), total); },
                                    test_support::kDefaultDeadline, "the last line is logged"));

  const std::string old_text = test_support::ReadFile(log + ".1");
  const std::string new_text = test_support::ReadFile(log);
  for (int n = 1; n <= total; ++n) {
    EXPECT_NE(logged(old_text, n), logged(new_text, n)) << "line-" << n << " once, in one file";
  }
  for (int n = after_hangup + 1; n <= total; ++n) {
    EXPECT_TRUE(logged(new_text, n)) << "line-" << n << " after the hangup";
  }
  EXPECT_FALSE(agent.Wait(std::chrono::milliseconds(0)).has_value());
  ::close(lines_fd);
  ASSERT_TRUE(agent.Signal(SIGTERM));
  auto status = agent.Wait(std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
}

}  // namespace
}  // namespace hv::program_test
