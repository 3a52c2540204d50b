#include "amz/attempt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "amz/test_clock.h"

namespace hv::amz {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Records every sleep of the attempt loop.
class JumpClock : public testing::JumpClock {
 public:
  void SleepFor(std::chrono::nanoseconds d) override {
    slept.push_back(d);
    testing::JumpClock::SleepFor(d);
  }
  std::vector<std::chrono::nanoseconds> slept;
};

constexpr AttemptStrategy kS3{seconds(5), milliseconds(200), 5};

TEST(AttemptTest, FailingAtOnceGivesTwentyFiveAttemptsTwoHundredMillisecondsApart) {
  JumpClock clock;
  auto start = clock.Now();
  std::vector<std::chrono::nanoseconds> offsets;
  for (Attempt a = kS3.Start(clock); a.Next();) offsets.push_back(clock.Now() - start);
  ASSERT_EQ(offsets.size(), 25u);
  EXPECT_EQ(offsets.front(), seconds(0));
  for (size_t i = 1; i < offsets.size(); ++i) {
    EXPECT_EQ(offsets[i] - offsets[i - 1], milliseconds(200)) << "attempt " << i;
  }
  EXPECT_LT(offsets.back(), seconds(5));
}

TEST(AttemptTest, SlowAttemptsStillGetTheMinimumAndNoExtraWait) {
  JumpClock clock;
  int count = 0;
  for (Attempt a = kS3.Start(clock); a.Next();) {
    ++count;
    clock.Advance(seconds(2));  // each attempt takes longer than the whole budget / 2
  }
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(clock.slept.empty()) << "attempts more than Delay apart must not sleep";
}

TEST(AttemptTest, HasNextPromisesTheNextAttempt) {
  JumpClock clock;
  Attempt a = AttemptStrategy{seconds(1), milliseconds(100), 1}.Start(clock);
  EXPECT_TRUE(a.HasNext());  // before the first
  ASSERT_TRUE(a.Next());
  clock.Advance(milliseconds(500));
  EXPECT_TRUE(a.HasNext());   // 0.5 s + 0 wait is before the end
  clock.Advance(seconds(5));  // the promise holds even after the end has passed
  EXPECT_TRUE(a.Next());
  EXPECT_FALSE(a.HasNext());
  EXPECT_FALSE(a.Next());
  EXPECT_EQ(a.count(), 2);
}

}  // namespace
}  // namespace hv::amz
