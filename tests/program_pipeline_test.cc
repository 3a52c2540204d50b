// Observations sent to hv-aggregator over its three endpoints arrive at the API as the exact
// per-second points of the sent values, at the host's send second of the next minute.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "program_agent.h"
#include "telemetry/ts.h"

namespace hv::program_test {
namespace {

TEST(PipelineTest, TextBinaryAndUnixObservationsArriveAsExactPoints) {
  AgentUnderTest a(4711);
  ASSERT_TRUE(a.StartSink());
  const std::string sock = a.dir.Path("agent.gob");
  ASSERT_TRUE(a.Start({"-aggr-unix-bin-uri=" + sock}));

  // A gauge series is created by its first observation, whose value is not stored: every gauge
  // is announced once before the second whose values the test checks.
  ASSERT_TRUE(a.SendText("txt.gauge 1 g\n"));
  ASSERT_TRUE(a.SendBinary(BinaryMessage(0, NowSecond(), {{1, 'g', "bin.gauge"}})));
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        return SendUnixStream(sock, BinaryMessage(4711, NowSecond(), {{1, 'g', "unix.gauge"}}));
      },
      test_support::kDefaultDeadline, "the Unix-domain listener accepts a connection"));

  // The observations go in a little after the start of a later second, well away from the
  // per-second step, so every counter's rate belongs to the second of its observations.
  const uint32_t announced = NowSecond();
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        return NowSecond() >= announced + 2 && ms % 1000 >= 200 && ms % 1000 < 500;
      },
      std::chrono::seconds(5), "the middle of a later second"));
  // Text lines get the second at which they are read; binary messages carry their own.
  const uint32_t before = NowSecond();
  ASSERT_TRUE(a.SendText(
      "txt.count 10 c\ntxt.gauge 7 g\ntxt.timer 250ms t @0.5\n4711 txt.other_host_form 2 c\n"));
  const uint32_t after = NowSecond();
  const uint32_t bin_second = after;
  ASSERT_TRUE(a.SendBinary(BinaryMessage(
      0, bin_second, {{3, 'c', "bin.count"}, {2.5, 'g', "bin.gauge"}, {1e6, 'd', "bin.reading"}})));
  ASSERT_TRUE(SendUnixStream(
      sock, BinaryMessage(4711, bin_second, {{4, 'c', "unix.count"}, {1.5, 'g', "unix.gauge"}})));

  // The minute of the observations closes, then the host's send second of the next minute.
  std::map<std::string, std::vector<Point>> got;
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        got = Uploaded(*a.sink, 4711);
        return got.contains("txt.count") && got.contains("bin.count") && got.contains("unix.count");
      },
      std::chrono::seconds(150), "the observations arrive at the API"))
      << a.Stderr();

  auto expect_one = [&](const std::string& name, double value, uint32_t lo, uint32_t hi) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(got.contains(name));
    const std::vector<Point>& pts = got.at(name);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].value, value);
    EXPECT_GE(pts[0].second, lo);
    EXPECT_LE(pts[0].second, hi);
  };
  expect_one("txt.count", 10, before, after);
  expect_one("txt.gauge", 7, before, after);
  expect_one("txt.timer", 500000, before, after);  // 250 ms in microseconds, sampled at 0.5
  expect_one("txt.other_host_form", 2, before, after);
  expect_one("bin.count", 3, bin_second, bin_second);
  expect_one("bin.gauge", 2.5, bin_second, bin_second);
  expect_one("unix.count", 4, bin_second, bin_second);
  expect_one("unix.gauge", 1.5, bin_second, bin_second);
  // A derivative's first reading gives no rate yet.
  EXPECT_FALSE(got.contains("bin.reading"));

  // The upload came at the host's send second of the minute after the observations. (An
  // earlier upload may carry the host too: the announcements and the agent's own count of them
  // can fall into the minute before.)
  int64_t sent_ms = -1;
  for (const auto& r : a.sink->Records()) {
    if (r.at("path").as_string() != "/api/v2/metrics/series") continue;
    if (r.at("body").as_string().find("\"txt.count\"") == std::string::npos) continue;
    sent_ms = r.at("time_ms").to_number<int64_t>();
    break;
  }
  ASSERT_GE(sent_ms, 0) << "no upload carries txt.count";
  const telemetry::Ts sent(static_cast<uint32_t>(sent_ms / 1000));
  const telemetry::Ts want = sent.RandomlyWithin(telemetry::Ts(60), static_cast<uint32_t>(4711));
  EXPECT_GE(sent.Seconds(), want.Seconds());
  EXPECT_LE(sent.Seconds(), want.Seconds() + 2);
  EXPECT_EQ(sent.Seconds() / 60, bin_second / 60 + 1);
}

}  // namespace
}  // namespace hv::program_test
