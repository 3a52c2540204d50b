/*
 * Checks LogSafe's escapes and cuts, and the ErrorLines throttle against a fake clock. It counts
 * the lines a capture sink received and reads the suppressed counter; that counter lives in the
 * process-wide registry, so it is always compared as a difference.
 */
#include "ingest/error_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log/capture_sink.h"
#include "runtime/clock.h"

namespace hv::ingest {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

TEST(LogSafeTest, EscapesWhatALogMustNotHoldAndCutsLongText) {
  struct Case {
    std::string in;
    size_t max;
    std::string want;
  };
  const Case cases[] = {
      {"field isn't a legal metric name: 12x", 100, "field isn't a legal metric name: 12x"},
      {"a\nb\rc\td", 100, "a\\nb\\rc\\td"},
      {"\x1b[2J\x7f", 100, "\\x1b[2J\\x7f"},
      {std::string("bad \xff\xfe utf8"), 100, "bad \\xff\\xfe utf8"},
      {"ünïcode", 100, "ünïcode"},
      {std::string(500, 'x'), 10, "xxxxxxxxxx..."},
      // A cut never splits an escape or a character.
      {"abcdefgh\x01", 10, "abcdefgh..."},
      {"abcdefghü", 9, "abcdefgh..."},
  };
  for (const Case& c : cases) EXPECT_EQ(LogSafe(c.in, c.max), c.want) << c.in;
}

class ErrorLinesTest : public ::testing::Test {
 protected:
  ErrorLinesTest() {
    // The raw sink pointer is kept before ownership moves into the writer, so tests can read what
    // was written.
    auto s = std::make_unique<log::CaptureSink>();
    sink_ = s.get();
    writer_ = std::make_unique<log::LineWriter>(std::move(s), 0);
  }
  void Bad(std::string_view reason, int n) {
    for (int i = 0; i < n; ++i)
      lines_.Println(writer_.get(), reason, "unable to decode line:", "x");
  }
  uint64_t Suppressed() {
    return stats::Default()
        .GetCounter("hv_aggregator_log_lines_suppressed_total", "", {{"listener", "test"}})
        .Value();
  }

  runtime::FakeClock clock_;
  log::CaptureSink* sink_;
  std::unique_ptr<log::LineWriter> writer_;
  // Declared after clock_, so the clock it holds a reference to is constructed first.
  ErrorLines lines_{"test", clock_};
};

TEST_F(ErrorLinesTest, TenLinesPerReasonAMinuteThenOneLineWithTheCount) {
  const uint64_t before = Suppressed();
  Bad("decode", 1000);
  Bad("read", 3);  // another reason has its own ten
  // The 1000 decode lines give 10 written and 990 held; the 3 read lines all go through, making
  // 13.
  EXPECT_EQ(sink_->Texts().size(), 13u);
  EXPECT_EQ(Suppressed() - before, 990u);
  clock_.Advance(59s);
  Bad("decode", 5);
  EXPECT_EQ(sink_->Texts().size(), 13u);
  // The minute is over: the next line first says how many were held back.
  clock_.Advance(1s);
  Bad("decode", 1);
  std::vector<std::string> texts = sink_->Texts();
  ASSERT_EQ(texts.size(), 15u);
  EXPECT_EQ(texts[13],
            "unable to decode line: 995 more lines like this in the last minute were not logged\n");
  EXPECT_EQ(texts[14], "unable to decode line: x\n");
}

TEST_F(ErrorLinesTest, PollWritesTheCountWhenTheFloodStops) {
  Bad("decode", 12);
  lines_.Poll(writer_.get());
  EXPECT_EQ(sink_->Texts().size(), 10u);
  // This ends the minute. The first Poll writes the count of the 2 held lines and brings holding_
  // to 0, so the second Poll returns at once.
  clock_.Advance(61s);
  lines_.Poll(writer_.get());
  lines_.Poll(writer_.get());  // once only
  EXPECT_THAT(sink_->Texts().back(),
              "unable to decode line: 2 more lines like this in the last minute were not logged\n");
  EXPECT_EQ(sink_->Texts().size(), 11u);
  // A new minute starts with ten lines again.
  Bad("decode", 10);
  EXPECT_EQ(sink_->Texts().size(), 21u);
}

TEST_F(ErrorLinesTest, NoLoggerNoLines) {
  const uint64_t before = Suppressed();
  // With a null logger, Println returns before finding a reason, so nothing is counted as
  // suppressed.
  for (int i = 0; i < 50; ++i) lines_.Println(nullptr, "decode", "p", "x");
  lines_.Poll(nullptr);
  EXPECT_EQ(Suppressed(), before);
}

}  // namespace
}  // namespace hv::ingest
