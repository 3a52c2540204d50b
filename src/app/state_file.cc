#include "app/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <istream>
#include <ostream>

#include "base/errno_text.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "stats/stats.h"
#include "telemetry/ts.h"

namespace hv::app {

namespace {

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
  auto aggregator = std::make_unique<accum::Aggregator>(clock);
  const auto started = std::chrono::steady_clock::now();
  const double size = FileSize(path);
  bool restored = false;
  // Never through a link, and never blocking on a pipe planted at the path.
  base::Result<int> opened = base::OpenNoFollow(path, O_RDONLY);
  if (!opened.ok()) {
    if (opened.error().message() == base::PathError("open", path, ENOENT).message()) {
      log::Debugln("state file", path, "not found");
    } else {
      log::Warnln("error reading state file:", opened.error());
    }
  } else {
    const int fd = opened.value();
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
  ::unlink(path.c_str());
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
