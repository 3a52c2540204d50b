/*
 * Tests the stream relay: RelayStream reads a ByteSource to its end, writes each line as a log
 * entry at the given level after the given prefix, and reports read errors, while WriteStream does
 * the same for a descriptor on its own task. ScriptedSource scripts the reads, and the fixture
 * routes output into a CaptureSink. The expected bodies show one source error being reported
 * repeatedly as a scanner error, then once as "too many errors", after which the relay stops.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "log/capture_sink.h"
#include "log/log.h"

namespace hv::log {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Hands out a script of chunks and read errors, then the end of the stream. Reading past an
// error is a fault of the relay: the stream is dead after its first error.
class ScriptedSource : public ByteSource {
 public:
  using Step = std::variant<std::string, base::Error>;
  explicit ScriptedSource(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

  // Hands out at most buf.size() bytes of the front chunk per call, so a long chunk takes several
  // reads. An error step is returned once and popped, and an empty script returns 0 as the end of
  // the stream.
  base::Result<size_t> Read(std::span<char> buf) override {
    ++reads_;
    if (failed_) ADD_FAILURE() << "read after a read error";
    if (steps_.empty()) return size_t{0};
    if (auto* err = std::get_if<base::Error>(&steps_.front())) {
      failed_ = true;
      base::Error e = *err;
      steps_.pop_front();
      return e;
    }
    std::string& chunk = std::get<std::string>(steps_.front());
    size_t n = std::min(buf.size(), chunk.size());
    chunk.copy(buf.data(), n);
    chunk.erase(0, n);
    if (chunk.empty()) steps_.pop_front();
    return n;
  }

  int reads() const { return reads_; }

 private:
  std::deque<Step> steps_;
  bool failed_ = false;
  int reads_ = 0;
};

class StreamTest : public ::testing::Test {
 protected:
  // SetLevel state outlives a test, so every test starts and ends at kInfo.
  void SetUp() override {
    SetLevel(kInfo);
    sink_ = UseCaptureSink();
  }
  void TearDown() override { SetLevel(kInfo); }

  // The written lines without the date prefix and the final newline.
  std::vector<std::string> Bodies() const {
    std::vector<std::string> out;
    for (std::string t : sink_->Texts()) {
      t.erase(0, kFixedLogStamp.size());
      if (!t.empty() && t.back() == '\n') t.pop_back();
      out.push_back(t);
    }
    return out;
  }

  CaptureSink* sink_ = nullptr;
};

std::vector<std::string> Repeat(const std::string& s, int n) { return std::vector(n, s); }

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(StreamTest, RelaysLinesAndCountsErrorsUntilTheStreamGivesUp) {
  const std::string pid = "pid[" + std::to_string(getpid()) + "] ";
  const std::string w = "[WARN] " + pid + "(stderr)  ";
  const std::string scan_err = "[ERROR] " + pid + "error in log stream scanner: ";
  const std::string too_many = "[ERROR] " + pid + "too many errors reading stream: ";
  // The cases put the limit at 65536 bytes including the newline. 65535 bytes plus "\n" passes,
  // while "yz\n" after them or "\r\n" after them gives "line too long", and the first 65536 bytes
  // still come out, with the CR dropped.
  const std::string big(65535, 'x');
  struct Case {
    const char* name;
    std::vector<ScriptedSource::Step> steps;
    std::vector<std::string> want;
  };
  // Five reports precede "too many errors", and the count restarts when a line is written between
  // them. In the partial-line case "boom" is reported, "part" is written and resets the count, and
  // five more reports follow, six in all.
  const Case cases[] = {
      {"empty stream", {}, {}},
      {"lines, CR before LF dropped, last line without newline counts",
       {std::string("a\nb\r\nc")},
       {w + "a", w + "b", w + "c"}},
      {"lines split over reads",
       {std::string("ab"), std::string("c\nd"), std::string("\n")},
       {w + "abc", w + "d"}},
      {"empty lines and a lone CR", {std::string("\n\r\nx\ry\n")}, {w, w, w + "x\ry"}},
      {"CR at the end of the stream dropped", {std::string("z\r")}, {w + "z"}},
      {"a line of 65535 bytes and its newline fits", {big + "\n"}, {w + big}},
      {"read error without pending data",
       {std::string("ok\n"), base::Error("boom")},
       Concat({{w + "ok"}, Repeat(scan_err + "boom", 5), {too_many + "boom"}})},
      {"read error with a partial line: reported, then the data, then five more",
       {std::string("ok\npart"), base::Error("boom")},
       Concat({{w + "ok", scan_err + "boom", w + "part"},
               Repeat(scan_err + "boom", 5),
               {too_many + "boom"}})},
      {"a line of 65536 bytes is too long; its first 65536 bytes are the last line",
       {big + "yz\nnever\n"},
       Concat({{scan_err + "line too long", w + big + "y"},
               Repeat(scan_err + "line too long", 5),
               {too_many + "line too long"}})},
      {"65535 bytes, CR and LF do not fit",
       {big + "\r\n"},
       Concat({{scan_err + "line too long", w + big},
               Repeat(scan_err + "line too long", 5),
               {too_many + "line too long"}})},
  };
  for (const Case& c : cases) {
    sink_->Clear();
    ScriptedSource source(c.steps);
    RelayStream(kWarn, source, "(stderr)");
    EXPECT_THAT(Bodies(), ElementsAreArray(c.want)) << c.name;
  }
}

// At kWarn the kInfo lines are not written, yet six "gone" reports appear, as in the partial-line
// case, so the dropped "partial" still resets the count. At kWarn the expected bodies also lack
// the pid[...] part.
TEST_F(StreamTest, LinesBelowTheLevelAreDroppedButStillResetTheErrorCount) {
  SetLevel(kWarn);
  ScriptedSource source({std::string("hidden\npartial"), base::Error("gone")});
  RelayStream(kInfo, source, "");
  EXPECT_THAT(Bodies(),
              ElementsAreArray(Concat({Repeat("[ERROR] error in log stream scanner: gone", 6),
                                       {"[ERROR] too many errors reading stream: gone"}})));
}

TEST_F(StreamTest, NoPrefixRelaysTheBareLine) {
  ScriptedSource source({std::string("out\n")});
  RelayStream(kInfo, source, "");
  EXPECT_THAT(Bodies(), ElementsAreArray({"[INFO] pid[" + std::to_string(getpid()) + "] out"}));
}

// The data is written only after WriteStream returns, so the test waits up to 10 s for both lines.
// Closing the write end gives the relay its end of stream.
TEST_F(StreamTest, WriteStreamRelaysAPipeOnItsOwnTask) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  WriteStream(kWarn, fds[0], "(stdout)");
  const std::string text = "one\ntwo\n";
  ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fds[1]);
  ASSERT_TRUE(sink_->WaitForLines(2, std::chrono::seconds(10)));
  const std::string w = "[WARN] pid[" + std::to_string(getpid()) + "] (stdout)  ";
  EXPECT_THAT(Bodies(), ElementsAreArray({w + "one", w + "two"}));
}

TEST_F(StreamTest, AnUnreadableDescriptorEndsTheRelayWithTheSystemError) {
  SetLevel(kWarn);
  // Reading a descriptor opened on "/" fails with EISDIR on the first read, so no line precedes
  // the five reports.
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto source = FdSource(fd);
  RelayStream(kWarn, *source, "(stderr)");
  EXPECT_THAT(Bodies(), ElementsAreArray(Concat(
                            {Repeat("[ERROR] error in log stream scanner: read: is a directory", 5),
                             {"[ERROR] too many errors reading stream: read: is a directory"}})));
}

// At kDisabled even the scanner errors and the final "too many errors" entry are suppressed.
TEST_F(StreamTest, NothingIsWrittenWhenDisabled) {
  SetLevel(kDisabled);
  ScriptedSource source({std::string("x\n"), base::Error("e")});
  RelayStream(kWarn, source, "p");
  EXPECT_THAT(sink_->Texts(), IsEmpty());
}

}  // namespace
}  // namespace hv::log
