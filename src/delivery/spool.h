#pragma once

// The spool: batches that would otherwise be dropped, kept as files in a directory of their
// own until an upload takes them. A file holds one batch exactly as it is uploaded (the gzip of
// its JSON array) and is named "<minute, 10 digits>-<time written in ms, 13 digits>-<4 random
// hex digits>.json.gz", so the name order is the minute order (and, within a minute, the order
// of writing). Files are written whole (a new file renamed into place),
// 0600 in a 0700 directory.
//
// The spool is bounded by a total size and an age: past either, the oldest files are removed,
// each with a WARN line. Files found at start are untrusted: one that is not a regular file
// of this user, is writable by others, is too large or does not hold a batch is renamed to
// "<name>.bad" with a WARN line and never read again.
//
// Shared by the dispatcher (writes) and the sender (resends and removes); it guards itself.
// A file handed out by Next, or written with `hold`, is not handed out again until Release.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/error.h"
#include "delivery/batch.h"
#include "runtime/clock.h"
#include "stats/stats.h"

namespace hv::delivery {

inline constexpr uint64_t kDefaultSpoolMaxBytes = 256u << 20;
inline constexpr std::chrono::seconds kSpoolMaxAge = std::chrono::hours(24);
// The spooled batches the sender re-sends after one successful upload.
inline constexpr int kSpoolResendPerTick = 3;

struct SpoolOptions {
  std::string dir;  // the spool directory; must not be empty
  uint64_t max_bytes = kDefaultSpoolMaxBytes;
  std::chrono::seconds max_age = kSpoolMaxAge;
  runtime::Clock* clock = &runtime::SystemClock();
  stats::Registry* stats = &stats::Default();
};

class Spool {
 public:
  explicit Spool(SpoolOptions options);
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Makes the directory (0700) when missing and takes stock of the files in it, moving bad
  // ones aside; then applies the bounds. An error means the spool cannot be used.
  base::Error Open();

  // Writes a batch to a new file and returns its path; then applies the bounds (which may
  // remove the oldest files). `hold`: written ahead of an upload; the file is not handed out by
  // Next, and counts as spooled only once Release says the upload failed.
  base::Result<std::string> Write(const Batch& batch, bool hold = false);

  // The oldest file not held, read back as a batch (its SpoolFile set) and held; nullopt when
  // there is none. A file that cannot be read back is moved aside on the way.
  std::optional<Batch> Next();
  // The upload of a spooled batch succeeded: its file is removed.
  void Remove(const std::string& path);
  // The upload failed: the file stays and may be handed out again.
  void Release(const std::string& path);

  size_t Files() const;
  uint64_t Bytes() const;
  // Unix seconds at which a file last expired unsent (past max_bytes or max_age); 0: never.
  double LastExpired() const { return last_expired_.load(std::memory_order_relaxed); }
  const std::string& Dir() const { return options_.dir; }

 private:
  struct File {
    uint64_t size = 0;
    uint32_t minute = 0;
  };
  // REQUIRES: mu_ held.
  void Expire();
  void MoveAside(const std::string& name, const std::string& why);
  void Forget(const std::string& name);
  std::string PathOf(const std::string& name) const { return options_.dir + "/" + name; }

  SpoolOptions options_;
  stats::Counter& spooled_;
  stats::Counter& resent_;
  stats::Counter& expired_;
  stats::Counter& rejected_;
  stats::Gauge& bytes_gauge_;

  mutable std::mutex mu_;
  std::map<std::string, File> files_;  // by name: oldest first
  std::set<std::string> held_;         // handed out or written ahead: not handed out
  std::set<std::string> ahead_;        // written ahead of an upload (hold), not yet counted
  uint64_t bytes_ = 0;
  std::atomic<double> last_expired_{0};
};

// Keeps a batch that has series in the spool, logging the outcome under `who` ("<who>: sample
// spooled (<path>)" or "<who>: sample not spooled: <error>"); the file's path, or nullopt.
std::optional<std::string> KeepInSpool(Spool& spool, const Batch& batch, std::string_view who);

// The file name's minute, or 0 when `name` is not a spool file name.
uint32_t SpoolFileMinute(const std::string& name);

}  // namespace hv::delivery
