/*
 * Exercises option parsing and the profiling loop with fakes: FakeUploader records each upload as
 * "host agent profile bytes" and can be made to refuse, CountingCapturer refuses the kind "mem"
 * and optionally "cpu", and a FakeClock moves only when a test advances it. Loop tests run Profile
 * on another thread through std::async. They step it pass by pass by waiting for the clock to have
 * a sleeper and for the capture sink to reach a line count.
 */
#include "agent/prof/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "log/capture_sink.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "runtime/signal.h"

namespace hv::agent::prof {
namespace {

using std::chrono::seconds;

// Bounds every wait, so a loop that hangs fails the test instead of blocking it.
constexpr seconds kDeadline(10);

TEST(ProfOption, ErrorsAndValues) {
  struct Case {
    std::string option;
    std::string error;  // empty: accepted
    std::string kind;
    std::chrono::nanoseconds interval;
  };
  // "mem/1h30m" is accepted because ParseOption does not check the kind; 1h30m is 3600 + 1800 =
  // 5400 seconds.
  const std::vector<Case> cases = {
      {"cpu/30s", "", "cpu", seconds(30)},
      {"heap/1m", "", "heap", seconds(60)},
      {"mem/1h30m", "", "mem", seconds(5400)},
      {"cpu", "prof: option 'cpu' isn't type/duration", "", {}},
      {"cpu/30s/x", "prof: option 'cpu/30s/x' isn't type/duration", "", {}},
      {"", "prof: option '' isn't type/duration", "", {}},
      {"cpu/thirty",
       "prof: bad duration in option 'cpu/thirty': invalid duration \"thirty\"",
       "",
       {}},
      {"cpu/", "prof: bad duration in option 'cpu/': invalid duration \"\"", "", {}},
      {"cpu/0", "prof: bad duration in option 'cpu/0': interval 0s is not positive", "", {}},
      {"cpu/-5s", "prof: bad duration in option 'cpu/-5s': interval -5s is not positive", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    base::Result<Option> got = ParseOption(c.option);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().message();
      EXPECT_EQ(got->kind, c.kind);
      EXPECT_EQ(got->interval, c.interval);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().message(), c.error);
    }
  }
}

// SendProfile runs on the loop's thread while the test reads Sent, so the record list is guarded
// by mu_.
class FakeUploader : public Uploader {
 public:
  api::ApiResult SendProfile(uint64_t host, std::string_view agent, std::string_view profile,
                             std::string_view bytes) override {
    std::lock_guard<std::mutex> lock(mu_);
    sent_.push_back(std::to_string(host) + " " + std::string(agent) + " " + std::string(profile) +
                    " " + std::string(bytes));
    api::ApiResult r;
    // The upload is recorded before the refusal, so a refused pass still appears in Sent.
    if (fail_) r.error = base::Error("upload refused");
    return r;
  }
  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> lock(mu_);
    return sent_;
  }
  void Fail() { fail_ = true; }

 private:
  std::mutex mu_;
  std::vector<std::string> sent_;
  bool fail_ = false;
};

// Counts passes; each capture holds the kind and the pass number.
class CountingCapturer : public Capturer {
 public:
  // Only accepted set-ups count as passes; for "mem" the loop receives kUnknownKind and, per the
  // header, turns it into the "bad profile type" text.
  base::Error Begin(std::string_view kind) override {
    if (kind == "mem") return base::Error(std::string(kUnknownKind));
    if (kind == "cpu" && refuse_cpu) return base::Error("prof: error starting CPU profile: busy");
    ++begun;
    return base::Error();
  }
  // Each capture names its kind and pass, e.g. "heap#3" on the third pass, so each upload can be
  // matched to the pass that produced it.
  base::Result<std::string> Take(std::string_view kind) override {
    return std::string(kind) + "#" + std::to_string(begun);
  }
  int begun = 0;
  bool refuse_cpu = false;
};

// The clock is never advanced, so a loop that slept before checking the kind would miss the
// deadline; the INFO line must still come first.
TEST(ProfLoop, BadKindRefusedAfterInfoLineWithoutWaiting) {
  log::CaptureSink* sink = log::UseCaptureSink();
  FakeUploader up;
  CountingCapturer cap;
  runtime::FakeClock clock;  // never advanced: a wait would hang until the deadline below
  auto done = std::async(std::launch::async,
                         [&] { return Profile(up, cap, 7, "hv-aggregator", "mem/30s", clock); });
  ASSERT_EQ(done.wait_for(kDeadline), std::future_status::ready) << "Profile waited";
  EXPECT_EQ(done.get().message(), "prof: bad profile type in option 'mem/30s'");
  const std::vector<std::string> texts = sink->Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("[INFO] "), std::string::npos);
  EXPECT_NE(texts[0].find("will send mem profile every 30s"), std::string::npos) << texts[0];
  EXPECT_TRUE(up.Sent().empty());
}

TEST(ProfLoop, CaptureThatCannotStartIsReturned) {
  log::UseCaptureSink();
  FakeUploader up;
  CountingCapturer cap;
  cap.refuse_cpu = true;
  runtime::FakeClock clock;
  EXPECT_EQ(Profile(up, cap, 7, "a", "cpu/30s", clock).message(),
            "prof: error starting CPU profile: busy");
}

// Each pass waits for the loop to sleep, advances 59s to show that nothing uploads early, then
// advances 1s to complete the minute. After pass p the log holds 1 + 2p lines: the INFO line plus
// a DEBUG line and a result line per pass.
TEST(ProfLoop, UploadsEveryIntervalAndWarnsOnRefusal) {
  log::SetLevel(log::kDebug);
  log::CaptureSink* sink = log::UseCaptureSink();
  FakeUploader up;
  CountingCapturer cap;
  runtime::FakeClock clock;
  runtime::Signal stop;
  auto done = std::async(std::launch::async, [&] {
    return Profile(up, cap, 42, "hv-aggregator", "heap/1m", clock, &stop);
  });
  for (int pass = 1; pass <= 3; ++pass) {
    if (pass == 3) up.Fail();
    clock.BlockUntilSleepers(1);
    clock.Advance(seconds(59));
    EXPECT_EQ(up.Sent().size(), static_cast<size_t>(pass - 1)) << "uploaded before the interval";
    clock.Advance(seconds(1));
    ASSERT_TRUE(sink->WaitForLines(1 + 2 * pass, kDeadline)) << "pass " << pass;
  }
  // Closing stop only once the loop sleeps in its fourth pass makes it return with no error and no
  // further upload.
  clock.BlockUntilSleepers(1);
  stop.Close();
  ASSERT_EQ(done.wait_for(kDeadline), std::future_status::ready);
  EXPECT_FALSE(done.get());
  EXPECT_EQ(up.Sent(), (std::vector<std::string>{"42 hv-aggregator heap heap#1",
                                                 "42 hv-aggregator heap heap#2",
                                                 "42 hv-aggregator heap heap#3"}));
  std::vector<std::string> tail;
  for (const log::CaptureSink::Line& l : sink->Lines()) {
    // "[LEVEL] pid[N] message\n" -> "[LEVEL] message"
    std::string t = l.text.substr(l.text.find('['));
    const size_t pid = t.find(" pid[");
    // E.g. "[DEBUG] pid[12] sending": " pid[" is at 7 and "] " at 14, so 8 characters are erased,
    // leaving "[DEBUG] sending".
    if (pid != std::string::npos) t.erase(pid, t.find("] ", pid + 5) + 1 - pid);
    if (!t.empty() && t.back() == '\n') t.pop_back();
    tail.push_back(t);
  }
  ASSERT_EQ(tail.size(), 7u);
  // A one-minute interval is printed as "1m0s".
  EXPECT_NE(tail[0].find("will send heap profile every 1m0s"), std::string::npos);
  EXPECT_EQ(tail[1], "[DEBUG] sending heap profile");
  EXPECT_NE(tail[2].find("sent profile OK"), std::string::npos);
  EXPECT_EQ(tail[5], "[DEBUG] sending heap profile");
  // tail[3] and tail[4] belong to pass 2, so tail[6] is pass 3's refused upload.
  EXPECT_EQ(tail[6].rfind("[WARN] ", 0), 0u) << tail[6];
  EXPECT_NE(tail[6].find("upload refused"), std::string::npos);
}

}  // namespace
}  // namespace hv::agent::prof
