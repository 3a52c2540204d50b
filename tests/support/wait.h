#pragma once

// Waiting in tests without hanging: every wait has a deadline and, when it passes, a message
// that says what never happened.
//
//   ASSERT_TRUE(WaitFor([&] { return loop.Handled() >= 3; }, std::chrono::seconds(10),
//                       "the loop handled three batches"));

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>

namespace hv::test_support {

// Generous default for waits on real threads and processes: long enough for a loaded machine
// under TSan, short enough that a broken test fails instead of reaching CTest's time-out.
inline constexpr std::chrono::milliseconds kDefaultDeadline{30000};

// Polls `done` (every millisecond or so) until it returns true or `deadline` has passed. On time
// out the result carries "timed out after <ms> ms waiting until <what>".
[[nodiscard]] ::testing::AssertionResult WaitFor(const std::function<bool()>& done,
                                                 std::chrono::milliseconds deadline,
                                                 std::string_view what);

}  // namespace hv::test_support
