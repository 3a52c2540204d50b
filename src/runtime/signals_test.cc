/*
 * Tests the signal names, the standard set, routing real signals into a queue, and the serve loop
 * that drains a closed queue.
 */
#include "runtime/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace hv::runtime {
namespace {

// Receives from `q` or fails the test after `limit`.
std::optional<int> RecvWithin(Chan<int>& q, std::chrono::seconds limit) {
  // Polls with TryRecv because the relay task delivers asynchronously after the handler runs.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<int> v = q.TryRecv()) return v;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "no signal arrived within " << limit.count() << " s";
  return std::nullopt;
}

TEST(SignalTextTest, NamesTheSignalsInLowerCase) {
  const std::vector<std::pair<int, std::string>> cases = {
      {SIGINT, "interrupt"}, {SIGTERM, "terminated"}, {SIGHUP, "hangup"}, {77, "signal 77"}};
  for (const auto& [sig, text] : cases) EXPECT_EQ(SignalText(sig), text) << sig;
}

TEST(StandardSignalsTest, AreInterruptAndTerminate) {
  std::vector<int> got(StandardSignals().begin(), StandardSignals().end());
  EXPECT_EQ(got, (std::vector<int>{SIGINT, SIGTERM}));
}

TEST(NotifyTest, RoutesEachStandardSignalIntoTheQueue) {
  // Static, because the routes keep a pointer to the queue for the rest of the process.
  static Chan<int> q(1);
  Notify(q, StandardSignals());
  for (int sig : StandardSignals()) {
    // The handler replaces the default action, so raising SIGINT or SIGTERM here does not end the
    // test process.
    ASSERT_EQ(raise(sig), 0);
    // Each signal is read before the next is raised; with capacity 1, a second signal raised while
    // the first was still queued would be dropped.
    std::optional<int> got = RecvWithin(q, std::chrono::seconds(10));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, sig);
  }
  // The process is still alive: the default action was replaced.
}

TEST(ServeSignalsTest, CallsTheHandlerForEachSignalUntilTheQueueCloses) {
  Chan<int> q(4);
  ASSERT_TRUE(q.TrySend(SIGINT));
  ASSERT_TRUE(q.TrySend(SIGTERM));
  // Closed after two sends: Recv still returns both buffered values, then nothing, which ends the
  // loop.
  q.Close();
  std::vector<int> seen;
  ServeSignals(q, [&](int sig) { seen.push_back(sig); });
  EXPECT_EQ(seen, (std::vector<int>{SIGINT, SIGTERM}));
}

}  // namespace
}  // namespace hv::runtime
