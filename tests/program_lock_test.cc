// One unsupervised hv-aggregator per host: the process lock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using testing::HasSubstr;

TEST(ProcessLockTest, ASecondInstanceForTheSameHostIsRefused) {
  AgentUnderTest first(31);
  ASSERT_TRUE(first.Start());
  ASSERT_FALSE(first.agent->Wait(std::chrono::milliseconds(0)).has_value()) << first.Stderr();

  // Same host and lock folder, other ports.
  AgentUnderTest second(31);
  second.text_port = test_support::FreeLoopbackUdpPort();
  second.bin_port = test_support::FreeLoopbackUdpPort();
  std::vector<std::string> args = second.BaseArgs();
  args.erase(args.begin());
  for (std::string& a : args) {
    if (a.rfind("-lock-dir=", 0) == 0) a = "-lock-dir=" + first.dir.Path("lock");
  }
  Finished f = RunToEnd(second.dir, args);
  ASSERT_TRUE(f.status.has_value()) << "the second instance kept running";
  EXPECT_EQ(*f.status, (ExitStatus{true, 1, 0}));
  EXPECT_THAT(f.err, HasSubstr("another instance appears to be running\n"));
  EXPECT_THAT(f.err, testing::Not(HasSubstr("Cannot lock file")));

  // Another host identifier takes another lock.
  AgentUnderTest other(32);
  std::vector<std::string> extra = {"-lock-dir=" + first.dir.Path("lock")};
  ASSERT_TRUE(other.Start(extra));
  EXPECT_FALSE(other.agent->Wait(std::chrono::milliseconds(300)).has_value()) << other.Stderr();
}

TEST(ProcessLockTest, SupervisedChildrenTakeNoLock) {
  AgentUnderTest first(33);
  ASSERT_TRUE(first.Start({}, {"__HV_SUPERVISOR=1"}));
  AgentUnderTest second(33);
  ASSERT_TRUE(second.Start({"-lock-dir=" + first.dir.Path("lock")}, {"__HV_SUPERVISOR=1"}));
  EXPECT_FALSE(first.agent->Wait(std::chrono::milliseconds(300)).has_value()) << first.Stderr();
  EXPECT_FALSE(second.agent->Wait(std::chrono::milliseconds(0)).has_value()) << second.Stderr();
}

}  // namespace
}  // namespace hv::program_test
