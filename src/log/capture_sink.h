#pragma once

// Test helper: a line writer sink that keeps every line, and a fixture-friendly way to make it
// the process's log destination with a fixed clock.

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "log/log.h"

namespace hv::log {

class CaptureSink : public Sink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  void WriteLine(LogLevel level, std::string_view line) override {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.push_back(Line{level, std::string(line)});
    cv_.notify_all();
  }

  std::vector<Line> Lines() const {
    std::lock_guard<std::mutex> lock(mu_);
    return lines_;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Line& l : Lines()) out.push_back(l.text);
    return out;
  }
  // Waits until at least n lines arrived or `limit` passed; true when they did.
  bool WaitForLines(size_t n, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, limit, [&] { return lines_.size() >= n; });
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.clear();
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Line> lines_;
};

// 2016/05/19 12:35:22 in UTC; tests run with TZ=UTC so the local time prints the same.
inline std::chrono::system_clock::time_point FixedLogTime() {
  return std::chrono::system_clock::from_time_t(1463661322);
}
inline constexpr std::string_view kFixedLogStamp = "2016/05/19 12:35:22 ";

// Makes a capturing line writer (date and time flags, fixed clock) the process's line writer
// and returns its sink, which stays alive with the writer.
inline CaptureSink* UseCaptureSink() {
  setenv("TZ", "UTC", 1);
  tzset();
  auto sink = std::make_unique<CaptureSink>();
  CaptureSink* raw = sink.get();
  UseLineWriter(
      std::make_unique<LineWriter>(std::move(sink), LineWriter::kStandardFlags, &FixedLogTime));
  return raw;
}

}  // namespace hv::log
