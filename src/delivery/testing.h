#pragma once

// Test helpers of the delivery tests: log lines without their time stamp and process
// identifier, and waiting with a deadline.

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "delivery/spool.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "stats/stats.h"
#include "support/temp_dir.h"

namespace hv::delivery::testing {

// The captured lines as "[LEVEL] message", without the date, time, pid part and newline.
inline std::vector<std::string> Messages(const log::CaptureSink& sink) {
  const std::string pid = "pid[" + std::to_string(::getpid()) + "] ";
  std::vector<std::string> out;
  for (std::string line : sink.Texts()) {
    if (line.rfind(log::kFixedLogStamp, 0) == 0) line.erase(0, log::kFixedLogStamp.size());
    if (size_t at = line.find(pid); at != std::string::npos) line.erase(at, pid.size());
    while (!line.empty() && line.back() == '\n') line.pop_back();
    out.push_back(std::move(line));
  }
  return out;
}

// Polls `done` until it holds or `limit` passes; false on time-out.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// An open spool in a temporary directory counting into its own registry. Its age bound is a
// century: the tests' minutes are in 1970.
struct TestSpool {
  explicit TestSpool(std::string_view prefix) : dir(prefix) {
    SpoolOptions o;
    o.dir = dir.Path("spool");
    o.stats = &registry;
    o.max_age = std::chrono::hours(24 * 365 * 100);
    spool = std::make_unique<Spool>(o);
    if (spool->Open()) spool.reset();
  }
  test_support::TempDir dir;
  stats::Registry registry;
  std::unique_ptr<Spool> spool;  // null when it could not be opened
};

}  // namespace hv::delivery::testing
