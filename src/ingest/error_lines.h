#pragma once

// ErrorLines: the error lines of one listener, throttled. A sender of garbage would otherwise
// make the agent spend its CPU on logging and rotate the real log away within seconds.
//
// Per reason (a short fixed word such as "decode" or "read"), at most kLinesPerMinute lines are
// written in a minute; the rest are counted, and the first line after the minute (or a Poll
// after it) writes one line with that count. Every line is made safe for a log: control bytes,
// DEL and bytes that are not UTF-8 are escaped, and it is cut at kMaxLineBytes.
//
//   ErrorLines lines("text");
//   lines.Println(logger, "decode", "unable to decode line:", err);
//
// Not safe for concurrent use: each receive loop keeps its own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "log/log.h"
#include "runtime/clock.h"
#include "stats/stats.h"

namespace hv::ingest {

// `text` with control bytes, DEL and invalid UTF-8 escaped (\n, \t, \xNN, ...), cut at
// `max_bytes` of the result with "..." appended when anything was cut.
std::string LogSafe(std::string_view text, size_t max_bytes);

class ErrorLines {
 public:
  static constexpr int kLinesPerMinute = 10;
  static constexpr std::chrono::seconds kPeriod{60};
  static constexpr size_t kMaxLineBytes = 300;

  // `listener` is the fixed word of the counter's label (text, binary, unix, statsd). `clock`
  // must outlive this.
  explicit ErrorLines(std::string_view listener, runtime::Clock& clock = runtime::SystemClock());

  // Writes `prefix` and `err`'s text as one Println line, unless this minute's lines for
  // `reason` are spent. Nothing when `logger` is null.
  void Println(log::CoreLogger* logger, std::string_view reason, std::string_view prefix,
               const base::Error& err);
  void Println(log::CoreLogger* logger, std::string_view reason, std::string_view prefix,
               std::string_view text);
  // Writes the count line of every reason whose minute is over and that held lines back.
  void Poll(log::CoreLogger* logger);

 private:
  struct Reason {
    std::string name;
    std::string prefix;  // of the last line held back
    runtime::Clock::TimePoint start;
    int lines = 0;
    uint64_t held = 0;
  };
  // Ends the minute of `r` when it is over: writes its count line and starts a new one.
  void Roll(log::CoreLogger* logger, Reason& r, runtime::Clock::TimePoint now);

  runtime::Clock& clock_;
  stats::Counter& suppressed_;
  std::vector<Reason> reasons_;
  uint64_t holding_ = 0;  // reasons with lines held back: Poll does nothing while 0
};

}  // namespace hv::ingest
