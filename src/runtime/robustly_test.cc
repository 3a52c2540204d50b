#include "runtime/robustly.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "runtime/clock.h"

namespace hv::runtime {
namespace {

using std::chrono::duration;
using std::chrono::duration_cast;
using std::chrono::nanoseconds;
using std::chrono::seconds;

nanoseconds Secs(double s) { return duration_cast<nanoseconds>(duration<double>(s)); }

void UseTimeZone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

TEST(RunTest, BodyThatReturnsAtOnceSurvivesNoFaults) {
  int runs = 0;
  EXPECT_EQ(runtime::Run([&] { ++runs; }), 0);
  EXPECT_EQ(runs, 1);
}

// Each kind of fault escaping the body is survived and reported with its text.
struct FaultCase {
  std::string name;
  std::function<void()> raise;
  std::string want_text;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultKindTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultKindTest, IsCaughtCountedAndReported) {
  const FaultCase& c = GetParam();
  FakeClock clock;
  std::vector<std::string> reports;
  RunHooks hooks{&clock, [&](const std::string& r) { reports.push_back(r); }, {}};
  RunOptions opts;
  opts.print_stack = true;
  int runs = 0;
  const int faults = runtime::Run(
      [&] {
        if (++runs <= 3) {
          clock.Advance(seconds(10));
          c.raise();
        }
      },
      opts, hooks);
  EXPECT_EQ(faults, 3);
  EXPECT_EQ(runs, 4);
  ASSERT_EQ(reports.size(), 3u);
  const std::string head = "[robustly] " + c.want_text + "\n";
  for (const std::string& r : reports) {
    ASSERT_GT(r.size(), head.size() + 1) << "no stack trace in: " << r;
    EXPECT_EQ(r.substr(0, head.size()), head);
    EXPECT_EQ(r.back(), '\n');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultKindTest,
    testing::Values(FaultCase{"task_fault", [] { throw base::TaskFault("boom"); }, "boom"},
                    FaultCase{"std_exception", [] { throw std::out_of_range("index 7"); },
                              "index 7"},
                    FaultCase{"other_value", [] { throw 42; }, "unknown fault of type int"}),
    [](const testing::TestParamInfo<FaultCase>& instance) { return instance.param.name; });

TEST(RunTest, NoReportWithoutPrintStack) {
  FakeClock clock;
  int reports = 0;
  RunHooks hooks{&clock, [&](const std::string&) { ++reports; }, {}};
  int runs = 0;
  EXPECT_EQ(runtime::Run(
                [&] {
                  if (++runs == 1) throw base::TaskFault("quiet");
                },
                RunOptions{}, hooks),
            1);
  EXPECT_EQ(reports, 0);
}

// The fault rate: the body faults after waiting gaps[i] seconds on the fake clock (the last gap
// repeats) until it has faulted max_faults times.
struct RateCase {
  std::string name;
  RunOptions opts;
  std::vector<double> gaps;
  int max_faults;
  int give_up_at;    // the fault at which the runner gives up; 0: never
  int streak_start;  // the fault whose time the give-up message names
  std::string rate;  // the rate the give-up message names
};

RunOptions Options(double rate_limit, nanoseconds timeout) {
  RunOptions o;
  o.rate_limit = rate_limit;
  o.timeout = timeout;
  return o;
}

std::vector<double> Gaps(std::initializer_list<std::pair<int, double>> runs) {
  std::vector<double> out;
  for (auto [n, gap] : runs) out.insert(out.end(), static_cast<size_t>(n), gap);
  return out;
}

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class RateTest : public testing::TestWithParam<RateCase> {};

TEST_P(RateTest, GivesUpOnlyAfterTheRateStaysHighForTheTimeout) {
  const RateCase& c = GetParam();
  FakeClock clock;
  std::vector<Clock::TimePoint> fault_times(1);  // 1-based
  std::string message;
  RunHooks hooks{&clock, {}, [&](const std::string& m) { message = m; }};
  int runs = 0;
  auto body = [&] {
    const int n = ++runs;
    if (n > c.max_faults) return;
    const double gap = c.gaps[std::min(static_cast<size_t>(n), c.gaps.size()) - 1];
    clock.Advance(Secs(gap));
    fault_times.push_back(clock.Now());
    throw base::TaskFault("fault " + std::to_string(n));
  };

  if (c.give_up_at == 0) {
    EXPECT_EQ(runtime::Run(body, c.opts, hooks), c.max_faults);
    EXPECT_EQ(message, "");
    return;
  }
  try {
    runtime::Run(body, c.opts, hooks);
    FAIL() << "the runner did not give up";
  } catch (const base::TaskFault& f) {
    EXPECT_EQ(runs, c.give_up_at);
    EXPECT_EQ(f.what(), message);
    EXPECT_EQ(message, "giving up after " + std::to_string(c.give_up_at) + " errors at " + c.rate +
                           "/sec since " + FormatLocalTime(fault_times[c.streak_start]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateTest,
    testing::Values(
        // Age 5 s: ten faults of warm-up; the eleventh starts the streak; five seconds later
        // (the 21st fault) the runner gives up.
        RateCase{"tight_loop", Options(1, seconds(5)), {0.5}, 100, 21, 11, "2.00"},
        RateCase{"every_two_seconds", Options(1, seconds(5)), {2}, 100, 0, 0, ""},
        // A rate equal to the limit is not above it.
        RateCase{"at_the_limit", Options(1, seconds(5)), {1}, 100, 0, 0, ""},
        // A limit of 0 means 1 (a limit of 0 would give up on these faults).
        RateCase{"limit_zero_means_one", Options(0, seconds(5)), {1.5}, 100, 0, 0, ""},
        // A timeout of 0 means 1 s, with decay 1: the rate is the latest one.
        RateCase{"timeout_zero_means_one_second",
                 Options(1, nanoseconds(0)),
                 {0.5},
                 100,
                 13,
                 11,
                 "2.00"},
        // Age 30 gives the simple average: the first fault already starts the streak.
        RateCase{
            "thirty_seconds_simple_average", Options(1, seconds(30)), {0.5}, 200, 61, 1, "2.00"},
        // Faults at the same clock reading change nothing.
        RateCase{"same_instant", Options(1, seconds(1)), {0}, 100, 0, 0, ""},
        // One slow fault ends the streak; the next fast one starts a new one.
        RateCase{"streak_restarts", Options(1, seconds(1)), Gaps({{11, 0.5}, {1, 2}, {1, 0.5}}),
                 100, 15, 13, "2.00"},
        // The streak starts at 2/s; faults every 2 s pull the average (decay 1/3) from 2 to
        // 1.5, 1.17 and 0.94 within the five seconds of grace, which ends the streak.
        RateCase{"slowing_down_recovers", Options(1, seconds(5)), Gaps({{11, 0.5}, {1, 2}}), 100, 0,
                 0, ""}),
    [](const testing::TestParamInfo<RateCase>& instance) { return instance.param.name; });

TEST(RunTest, SleepsTheRetryDelayBeforeEachRestart) {
  FakeClock clock;
  RunOptions opts;
  opts.retry_delay = seconds(3);
  std::atomic<int> runs = 0;
  int faults = -1;
  std::thread t([&] {
    faults = runtime::Run(
        [&] {
          if (++runs <= 2) throw base::TaskFault("again");
        },
        opts, RunHooks{&clock, {}, {}});
  });
  for (int want = 1; want <= 2; ++want) {
    while (runs.load() < want) std::this_thread::yield();  // the previous sleep has ended
    clock.BlockUntilSleepers(1);
    EXPECT_EQ(runs.load(), want);
    clock.Advance(seconds(3) - nanoseconds(1));
    EXPECT_EQ(runs.load(), want);  // still asleep
    clock.Advance(nanoseconds(1));
  }
  t.join();
  EXPECT_EQ(faults, 2);
  EXPECT_EQ(runs.load(), 3);
}

TEST(RunTest, DefaultReportIsAPlainLineOnStandardError) {
  FakeClock clock;
  RunOptions opts;
  opts.print_stack = true;
  int runs = 0;
  testing::internal::CaptureStderr();
  runtime::Run(
      [&] {
        if (++runs == 1) throw base::TaskFault("boom");
      },
      opts, RunHooks{&clock, {}, {}});
  const std::string out = testing::internal::GetCapturedStderr();
  // "2016/05/19 12:35:22 [robustly] boom\n": date and time only, no level tag.
  const std::string shape = "0000/00/00 00:00:00 ";
  ASSERT_GT(out.size(), shape.size()) << out;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = out[i] >= '0' && out[i] <= '9';
    EXPECT_TRUE(shape[i] == '0' ? digit : out[i] == shape[i]) << "at " << i << " in: " << out;
  }
  EXPECT_EQ(out.substr(shape.size(), 16), "[robustly] boom\n") << out;
}

TEST(RunDeathTest, GivingUpEndsTheProcessWithStatusTwo) {
  auto tight_loop = [] {
    UseTimeZone("UTC");
    FakeClock clock;  // 2020-01-01 00:00:00 UTC
    runtime::Run(
        [&] {
          clock.Advance(std::chrono::milliseconds(500));
          throw base::TaskFault("again");
        },
        Options(1, seconds(5)), RunHooks{&clock, {}, {}});
  };
  EXPECT_EXIT(tight_loop(), testing::ExitedWithCode(2),
              "giving up after 21 errors at 2\\.00/sec since 2020-01-01 00:00:05\\.5 \\+0000 UTC");
}

struct TimeCase {
  std::string name;
  Clock::TimePoint t;
  std::string want;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class FormatLocalTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(FormatLocalTimeTest, WritesDateTimeFractionOffsetAndZone) {
  UseTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(FormatLocalTime(GetParam().t), GetParam().want);
}

const Clock::TimePoint kMay19 = Clock::TimePoint(seconds(1463654122));  // 10:35:22 UTC

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLocalTimeTest,
    testing::Values(TimeCase{"half_second", kMay19 + std::chrono::milliseconds(500),
                             "2016-05-19 12:35:22.5 +0200 CEST"},
                    TimeCase{"whole_second", kMay19, "2016-05-19 12:35:22 +0200 CEST"},
                    TimeCase{"one_nanosecond", kMay19 + nanoseconds(1),
                             "2016-05-19 12:35:22.000000001 +0200 CEST"},
                    TimeCase{"winter",
                             Clock::TimePoint(seconds(1577836800)) + std::chrono::microseconds(120),
                             "2020-01-01 01:00:00.00012 +0100 CET"}),
    [](const testing::TestParamInfo<TimeCase>& instance) { return instance.param.name; });

}  // namespace
}  // namespace hv::runtime
