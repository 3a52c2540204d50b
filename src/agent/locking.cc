#include "agent/locking.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/errno_text.h"
#include "base/files.h"
#include "base/text.h"
#include "log/log.h"

namespace hv::agent {

namespace {

constexpr mode_t kDirMode = 0755;
constexpr mode_t kFileMode = 0400;

// The open lock file; never closed, so the lock lives as long as the process.
int lock_file = -1;

}  // namespace

base::Error LockFile_NoBlock(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return base::Error("Cannot lock file");
  return {};
}

namespace {

// Why the lock directory may not be used, or empty: it must be a directory itself (its parents
// may be links, as /var/lock is), belong to this process's user or root, and be writable by
// no one else. Otherwise another local user could hold our lock first or swap the lock file.
std::string UnsafeLockDir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    struct stat link {};
    if (::lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return "it is a symbolic link";
    return base::PathError("open", dir, err).message();
  }
  struct stat st {};
  const int rc = ::fstat(fd, &st);
  const int err = errno;
  ::close(fd);
  if (rc != 0) return base::PathError("stat", dir, err).message();
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return base::Sprintf("it is owned by uid %d, not by this agent's user or root", st.st_uid);
  }
  if ((st.st_mode & S_IWOTH) != 0) return "it is writable by others";
  return "";
}

}  // namespace

base::Error LockProcess(const std::string& dir, const std::string& name) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    if (base::Error err = base::MakeDirs(dir, kDirMode)) {
      log::Fatalf("error creating locking directory (%s): %s", dir, err);
    }
  }
  if (std::string why = UnsafeLockDir(dir); !why.empty()) {
    log::Fatalf("unsafe locking directory (%s): %s", dir, why);
  }
  const std::string path = dir + "/" + name;
  // Never through a planted link, never a fifo or device planted at the path.
  base::Result<int> opened = base::OpenNoFollow(path, O_RDONLY | O_CREAT, kFileMode);
  if (!opened.ok()) return opened.error();
  const int fd = opened.value();
  if (base::Error err = LockFile_NoBlock(fd)) {
    ::close(fd);
    return err;
  }
  lock_file = fd;
  return {};
}

}  // namespace hv::agent
