// Stopping hv-aggregator: SIGTERM and SIGINT both run the orderly shutdown, report it in one
// summary line, save the state file and exit with status 0; the next start restores the state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using testing::HasSubstr;

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

struct StopCase {
  int sig;
  std::string text;
};

TEST(StopSignalTest, OrderlyShutdownSavesTheStateAndTheNextStartRestoresIt) {
  for (const StopCase& c : {StopCase{SIGTERM, "terminated"}, StopCase{SIGINT, "interrupt"}}) {
    SCOPED_TRACE(c.text);
    AgentUnderTest a(51);
    ASSERT_TRUE(a.StartSink());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SendText("stop.count 3 c\nstop.reading 1000\n"));
    ASSERT_TRUE(a.agent->Signal(c.sig));
    std::optional<ExitStatus> st = a.agent->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(st.has_value()) << "the agent did not end:\n" << a.Stderr();
    EXPECT_EQ(*st, (ExitStatus{true, 0, 0}));
    const std::string err = a.Stderr();
    EXPECT_THAT(err, HasSubstr("] pid[" + std::to_string(a.agent->pid()) +
                               "] hv-aggregator version 1.7.199 exiting on " + c.text +
                               " [event:sent] [extra:clean]\n"));
    const std::string state = a.dir.Path("state/aggregator.dat");
    EXPECT_TRUE(Exists(state)) << err;

    // The shutdown event reached the API.
    bool event_seen = false;
    for (const auto& r : a.sink->Records()) {
      if (r.at("path").as_string() == "/api/v2/events" &&
          std::string(r.at("body").as_string())
                  .find("hv-aggregator stopped: signal received (" + c.text + ")") !=
              std::string::npos) {
        event_seen = true;
      }
    }
    EXPECT_TRUE(event_seen);

    // The next start consumes the state file.
    ASSERT_TRUE(a.Start());
    // (It is removed before it is decoded, so the line comes after.)
    EXPECT_TRUE(test_support::WaitFor(
        [&] { return !Exists(state) && a.Stderr().find("loaded state") != std::string::npos; },
        test_support::kDefaultDeadline, "the state file is consumed and loaded"));
    ASSERT_TRUE(a.agent->Signal(SIGTERM));
    st = a.agent->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->code, 0);
  }
}

TEST(StopSignalTest, AnEventTheApiNeverAnswersIsLeftUnsent) {
  // Once the agent runs, the API takes events and never answers them, so the shutdown event is
  // still pending when the 5.5 s are up. Its other calls are answered: a check-in that hung as
  // well would hold the shutdown's other routine too.
  AgentUnderTest a(52);
  const std::string hang = a.dir.Path("hang");
  ASSERT_TRUE(a.StartSink({"--hang-while", "/events=" + hang}));
  ASSERT_TRUE(a.Start());
  test_support::WriteFile(hang, "");
  ASSERT_TRUE(a.agent->Signal(SIGTERM));
  std::optional<ExitStatus> st = a.agent->Wait(std::chrono::seconds(20));
  ASSERT_TRUE(st.has_value()) << a.Stderr();
  EXPECT_EQ(*st, (ExitStatus{true, 0, 0}));
  EXPECT_THAT(a.Stderr(), HasSubstr("exiting on terminated [event:timeout] [extra:clean]\n"));
  std::filesystem::remove(hang);  // the sink's waiting answer goes out
}

// A minute that closed just before the signal is in the last upload: the backlog is flushed only
// after the accumulate task has handed on its last snapshot.
TEST(StopSignalTest, AMinuteClosedJustBeforeTheSignalGoesOutInTheLastUpload) {
  AgentUnderTest a(53);
  ASSERT_TRUE(a.StartSink());
  // A minute of ten seconds (the test-only setting) keeps the wait short.
  ASSERT_TRUE(a.Start({}, {"__HV_TEST_MINUTE_SECONDS=10"}));
  const uint32_t sent_at = NowSecond();
  ASSERT_TRUE(a.SendText("last.count 7 c\n"));
  // The first flush after the observation's minute has ended; an agent that started just
  // before a minute's end may not flush at that end, so any later flush counts too. The line
  // may be read in the second after the send, which can begin the next minute.
  const uint32_t closes_at = ((sent_at + 1) / 10 + 1) * 10;
  const auto closed = [&] {
    static constexpr std::string_view kFlush = "flushing observations at timestamp ";
    const std::string err = a.Stderr();
    for (size_t at = err.find(kFlush); at != std::string::npos; at = err.find(kFlush, at + 1)) {
      if (std::strtoul(err.c_str() + at + kFlush.size(), nullptr, 10) >= closes_at) return true;
    }
    return false;
  };
  ASSERT_TRUE(test_support::WaitFor(closed, std::chrono::seconds(30),
                                    "the minute of the observation closes"))
      << a.Stderr();
  ASSERT_TRUE(a.agent->Signal(SIGTERM));
  std::optional<ExitStatus> st = a.agent->Wait(std::chrono::seconds(20));
  ASSERT_TRUE(st.has_value()) << a.Stderr();
  EXPECT_EQ(*st, (ExitStatus{true, 0, 0}));
  EXPECT_THAT(a.Stderr(), HasSubstr("exiting on terminated [event:sent] [extra:clean]\n"));

  bool uploaded = false;
  for (const auto& r : a.sink->Records()) {
    if (r.at("path").as_string() != "/api/v2/metrics/series") continue;
    const std::string body(r.at("body").as_string());
    if (body.find("\"name\":\"last.count\"") != std::string::npos) uploaded = true;
  }
  EXPECT_TRUE(uploaded) << "the closed minute was not uploaded\n" << a.Stderr();
}

}  // namespace
}  // namespace hv::program_test
