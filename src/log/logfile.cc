/*
 * Implements a log file that appends to one path and, when a write would push it past a size
 * limit, renames it to a minute-stamped backup and starts again. Every write goes first through
 * CheckFile, which compares the open descriptor with what the name now leads to, closes it when
 * the file was removed or replaced, rotates on overflow, and reopens the name without following a
 * link. Rotation prunes old backups found by Backups, picks the next free name from last_backup_,
 * which is read from disk once and then advanced in memory, and renames through the hooks so that
 * tests can replace the file system and clock.
 */
#include "log/logfile.h"

#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "base/errno_text.h"
#include "base/files.h"

namespace hv::log::logfile {

namespace {

// `text` with the shell wildcard characters escaped, so a path holding them matches itself.
std::string EscapeGlob(std::string_view text) {
  // A backslash is escaped too because it is glob's own escape character; for example "a[1]"
  // becomes "a\[1\]".
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// True for an empty view, so callers check the length first.
bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Hooks Hooks::Default() {
  Hooks h;
  h.glob = [](const std::string& pattern) -> base::Result<std::vector<std::string>> {
    glob_t g{};
    // Flags 0 leave glob's default sorted output.
    int rc = ::glob(pattern.c_str(), 0, nullptr, &g);
    std::vector<std::string> paths;
    // gl_pathv is read only on success; globfree runs in every case, and GLOB_NOMATCH falls
    // through as an empty list.
    if (rc == 0) paths.assign(g.gl_pathv, g.gl_pathv + g.gl_pathc);
    ::globfree(&g);
    if (rc != 0 && rc != GLOB_NOMATCH) return base::Error("glob " + pattern + ": failed");
    return paths;
  };
  h.remove = [](const std::string& path) -> base::Error {
    if (::unlink(path.c_str()) != 0) return base::PathError("remove", path, errno);
    return base::Error();
  };
  h.rename = [](const std::string& from, const std::string& to) -> base::Error {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      return base::PathPairError("rename", from, to, errno);
    }
    return base::Error();
  };
  h.now = [] { return std::chrono::system_clock::now(); };
  return h;
}

// The stamp is 13 characters with its dot at 8. Anything longer needs a dot at 13 and at least one
// digit after it: "20160519.1235.1" passes, while "20160519.1235." fails the size > 14 test.
bool IsBackupSuffix(std::string_view s) {
  if (s.size() < 13 || s[8] != '.') return false;
  if (!AllDigits(s.substr(0, 8)) || !AllDigits(s.substr(9, 4))) return false;
  if (s.size() == 13) return true;
  return s[13] == '.' && s.size() > 14 && AllDigits(s.substr(14));
}

std::string BackupStamp(std::chrono::system_clock::time_point t) {
  // gmtime_r gives UTC whatever TZ says; tm_year counts from 1900 and tm_mon from 0, so time 0
  // yields "19700101.0000".
  time_t secs = std::chrono::system_clock::to_time_t(t);
  tm utc{};
  gmtime_r(&secs, &utc);
  char buf[32];
  snprintf(buf, sizeof buf, "%04d%02d%02d.%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
           utc.tm_mday, utc.tm_hour, utc.tm_min);
  return buf;
}

Writer::Writer(std::string file_name, Options options, Hooks hooks)
    : file_name_(std::move(file_name)), opts_(options), hooks_(std::move(hooks)) {}

Writer::~Writer() { CloseFile(); }

base::Result<std::unique_ptr<Writer>> Writer::New(std::string file_name, Options options,
                                                  Hooks hooks) {
  // CheckFile(0) with no descriptor yet skips the size test and only opens, so a path that cannot
  // be opened fails here rather than at the first write.
  std::unique_ptr<Writer> w(new Writer(std::move(file_name), options, std::move(hooks)));
  if (base::Error err = w->CheckFile(0)) return err;
  return w;
}

base::Result<size_t> Writer::Write(std::string_view data) {
  // CheckFile runs before any byte is written, so rotation falls between whole writes and one
  // call's data never straddles two files.
  if (base::Error err = CheckFile(data.size())) return err;
  size_t written = 0;
  // Short writes continue from where they stopped, and EINTR restarts the call; any other error
  // returns at once, leaving the bytes already written in the file.
  while (written < data.size()) {
    ssize_t n = ::write(fd_, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::PathError("write", file_name_, errno);
    }
    written += static_cast<size_t>(n);
  }
  return written;
}

base::Error Writer::Close() {
  if (fd_ < 0) return base::Error();
  // fd_ is cleared before close, so even a failed close leaves no descriptor and the next Write
  // reopens; a second Close does nothing.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return base::PathError("close", file_name_, errno);
  return base::Error();
}

void Writer::CloseFile() {
  // Drops the descriptor and ignores the close result; callers reopen or rotate right after.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

base::Error Writer::CheckFile(size_t n) {
  if (fd_ >= 0) {
    struct stat named {};
    struct stat open {};
    // lstat on the name against fstat on the descriptor tells removal (lstat fails) from
    // replacement (a different device or inode).
    if (::lstat(file_name_.c_str(), &named) != 0 || ::fstat(fd_, &open) != 0) {
      CloseFile();  // removed from outside: start a new file
    } else {
      // Renamed away and replaced: follow the name, and count the size of what it leads to.
      if (named.st_dev != open.st_dev || named.st_ino != open.st_ino) CloseFile();
      // Uses the named file's size. With max_size 100, a 95-byte file and n 6 gives 101 and
      // rotates, while n 5 gives 100 and fits. When a rename fails, the file stays over the limit,
      // so the next write tries again.
      if (opts_.max_size > 0 && named.st_size + static_cast<int64_t>(n) > opts_.max_size) {
        CloseFile();
        Rotate(hooks_.now());
      }
    }
  }
  if (fd_ < 0) {
    // Never through a symlink planted at the log's name, only a regular file, and never
    // waiting on a pipe planted there (every task that logs would wait with it).
    base::Result<int> fd = base::OpenNoFollow(file_name_, O_WRONLY | O_APPEND | O_CREAT, 0640);
    // On failure fd_ stays -1, so the next call tries to open again.
    if (!fd.ok()) return fd.error();
    fd_ = fd.value();
  }
  return base::Error();
}

// With a backup limit, keeps max_backups - 1 of the listed backups so the new one brings the count
// to the limit; with max_backups 2, only the newest listed survives. Deletion failures are
// ignored.
void Writer::Rotate(std::chrono::system_clock::time_point now) {
  std::optional<std::vector<BackupInfo>> listed;
  if (opts_.max_backups >= 1) {
    std::vector<BackupInfo> backups = Backups();
    const size_t keep = static_cast<size_t>(opts_.max_backups - 1);
    if (backups.size() > keep) {
      for (size_t i = keep; i < backups.size(); ++i) hooks_.remove(backups[i].path).Ignore();
      backups.resize(keep);
    }
    listed = std::move(backups);
  }

  const std::string ts = BackupStamp(now);
  // The newest backup is read from disk only at the first rotation and is reused from the pruning
  // listing when there is one. An empty listing gives an empty stamp, so the stamp never matches
  // and numbering starts at 0.
  if (!last_backup_) {
    if (!listed) listed = Backups();
    last_backup_ = listed->empty() ? BackupInfo{} : listed->front();
  }
  // The same minute as the last backup takes the next number, so 1235.4 on disk leads to 1235.5.
  if (last_backup_->ts == ts) {
    ++last_backup_->index;
  } else {
    last_backup_ = BackupInfo{ts, 0, ""};
  }
  std::string name = BackupName(ts, last_backup_->index);
  // A backup is never replaced, even when the clock has gone back to a minute that has one.
  struct stat st {};
  // lstat also sees a dangling link at the name, so numbering moves past any existing entry.
  while (::lstat(name.c_str(), &st) == 0) {
    name = BackupName(ts, ++last_backup_->index);
  }
  last_backup_->path = name;
  hooks_.rename(file_name_, name).Ignore();  // on failure the old file is reopened
}

std::vector<BackupInfo> Writer::Backups() const {
  const std::string prefix = file_name_ + ".";
  // The pattern needs at least 8 and 4 characters around a dot; each match is checked again by
  // prefix and IsBackupSuffix.
  auto paths = hooks_.glob(EscapeGlob(prefix) + "????????.????*");
  std::vector<BackupInfo> out;
  if (!paths.ok()) return out;
  for (const std::string& path : *paths) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    std::string_view suffix = std::string_view(path).substr(prefix.size());
    if (!IsBackupSuffix(suffix)) continue;
    BackupInfo info;
    info.ts = std::string(suffix.substr(0, 13));
    info.path = path;
    if (suffix.size() > 13) {
      std::string_view digits = suffix.substr(14);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), info.index);
      // A number too large for int64_t fails from_chars, so that entry is skipped and never
      // deleted.
      if (ec != std::errc() || end != digits.data() + digits.size()) continue;
    }
    out.push_back(std::move(info));
  }
  // Fixed-width digit stamps compare as strings in time order; within one stamp, the higher index
  // is newer.
  std::sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) {
    if (a.ts != b.ts) return a.ts > b.ts;
    return a.index > b.index;
  });
  return out;
}

std::string Writer::BackupName(std::string_view ts, int64_t index) const {
  std::string name = file_name_ + ".";
  name.append(ts);
  // Index 0 names the minute's first backup, which has no number.
  if (index >= 1) {
    name += '.';
    name += std::to_string(index);
  }
  return name;
}

}  // namespace hv::log::logfile
