#include "app/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <istream>
#include <ostream>
#include <string_view>

#include "base/errno_text.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "stats/stats.h"
#include "telemetry/ts.h"

namespace hv::app {

namespace {

// The largest decompressed state loaded. A real state is a few hundred bytes per series (its
// name, its counter or derivative reading and at most a minute of points): a million series
// come to some 400 MB. Twice that leaves room for long names; anything larger is damage or a
// trap, and a limit of this size keeps it from taking the host's memory.
constexpr size_t kMaxStateBytes = size_t{800} << 20;

// Why the open state file is not ours to load, or empty when it is: it must belong to this
// process's user (or root) and be writable by nobody else.
std::string NotOurs(const std::string& path, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return base::PathError("stat", path, errno).message();
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return base::Sprintf("%s is owned by uid %d, not by this agent's user; left in place", path,
                         st.st_uid);
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return path + " is writable by group or others; left in place";
  }
  return "";
}

// The duration and the size of the last load or save of the state file.
void CountStateFile(const char* op, std::chrono::steady_clock::time_point started, double bytes) {
  stats::Registry& r = stats::Default();
  r.GetGauge(base::Sprintf("hv_aggregator_state_%s_duration_seconds", op),
             base::Sprintf("Duration of the last state file %s.", op))
      .Set(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  r.GetGauge(base::Sprintf("hv_aggregator_state_%s_bytes", op),
             base::Sprintf("Size of the state file at its last %s.", op))
      .Set(bytes);
}

double FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
}

}  // namespace

std::unique_ptr<accum::Aggregator> RestoreState(const std::string& path, runtime::Clock& clock,
                                                log::CoreLogger* logger) {
  for (const std::string& stale : base::RemoveStaleTemporaries(path)) {
    log::Println("removed", stale, "left by an interrupted save");
  }
  auto aggregator = std::make_unique<accum::Aggregator>(clock);
  aggregator->SetMaxStateBytes(kMaxStateBytes);
  const auto started = std::chrono::steady_clock::now();
  double size = 0;
  bool restored = false;
  // Never through a link, and never blocking on a pipe planted at the path.
  base::Result<int> opened = base::OpenNoFollow(path, O_RDONLY);
  if (!opened.ok()) {
    if (opened.error().message() == base::PathError("open", path, ENOENT).message()) {
      log::Debugln("state file", path, "not found");
    } else {
      log::Warnln("error reading state file:", opened.error());
      // A link or a pipe in its place is removed (the link's target is not touched); a
      // regular file that cannot be opened is not ours to remove.
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
      }
    }
  } else if (const std::string why = NotOurs(path, opened.value()); !why.empty()) {
    log::Warnln("error reading state file:", why);
    ::close(opened.value());
  } else {
    const int fd = opened.value();
    struct stat st {};
    if (::fstat(fd, &st) == 0) size = static_cast<double>(st.st_size);
    // Consumed before it is decoded: a load that ends the process (out of memory, a kill) does
    // not meet the same file at the next start.
    ::unlink(path.c_str());
    try {
      base::FdReadBuf buf(fd, size_t{1} << 20);
      std::istream in(&buf);
      base::Error err = aggregator->Load(in);
      if (!err && buf.error() != 0) err = base::PathError("read", path, buf.error());
      if (err) {
        log::Warnln("error loading state:", err);
      } else {
        log::Println("loaded state");
        restored = true;
      }
    } catch (const std::exception& e) {
      log::Warnln("PANIC loading state file:", e.what());
      restored = false;
    }
    if (::close(fd) != 0) {
      log::Warnln("error closing state file:", base::PathError("close", path, errno));
    }
  }
  CountStateFile("load", started, restored ? size : 0);

  if (!restored) aggregator = std::make_unique<accum::Aggregator>(clock);
  aggregator->Interval = telemetry::Ts(60);
  aggregator->SetLogger(logger);
  return aggregator;
}

void SaveState(const accum::Aggregator& aggregator, const std::string& path) {
  if (base::Error err = base::MakeDirs(base::DirName(path), 0700)) {
    log::Warnln("os.Create() error saving state:", err);
    return;
  }
  // A new file beside the final one, renamed over it once complete and synced.
  bool saved = false;
  const auto started = std::chrono::steady_clock::now();
  base::Error err = base::AtomicReplaceWith(path, 0600, [&](std::ostream& out) {
    base::Error save_err = aggregator.Save(out);
    saved = !save_err;
    return save_err;
  });
  CountStateFile("save", started, err ? 0 : FileSize(path));
  if (!err) {
    log::Println("accumulate: saved state");
    return;
  }
  // Name the step that failed: creating the file, writing the state, or finishing the file.
  const std::string_view text = err.message();
  if (!saved && text.starts_with("open ")) {
    log::Warnln("os.Create() error saving state:", err);
  } else if (!saved || text.starts_with("write ")) {
    log::Warnln("aggr.Save() error saving state:", err);
  } else {
    log::Warnln("file.Close() error saving state:", err);
  }
}

}  // namespace hv::app
