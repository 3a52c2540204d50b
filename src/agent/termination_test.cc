#include "agent/termination.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "runtime/signal.h"

namespace hv::agent {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Long enough never to be reached by a handler that returns at once.
constexpr auto kGenerous = seconds(30);
// The limit of the cases that must run out of time: long enough for the other routine, on a
// thread of its own, to send or record its state first on a loaded machine.
constexpr auto kShort = milliseconds(1000);

// Blocks until released; the tests release it in their teardown so no task is left hanging.
runtime::Signal& Never() {
  static runtime::Signal s;
  return s;
}

struct Case {
  const char* name;
  bool event_blocks;
  ExtraHandler extra;
  std::chrono::nanoseconds limit;
  std::string event_status;
  std::string extra_status;
};

TEST(HandleSignalTest, ReportsTheOutcomeOfEventAndShutdownRoutine) {
  const std::vector<Case> cases = {
      {"both done", false, [](int, CleanupState&) { return true; }, kGenerous, "[event:sent]",
       "[extra:clean]"},
      {"routine not clean", false, [](int, CleanupState&) { return false; }, kGenerous,
       "[event:sent]", "[extra:dirty]"},
      {"routine faults", false, [](int, CleanupState&) -> bool { throw base::TaskFault("boom"); },
       kGenerous, "[event:sent]", "[extra:panic]"},
      {"no routine", false, nullptr, kGenerous, "[event:sent]", ""},
      {"event blocks", true, [](int, CleanupState&) { return true; }, kShort, "[event:timeout]",
       "[extra:clean]"},
      {"routine blocks on the sender", false,
       [](int, CleanupState& st) {
         st.Set("senderExited");
         Never().Wait();
         return true;
       },
       kShort, "[event:sent]", "[extra:timeout:senderExited]"},
      {"routine blocks before recording", false,
       [](int, CleanupState&) {
         Never().Wait();
         return true;
       },
       kShort, "[event:sent]", "[extra:timeout:<nil>]"},
      {"describing the state faults", false,
       [](int, CleanupState& st) {
         st.SetDescribed([]() -> std::string { throw std::runtime_error("x"); });
         Never().Wait();
         return true;
       },
       kShort, "[event:sent]", "[extra:timeout:panic]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> events{0};
    std::string message;
    auto send = [&, blocks = c.event_blocks](const std::string& m) {
      if (blocks) {
        Never().Wait();
        return;
      }
      message = m;
      events.fetch_add(1);
    };
    SignalOutcome out = HandleSignal(SIGTERM, send, "hv-aggregator", c.extra,
                                     std::make_shared<CleanupState>(), c.limit);
    EXPECT_EQ(out.event_status, c.event_status);
    EXPECT_EQ(out.extra_status, c.extra_status);
    if (!c.event_blocks) {
      EXPECT_EQ(events.load(), 1);
      EXPECT_EQ(message, "hv-aggregator stopped: signal received (terminated)");
    }
  }
  Never().Close();
}

TEST(SummaryLineTest, JoinsTheOperandsWithSingleSpaces) {
  EXPECT_EQ(SummaryLine("hv-aggregator", "1.7.199", SIGINT, {"[event:sent]", "[extra:clean]"}),
            "hv-aggregator version 1.7.199 exiting on interrupt [event:sent] [extra:clean]");
  // Without a shutdown routine the line ends in a space.
  EXPECT_EQ(SummaryLine("hv-aggregator", "1.7.199", SIGTERM, {"[event:timeout]", ""}),
            "hv-aggregator version 1.7.199 exiting on terminated [event:timeout] ");
}

TEST(CleanupStateTest, HoldsTheLatestValue) {
  CleanupState st;
  EXPECT_EQ(st.Text(), "<nil>");
  st.Set("asExited");
  EXPECT_EQ(st.Text(), "asExited");
  st.SetDescribed([] { return std::string("ticker[dispatcher]"); });
  EXPECT_EQ(st.Text(), "ticker[dispatcher]");
}

}  // namespace
}  // namespace hv::agent
