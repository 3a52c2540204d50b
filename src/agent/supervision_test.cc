#include "agent/supervision.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "log/log.h"

namespace hv::agent {
namespace {

std::shared_ptr<const base::Env> FakeEnv(const std::map<std::string, std::string>& vars) {
  auto env = std::make_shared<base::FakeEnv>();
  for (const auto& [name, value] : vars) env->Set(name, value);
  return env;
}

struct EnvCase {
  std::string name;
  std::shared_ptr<const base::Env> env;
  bool child;
  bool relays;
};

void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

// Collects the lines written to the log.
class CaptureSink : public log::Sink {
 public:
  struct Lines {
    std::mutex mu;
    std::condition_variable changed;
    std::vector<std::string> lines;
  };
  explicit CaptureSink(std::shared_ptr<Lines> out) : out_(std::move(out)) {}
  void WriteLine(log::LogLevel, std::string_view line) override {
    std::lock_guard<std::mutex> l(out_->mu);
    out_->lines.emplace_back(line);
    out_->changed.notify_all();
  }

 private:
  std::shared_ptr<Lines> out_;
};

class LogCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    log::UseLineWriter(std::make_unique<log::LineWriter>(std::make_unique<CaptureSink>(lines_), 0));
    log::SetLevel(log::kInfo);
  }

  // Waits (up to a generous deadline) until `n` lines have been logged and returns them.
  std::vector<std::string> WaitForLines(size_t n) {
    std::unique_lock<std::mutex> l(lines_->mu);
    lines_->changed.wait_for(l, std::chrono::seconds(30),
                             [&] { return lines_->lines.size() >= n; });
    return lines_->lines;
  }

  std::string Warn(const std::string& text) {
    return "[WARN] pid[" + std::to_string(::getpid()) + "] " + text + "\n";
  }

  size_t LineCount() {
    std::lock_guard<std::mutex> l(lines_->mu);
    return lines_->lines.size();
  }

  std::shared_ptr<CaptureSink::Lines> lines_ = std::make_shared<CaptureSink::Lines>();
};

class SupervisionTest : public LogCaptureTest, public testing::WithParamInterface<EnvCase> {};

TEST_P(SupervisionTest, EnvironmentDecidesChildAndRelays) {
  const EnvCase& c = GetParam();
  EXPECT_EQ(IsSupervisorChild(*c.env), c.child);

  int out[2], err[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  ASSERT_EQ(::write(out[1], "hello\npartial", 13), 13);
  ASSERT_EQ(::write(err[1], "oops\r\n", 6), 6);
  ::close(out[1]);
  ::close(err[1]);

  LogStdStreams(*c.env, StdStreams{out[0], err[0]});

  if (c.relays) {
    std::vector<std::string> got = WaitForLines(3);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{Warn("(stderr)  oops"), Warn("(stdout)  hello"),
                                             Warn("(stdout)  partial")}));
    return;  // the relays may still be at their last read: the descriptors stay open
  }
  // Not relayed: the streams are untouched.
  char buf[32];
  EXPECT_EQ(::read(out[0], buf, sizeof buf), 13);
  EXPECT_EQ(::read(err[0], buf, sizeof buf), 6);
  ::close(out[0]);
  ::close(err[0]);
  EXPECT_EQ(LineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SupervisionTest,
    testing::Values(
        EnvCase{"unset", FakeEnv({}), false, false},
        EnvCase{"empty", FakeEnv({{"__HV_SUPERVISOR", ""}}), false, false},
        EnvCase{"plain_child", FakeEnv({{"__HV_SUPERVISOR", "1"}}), true, false},
        EnvCase{"other_streams", FakeEnv({{"__HV_SUPERVISOR", "streams:2"}}), true, false},
        EnvCase{"streams_with_space", FakeEnv({{"__HV_SUPERVISOR", "streams:1 "}}), true, false},
        EnvCase{"streams", FakeEnv({{"__HV_SUPERVISOR", "streams:1"}}), true, true}),
    [](const testing::TestParamInfo<EnvCase>& param_info) { return param_info.param.name; });

// A descriptor that is not a readable stream (here the write end of a pipe, as a log file
// opened for writing would be): its read errors name it, its relay gives up, and the
// descriptor stays open for its owner.
TEST_F(LogCaptureTest, UnreadableStreamIsNamedInItsErrorsAndLeftOpen) {
  int p[2], err[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  ::close(err[1]);
  LogStdStreams(*FakeEnv({{"__HV_SUPERVISOR", "streams:1"}}), StdStreams{p[1], err[0]});

  const std::string pid = "pid[" + std::to_string(::getpid()) + "] ";
  const std::string retry =
      "[ERROR] " + pid + "error in log stream scanner: read stdout: bad file descriptor\n";
  const std::vector<std::string> want = {
      retry,
      retry,
      retry,
      retry,
      retry,
      "[ERROR] " + pid + "too many errors reading stream: read stdout: bad file descriptor\n"};
  EXPECT_EQ(WaitForLines(want.size()), want);

  ASSERT_EQ(::write(p[1], "still mine", 10), 10);
  char buf[16];
  EXPECT_EQ(::read(p[0], buf, sizeof buf), 10);
  ::close(p[0]);
  ::close(p[1]);
}

TEST(ProcessEnvTest, ReadsTheProcessEnvironment) {
  // Without an environment given, the process's own is read.
  ::setenv(kSupervisorEnv, "x1", 1);
  EXPECT_TRUE(IsSupervisorChild());
  ::unsetenv(kSupervisorEnv);
  EXPECT_FALSE(IsSupervisorChild());
}

}  // namespace
}  // namespace hv::agent
