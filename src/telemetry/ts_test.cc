#include "telemetry/ts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>

namespace hv::telemetry {
namespace {

TEST(TsTest, IntervalArithmetic) {
  struct Case {
    uint32_t t;
    uint32_t p;
    uint32_t floor;
    uint32_t ceil;
  } cases[] = {
      {120, 60, 120, 120},
      {121, 60, 120, 180},
      {179, 60, 120, 180},
      {0, 60, 0, 0},
      {59, 60, 0, 60},
      {7, 1, 7, 7},
      // Ceil past the last multiple of 60 below 2^32 wraps around zero.
      {0xffffffffu, 60, 4294967280u, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t << " p=" << c.p);
    EXPECT_EQ(Ts(c.t).Floor(Ts(c.p)), Ts(c.floor));
    EXPECT_EQ(Ts(c.t).Ceil(Ts(c.p)), Ts(c.ceil));
  }
}

TEST(TsTest, ZeroIntervalDoesNotDivide) {
  EXPECT_EQ(Ts(125).Floor(Ts(0)), Ts(125));
  EXPECT_EQ(Ts(125).Ceil(Ts(0)), Ts(125));
  EXPECT_EQ(Ts(125).RandomlyWithin(Ts(0), 7), Ts(125));
  EXPECT_EQ(Ts(125).RandomlyWithinNext(Ts(0)), Ts(125));
}

TEST(TsTest, AddAndSubWrap) {
  EXPECT_EQ(Ts(0xfffffffeu).Add(Ts(3)), Ts(1));
  EXPECT_EQ(Ts(1).Sub(Ts(3)), Ts(0xfffffffeu));
  EXPECT_EQ(Ts(100).Sub(Ts(40)), Ts(60));
}

TEST(TsTest, Days) {
  EXPECT_EQ(Ts(86400).Yesterday(), Ts(0));
  EXPECT_EQ(Ts(86399).Tomorrow(), Ts(86400));
  EXPECT_EQ(Ts(2 * 86400 + 5).Yesterday(), Ts(86400));
  EXPECT_EQ(Ts(2 * 86400 + 5).Tomorrow(), Ts(3 * 86400));
  // Before the first day the subtraction wraps; the result is still a day boundary.
  EXPECT_EQ(Ts(10).Yesterday().Seconds() % 86400, 0u);
}

TEST(TsTest, HashedSecondMatchesDigest) {
  // Expected values are the first four digest bytes of MD5(big-endian start + salt), taken
  // modulo the interval, computed independently of this code.
  struct Case {
    uint32_t start;
    uint32_t p;
    bool salted;
    uint32_t salt;
    uint32_t want;
  } cases[] = {
      {120, 60, false, 0, 126},
      {120, 60, true, 7, 177},
      {120, 60, true, 0xdeadbeef, 131},
      {1700000040, 60, true, 12345, 1700000059},
      {3600, 3600, true, 1, 5144},
      // The chosen second wraps past 2^32.
      {0xfffffff0u, 60, true, 1, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start=" << c.start << " salt=" << c.salt);
    const Ts got = c.salted ? Ts(c.start).RandomlyWithinNext(Ts(c.p), c.salt)
                            : Ts(c.start).RandomlyWithinNext(Ts(c.p));
    EXPECT_EQ(got, Ts(c.want));
  }
}

TEST(TsTest, SaltListUsesOnlyFirstValue) {
  const Ts start(120);
  EXPECT_EQ(start.RandomlyWithinNext(Ts(60), {7, 99, 3}), start.RandomlyWithinNext(Ts(60), 7));
  EXPECT_EQ(start.RandomlyWithinNext(Ts(60), {}), start.RandomlyWithinNext(Ts(60)));
  EXPECT_EQ(Ts(150).RandomlyWithin(Ts(60), {7, 1}), Ts(150).RandomlyWithin(Ts(60), 7));
}

TEST(TsTest, RandomlyWithinIsFixedPerInterval) {
  for (uint32_t salt : {0u, 1u, 42u, 0xffffffffu}) {
    const Ts first = Ts(120).RandomlyWithin(Ts(60), salt);
    EXPECT_GE(first, Ts(120));
    EXPECT_LT(first, Ts(180));
    for (uint32_t t = 120; t < 180; ++t) {
      ASSERT_EQ(Ts(t).RandomlyWithin(Ts(60), salt), first) << "t=" << t << " salt=" << salt;
    }
  }
}

TEST(TsTest, SaltsSpreadOverInterval) {
  std::set<uint32_t> seconds;
  for (uint32_t host = 0; host < 1000; ++host) {
    const Ts s = Ts(6000).RandomlyWithin(Ts(60), host);
    ASSERT_GE(s, Ts(6000));
    ASSERT_LT(s, Ts(6060));
    seconds.insert(s.Seconds());
  }
  // A thousand hosts land on nearly every second of the minute.
  EXPECT_GE(seconds.size(), 55u);
}

TEST(TsTest, FromTimeDropsFractionAndTruncates) {
  using std::chrono::seconds;
  using std::chrono::system_clock;
  EXPECT_EQ(
      Ts::FromTime(system_clock::time_point(seconds(1700000000)) + std::chrono::milliseconds(999)),
      Ts(1700000000));
  // Past 2106 the count no longer fits 32 bits and is truncated.
  EXPECT_EQ(Ts::FromTime(system_clock::time_point(seconds((int64_t{1} << 32) + 5))), Ts(5));
  EXPECT_EQ(Ts(1700000000).Time(), system_clock::time_point(seconds(1700000000)));
}

}  // namespace
}  // namespace hv::telemetry
