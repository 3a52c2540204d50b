#pragma once

// The rotating log file: appends to one file and, before a write that would take the file past
// its maximum size, renames it to a time-stamped backup ("<file>.20160519.1235", then
// ".20160519.1235.1", ... within the same minute) and starts a new one. At most MaxBackups
// backups are kept, the oldest deleted first. A file removed or renamed from outside is
// recreated at the next write.
//
// Not thread-safe: the line writer calls it under its own lock, one write at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace hv::log::logfile {

struct Options {
  int64_t max_size = 0;     // bytes; 0 or less: no rotation
  int64_t max_backups = 0;  // 0 or less: every backup is kept
};

// The file-system operations used on backups, and the clock of their time stamps; tests
// replace them to inject failures and time.
struct Hooks {
  // The paths matching a shell wildcard pattern (no match is an empty list, not an error).
  std::function<base::Result<std::vector<std::string>>(const std::string& pattern)> glob;
  std::function<base::Error(const std::string& path)> remove;
  std::function<base::Error(const std::string& from, const std::string& to)> rename;
  std::function<std::chrono::system_clock::time_point()> now;

  // The real file system and clock.
  static Hooks Default();
};

// One known backup: its time stamp ("20160519.1235") and number (0 when it has none).
struct BackupInfo {
  std::string ts;
  int64_t index = 0;
  std::string path;  // the listed path ("" for a backup not yet made)
};

// True when `suffix` (the part after "<file>.") names a backup: 8 digits, a dot, 4 digits,
// and optionally a dot and a decimal number.
bool IsBackupSuffix(std::string_view suffix);

// The backup time stamp of `t`: its UTC year, month, day, a dot, hour and minute.
std::string BackupStamp(std::chrono::system_clock::time_point t);

class Writer {
 public:
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Makes a writer and opens (creates, 0640) the file at once; fails when it cannot be opened.
  static base::Result<std::unique_ptr<Writer>> New(std::string file_name, Options options,
                                                   Hooks hooks = Hooks::Default());

  // Appends `data` with one write, rotating first when the file would grow past max_size.
  // Returns the count written; on a failure to open the file nothing is written.
  base::Result<size_t> Write(std::string_view data);

  // Forgets and closes the current file (the next Write opens it again).
  base::Error Close();

  const std::string& file_name() const { return file_name_; }

  // The backups on disk, newest first. An unreadable listing is no backups.
  std::vector<BackupInfo> Backups() const;
  // "<file>.<ts>", and ".<index>" when index is 1 or more.
  std::string BackupName(std::string_view ts, int64_t index) const;

 private:
  Writer(std::string file_name, Options options, Hooks hooks);

  base::Error CheckFile(size_t n);
  void Rotate(std::chrono::system_clock::time_point now);
  void CloseFile();

  const std::string file_name_;
  const Options opts_;
  const Hooks hooks_;
  int fd_ = -1;
  std::optional<BackupInfo> last_backup_;  // the newest backup made or found; learned once
};

}  // namespace hv::log::logfile
