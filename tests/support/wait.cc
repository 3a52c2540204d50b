/*
 * Polls a caller's condition with growing sleeps until it holds or the deadline passes, and turns
 * a time-out into a gtest failure naming what was awaited.
 */
#include "support/wait.h"

#include <string>
#include <thread>

namespace hv::test_support {

::testing::AssertionResult WaitFor(const std::function<bool()>& done,
                                   std::chrono::milliseconds deadline, std::string_view what) {
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + deadline;
  auto pause = std::chrono::microseconds(50);
  for (;;) {
    // The condition is checked before the clock, so a zero deadline still checks once.
    if (done()) return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(pause);
    // Backoff doubles from 50 µs and stops at 2 ms: 50, 100, 200, 400, 800, 1600, then 2000 µs.
    pause = std::min(pause * 2, std::chrono::microseconds(2000));
  }
  return ::testing::AssertionFailure()
         << "timed out after " << deadline.count() << " ms waiting until " << std::string(what);
}

}  // namespace hv::test_support
