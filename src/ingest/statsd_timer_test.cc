#include "ingest/statsd_timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/alloc_count.h"

namespace hv::ingest::statsd_timer_test {
namespace {

using T = TimerStatistic;

TEST(TimerStatisticsTest, ParsesTheOptionsList) {
  struct Case {
    std::string list;
    std::vector<T> want;
    std::string error;
  };
  const Case cases[] = {
      {"count,max,p95", {T::kCount, T::kMax, T::kP95}, ""},
      {"", {}, ""},
      {"p99,min,mean,median,p90", {T::kP99, T::kMin, T::kMean, T::kMedian, T::kP90}, ""},
      {"max,max", {T::kMax}, ""},
      {"count,p42",
       {},
       "statsd-timer-stats: unknown statistic \"p42\" (one of count, min, max, mean, median, "
       "p90, p95, p99)"},
      {"count,,max",
       {},
       "statsd-timer-stats: unknown statistic \"\" (one of count, min, max, mean, median, p90, "
       "p95, p99)"},
      {"Max",
       {},
       "statsd-timer-stats: unknown statistic \"Max\" (one of count, min, max, mean, median, "
       "p90, p95, p99)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    base::Result<std::vector<T>> got = ParseTimerStatistics(c.list);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().message();
      EXPECT_EQ(*got, c.want);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().message(), c.error);
    }
  }
  ASSERT_TRUE(ParseTimerStatistics(kDefaultTimerStatistics).ok());
  EXPECT_EQ(TimerStatisticName(T::kMedian), "median");
}

TEST(TimerValuesTest, NoValueNoStatisticAndClearStartsOver) {
  TimerValues v;
  uint64_t random = 1;
  EXPECT_TRUE(std::isnan(v.Statistic(T::kCount)));
  EXPECT_TRUE(v.Add(3, 1, /*room=*/true, random));
  EXPECT_FALSE(v.Add(5, 0.25, /*room=*/false, random));  // no room: sampled among what is held
  EXPECT_EQ(v.stored(), 1u);
  EXPECT_EQ(v.Statistic(T::kCount), 5);
  EXPECT_EQ(v.Statistic(T::kMean), 4);
  v.Clear();
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.stored(), 0u);
  // Without room for even one value, the percentiles have nothing to go on.
  EXPECT_FALSE(v.Add(7, 1, /*room=*/false, random));
  EXPECT_EQ(v.Statistic(T::kMax), 7);
  EXPECT_TRUE(std::isnan(v.Statistic(T::kP99)));
}

TEST(TimerValuesTest, ABusySeriesKeepsItsBufferAndAQuietOneGivesItBack) {
  TimerValues v;
  uint64_t random = 1;
  const auto second = [&](int values) {
    const long before = test_support::AllocationCount();
    for (int i = 0; i < values; ++i) v.Add(i, 1, /*room=*/true, random);
    EXPECT_EQ(v.Statistic(T::kCount), values);
    v.Clear();
    return test_support::AllocationCount() - before;
  };
  EXPECT_GT(second(500), 0);  // the buffer grows
  EXPECT_EQ(second(500), 0);  // and is kept while as busy
  EXPECT_EQ(second(200), 0);  // or a quarter as busy
  EXPECT_EQ(second(100), 0);  // the quiet second still finds it, then gives it back
  EXPECT_GT(second(500), 0);  // so a busy second grows one anew
}

TEST(TimerValuesTest, BeyondTheExactBoundAUniformSampleGivesThePercentiles) {
  // Values in rising order: a sample that kept the first (or the last) values it saw would put
  // the median far off. Over rounds of 10 000 values sampled down to kExactValues, the
  // percentiles stay near the exact ones.
  uint64_t random = 42;
  TimerValues v;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    v.Clear();
    for (int i = 0; i < 10000; ++i) v.Add(i, 1, /*room=*/true, random);
    ASSERT_EQ(v.stored(), TimerValues::kExactValues);
    EXPECT_EQ(v.Statistic(T::kCount), 10000);
    EXPECT_EQ(v.Statistic(T::kMax), 9999);
    EXPECT_NEAR(v.Statistic(T::kMedian), 5000, 400);
    EXPECT_NEAR(v.Statistic(T::kP90), 9000, 300);
    EXPECT_NEAR(v.Statistic(T::kP99), 9900, 100);
  }
}

}  // namespace
}  // namespace hv::ingest::statsd_timer_test
