/*
 * Tests the process-wide logger end to end: level clamping, the tag, pid and spacing each call
 * family writes, source positions, panics and fatal exits, standalone line writers and their
 * prefix flags, and logging into a rotating file from several threads. Most tests use the LogTest
 * fixture, which resets the level to INFO and installs a capture sink before each test, so written
 * lines can be read back as texts or as (level, text) pairs. Expected lines are assembled from
 * Line, which adds the fixed stamp, and Pid, the tag that only appears at INFO or more verbose
 * levels.
 */
#include "log/log.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/capture_sink.h"

namespace hv::log {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The pid tag the tests expect after the level tag whenever the current level is INFO or more
// verbose; lines written while the level is WARN or quieter carry none, as the cases below show.
std::string Pid() { return "pid[" + std::to_string(getpid()) + "] "; }
// Prefixes the fixed stamp so each expectation is a whole captured line, not a substring.
std::string Line(std::string_view body) { return std::string(kFixedLogStamp) + std::string(body); }

class LogTest : public ::testing::Test {
 protected:
  // Sets INFO before installing the capture sink, so every test starts from the same filter with
  // an empty sink; sink_ is a borrowed pointer that the fixture never deletes.
  void SetUp() override {
    SetLevel(kInfo);
    sink_ = UseCaptureSink();
  }
  // Puts INFO back so a test that ends at another level does not change the filter of the next
  // one.
  void TearDown() override { SetLevel(kInfo); }

  CaptureSink* sink_ = nullptr;
};

// The table runs from kDisabled at 0 to kSource at 7, so the loop indexes names by level; -1 and
// 8, one step past either end, must raise a TaskFault.
TEST(LevelNameTest, NamesEveryLevelAndFaultsOutsideTheTable) {
  const std::vector<std::string_view> names = {"DISABLED", "FATAL",   "ERROR", "WARN",
                                               "INFO",     "VERBOSE", "DEBUG", "SOURCE"};
  for (LogLevel l = kDisabled; l <= kSource; ++l) EXPECT_EQ(LevelName(l), names[l]) << l;
  EXPECT_THROW(LevelName(-1), base::TaskFault);
  EXPECT_THROW(LevelName(8), base::TaskFault);
}

TEST_F(LogTest, SetLevelClampsAndTurnsSourceIntoDebugWithPositions) {
  struct Case {
    LogLevel in;
    LogLevel stored;
    bool source;
  };
  // Below 0 clamps to DISABLED; 7 and anything above store DEBUG with the source-position flag
  // set, so 42 reads back as kDebug plus kSourcePos. The last case returns to INFO and checks that
  // the flag is cleared again.
  const Case cases[] = {{-1, kDisabled, false}, {0, kDisabled, false}, {3, kWarn, false},
                        {5, kVerbose, false},   {7, kDebug, true},     {42, kDebug, true},
                        {4, kInfo, false}};
  for (const Case& c : cases) {
    SetLevel(c.in);
    EXPECT_EQ(CurrentLevel(), c.stored) << c.in;
    // The position flag lives on the process's line writer rather than in the stored level, which
    // is why it is read from CurrentLineWriter.
    EXPECT_EQ((CurrentLineWriter().flags() & LineWriter::kSourcePos) != 0, c.source) << c.in;
  }
}

// Each case runs one call at one level; `want` is the whole line without the date prefix, or
// empty when nothing may be written.
TEST_F(LogTest, LineFormsPerFamilyAndLevel) {
  const std::string pid = Pid();
  struct Case {
    const char* name;
    LogLevel level;
    std::function<void()> call;
    std::string want;
  };
  // The plain forms put a space only between two non-string operands (Warn(1, 2) gives "1 2",
  // Warn("a", 1) gives "a1"), while the ln forms space every operand. A Printf that already ends
  // in a newline gets no second one. A message is written when its level is at or below the
  // current level, so Write(kDisabled) still appears at DISABLED.
  const Case cases[] = {
      {"Println filtered at WARN", kWarn, [] { Println("x"); }, ""},
      {"Warnln at WARN has no pid", kWarn, [] { Warnln("x"); }, "[WARN] x\n"},
      {"Warnln joins with spaces", kInfo, [] { Warnln("a", 1); }, "[WARN] " + pid + "a 1\n"},
      {"Warn: no space next to text", kInfo, [] { Warn("a", 1); }, "[WARN] " + pid + "a1\n"},
      {"Warn: space between numbers", kInfo, [] { Warn(1, 2); }, "[WARN] " + pid + "1 2\n"},
      {"Warnf", kInfo, [] { Warnf("n=%d %v", 3, std::chrono::milliseconds(250)); },
       "[WARN] " + pid + "n=3 250ms\n"},
      {"Print", kInfo, [] { Print("dispatcher: ", 2, " queued"); },
       "[INFO] " + pid + "dispatcher: 2 queued\n"},
      {"Printf", kInfo, [] { Printf("x %d", 1); }, "[INFO] " + pid + "x 1\n"},
      {"Printf ending in a newline", kInfo, [] { Printf("x\n"); }, "[INFO] " + pid + "x\n"},
      {"Println", kInfo, [] { Println("a", "b", 1.5); }, "[INFO] " + pid + "a b 1.5\n"},
      {"Print at VERBOSE", kVerbose, [] { Print("p"); }, "[INFO] " + pid + "p\n"},
      {"Debug filtered at VERBOSE", kVerbose, [] { Debug("d"); }, ""},
      {"Debugf at DEBUG", kDebug, [] { Debugf("d%d", 1); }, "[DEBUG] " + pid + "d1\n"},
      {"Debugln at DEBUG", kDebug, [] { Debugln("d", 2); }, "[DEBUG] " + pid + "d 2\n"},
      {"Warn filtered at ERROR", kError, [] { Warn("w"); }, ""},
      {"Write 5 filtered at INFO", kInfo, [] { Write(kVerbose, "v"); }, ""},
      {"Write 5 at VERBOSE", kVerbose, [] { Write(kVerbose, "v"); }, "[VERBOSE] " + pid + "v\n"},
      {"Write 5 at DEBUG", kDebug, [] { Write(kVerbose, "v"); }, "[VERBOSE] " + pid + "v\n"},
      {"Write ERROR at ERROR", kError, [] { Write(kError, "e", 1); }, "[ERROR] e1\n"},
      {"Writef ERROR at FATAL", kFatal, [] { Writef(kError, "e%d", 1); }, ""},
      {"Writef FATAL at FATAL", kFatal, [] { Writef(kFatal, "f%s", "x"); }, "[FATAL] fx\n"},
      {"Writeln INFO", kInfo, [] { Writeln(kInfo, "a", 1); }, "[INFO] " + pid + "a 1\n"},
      {"nothing at DISABLED", kDisabled, [] { Warn("w"); }, ""},
      {"Write 0 at DISABLED", kDisabled, [] { Write(kDisabled, "z"); }, "[DISABLED] z\n"},
  };
  // Each case clears the shared sink so that it sees only the output of its own call.
  for (const Case& c : cases) {
    SetLevel(c.level);
    sink_->Clear();
    c.call();
    if (c.want.empty()) {
      EXPECT_THAT(sink_->Texts(), IsEmpty()) << c.name;
    } else {
      // ElementsAre with a single item also checks that exactly one line was written.
      EXPECT_THAT(sink_->Texts(), ElementsAre(Line(c.want))) << c.name;
    }
  }
}

// Everything is written at DEBUG, so the levels recorded must come from each message's own tag
// rather than from the current level.
TEST_F(LogTest, TheTagChoosesTheDestinationLevel) {
  SetLevel(kDebug);
  Debug("d");
  Print("p");
  Warn("w");
  Write(kError, "e");
  std::vector<LogLevel> levels;
  for (const auto& l : sink_->Lines()) levels.push_back(l.level);
  EXPECT_THAT(levels, ElementsAre(kDebug, kInfo, kWarn, kError));
}

TEST_F(LogTest, SourceLevelAddsTheCallersPosition) {
  SetLevel(kSource);
  Logger logger;
  CoreLogger& core = logger;
  // clang-format off
  const int line = __LINE__; Printf("a %d", 1); Print("b"); Warnln("c"); Write(kVerbose, "d"); core.Printf("e"); core.Println("f"); CurrentLineWriter().Print("g");
  // clang-format on
  const std::string pos = "log_test.cc:" + std::to_string(line) + ": ";
  const std::string pid = Pid();
  // The line writer's own Print gets the position but neither a tag nor a pid.
  EXPECT_THAT(
      sink_->Texts(),
      ElementsAre(Line(pos + "[INFO] " + pid + "a 1\n"), Line(pos + "[INFO] " + pid + "b\n"),
                  Line(pos + "[WARN] " + pid + "c\n"), Line(pos + "[VERBOSE] " + pid + "d\n"),
                  Line(pos + "[INFO] " + pid + "e\n"), Line(pos + "[INFO] " + pid + "f\n"),
                  Line(pos + "g\n")));

  sink_->Clear();
  // Returning to INFO must clear the position flag again.
  SetLevel(kInfo);
  Print("plain");
  EXPECT_THAT(sink_->Texts(), ElementsAre(Line("[INFO] " + pid + "plain\n")));
}

// Panic raises a TaskFault carrying the message at every level, including -1. It writes its FATAL
// line only at INFO and ERROR here, and not at FATAL, DISABLED or -1.
TEST_F(LogTest, PanicRaisesTheMessageWhetherOrNotWritten) {
  struct Case {
    LogLevel level;
    bool written;
  };
  for (const Case& c : {Case{kInfo, true}, Case{kError, true}, Case{kFatal, false},
                        Case{kDisabled, false}, Case{-1, false}}) {
    SetLevel(c.level);
    sink_->Clear();
    try {
      Panic("boom");
      // Reached only when Panic returns normally.
      ADD_FAILURE() << "no fault at " << c.level;
    } catch (const base::TaskFault& f) {
      EXPECT_STREQ(f.what(), "boom");
    }
    // The pid follows the current level rather than FATAL, so at ERROR the line has none.
    const std::string want = c.level >= kInfo ? "[FATAL] " + Pid() + "boom\n" : "[FATAL] boom\n";
    if (c.written) {
      EXPECT_THAT(sink_->Texts(), ElementsAre(Line(want))) << c.level;
    } else {
      EXPECT_THAT(sink_->Texts(), IsEmpty()) << c.level;
    }
  }
}

// Panicf supports %q quoting. Panicln's fault text keeps its trailing newline, while its written
// line still ends in exactly one.
TEST_F(LogTest, PanicFormsCarryTheirFormattedText) {
  SetLevel(kError);
  // Returns the fault text, or "no fault", so a call that does not throw fails the EXPECT_EQ
  // instead of passing silently.
  auto fault_of = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const base::TaskFault& fault) {
      return fault.what();
    }
    return "no fault";
  };
  EXPECT_EQ(fault_of([] { Panicf("bad %q", "x"); }), "bad \"x\"");
  EXPECT_EQ(fault_of([] { Panicln("a", 1); }), "a 1\n");
  EXPECT_EQ(fault_of([] { Logger().Panic("l", 2); }), "l2");
  EXPECT_THAT(sink_->Texts(), ElementsAre(Line("[FATAL] bad \"x\"\n"), Line("[FATAL] a 1\n"),
                                          Line("[FATAL] l2\n")));
}

// A default Logger has no level of its own: SetLevel alone decides whether its Print calls appear.
TEST_F(LogTest, LoggerForwardsToTheModuleLevel) {
  Logger logger;
  CoreLogger& core = logger;
  SetLevel(kWarn);
  core.Print("hidden");
  core.Println("hidden");
  EXPECT_THAT(sink_->Texts(), IsEmpty());
  SetLevel(kInfo);
  core.Printf("%d-%d", 1, 2);
  // Two numbers get a space between them, as with the free Print.
  core.Print(1, 2);
  EXPECT_THAT(sink_->Texts(),
              ElementsAre(Line("[INFO] " + Pid() + "1-2\n"), Line("[INFO] " + Pid() + "1 2\n")));
}

// A LineWriter built here writes every call even with the process level at DISABLED, with no tag
// or pid, into its own sink. The empty Printf still yields a bare newline, and Panicf writes its
// line before raising.
TEST_F(LogTest, LineWriterWritesEveryMessageWithoutTagOrFilter) {
  SetLevel(kDisabled);
  auto sink = std::make_unique<CaptureSink>();
  CaptureSink* lines = sink.get();
  LineWriter writer(std::move(sink), LineWriter::kStandardFlags, &FixedLogTime);
  CoreLogger& core = writer;
  core.Println("udp:", 8032);
  core.Printf("%s", "");
  try {
    core.Panicf("broken %d", 7);
    ADD_FAILURE() << "no fault";
  } catch (const base::TaskFault& f) {
    EXPECT_STREQ(f.what(), "broken 7");
  }
  EXPECT_THAT(lines->Texts(), ElementsAre(Line("udp: 8032\n"), Line("\n"), Line("broken 7\n")));
  EXPECT_THAT(sink_->Texts(), IsEmpty());  // not the process's writer
}

TEST(LineWriterTest, FlagsChooseThePrefix) {
  // TZ is set to UTC so the fixed time renders the same wherever the test runs; the flag bits
  // select the date and time parts independently.
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    int flags;
    std::string want;
  };
  const Case cases[] = {{0, "m\n"},
                        {LineWriter::kDate, "2016/05/19 m\n"},
                        {LineWriter::kTime, "12:35:22 m\n"},
                        {LineWriter::kStandardFlags, "2016/05/19 12:35:22 m\n"}};
  for (const Case& c : cases) {
    auto sink = std::make_unique<CaptureSink>();
    CaptureSink* lines = sink.get();
    LineWriter writer(std::move(sink), c.flags, &FixedLogTime);
    writer.Print("m");
    EXPECT_THAT(lines->Texts(), ElementsAre(c.want)) << c.flags;
  }
}

using LogDeathTest = LogTest;

TEST_F(LogDeathTest, FatalEndsWithStatusOneEvenWhenDisabled) {
  // The threadsafe style re-executes the test binary for each EXPECT_EXIT. The writer is pointed
  // at stderr because that is the stream the death-test regex is matched against.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  UseLineWriter(std::make_unique<LineWriter>(STDERR_FILENO));
  EXPECT_EXIT(Fatal("going ", "down"), ::testing::ExitedWithCode(1),
              "\\[FATAL\\] pid\\[[0-9]+\\] going down");
  EXPECT_EXIT(Fatalf("code %d", 3), ::testing::ExitedWithCode(1),
              "\\[FATAL\\] pid\\[[0-9]+\\] code 3");
  EXPECT_EXIT(Logger().Fatalln("via", "logger"), ::testing::ExitedWithCode(1), "via logger");
  EXPECT_EXIT(CurrentLineWriter().Fatal("plain"), ::testing::ExitedWithCode(1), "[0-9:/ ]+ plain");
  SetLevel(kWarn);
  EXPECT_EXIT(Fatal("quiet"), ::testing::ExitedWithCode(1), "\\[FATAL\\] quiet");
  // Fatal still exits with status 1 at -1, but its message must not be written.
  SetLevel(-1);
  EXPECT_EXIT(Fatal("unseen"), ::testing::ExitedWithCode(1), ::testing::Not(HasSubstr("unseen")));
}

// Concurrent tasks logging into a rotating file: every line arrives whole, once, in the file or
// one of its backups.
TEST_F(LogTest, ConcurrentWritersNeverInterleaveOrLoseLines) {
  // mkdtemp replaces the X's in place, giving a fresh directory for this run.
  char dir[] = "/tmp/hv-log-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/out.log";
  // max_backups 0 keeps every backup, so no line is deleted. Each line is about 1020 bytes, so 800
  // lines into 20000-byte files must rotate many times.
  ASSERT_FALSE(UseLogfile(path, {.max_size = 20000, .max_backups = 0}));
  // Flags 0 drop the date, so each line in the file starts with the tag.
  CurrentLineWriter().SetFlags(0);
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread writes its own letter and its own length, so a line mixing two threads' text
      // fails the equality check below.
      const std::string body(1000 + t, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) Printf("%d %s", t, body);
    });
  }
  for (auto& th : threads) th.join();

  int count[kThreads] = {};
  int files = 0;
  const std::string pid = Pid();
  // Counts lines across the live file and all its backups together.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    ++files;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      ASSERT_EQ(line.rfind("[INFO] " + pid, 0), 0u) << line.substr(0, 40);
      // 7 is the length of "[INFO] ".
      std::string rest = line.substr(7 + pid.size());
      int t = rest[0] - '0';
      ASSERT_TRUE(t >= 0 && t < kThreads) << rest.substr(0, 40);
      EXPECT_EQ(rest, std::to_string(t) + " " + std::string(1000 + t, static_cast<char>('a' + t)));
      ++count[t];
    }
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(count[t], kLines);
  EXPECT_GT(files, 1);  // it did rotate
  std::filesystem::remove_all(dir);
}

// A failed UseLogfile returns the open error and leaves the current writer in place. A successful
// one switches writers but keeps the flags set before it, so the source position set by kSource
// still appears in the file.
TEST_F(LogTest, UseLogfileKeepsFlagsAndReportsFailureWithoutSwitching) {
  char dir[] = "/tmp/hv-log-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string missing = std::string(dir) + "/no/such/dir/hv-aggregator.log";
  LineWriter* before = &CurrentLineWriter();
  base::Error err = UseLogfile(missing, {});
  EXPECT_EQ(err.message(), "open " + missing + ": no such file or directory");
  EXPECT_EQ(&CurrentLineWriter(), before);

  SetLevel(kSource);
  const std::string path = std::string(dir) + "/hv-aggregator.log";
  ASSERT_FALSE(UseLogfile(path, {.max_size = 1000, .max_backups = 2}));
  EXPECT_NE(&CurrentLineWriter(), before);
  // clang-format off
  const int line = __LINE__; Print("to file");
  // clang-format on
  SetLevel(kInfo);
  Print("second");

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The file gets real clock stamps, so they are matched by shape only.
  const std::string stamp = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";
  EXPECT_THAT(lines,
              ElementsAre(::testing::MatchesRegex(stamp + "log_test\\.cc:" + std::to_string(line) +
                                                  ": \\[INFO\\] pid\\[[0-9]+\\] to file"),
                          ::testing::MatchesRegex(stamp + "\\[INFO\\] pid\\[[0-9]+\\] second")));
  unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace hv::log
