#include "agent/locking.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/files.h"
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

base::Error LockProcess(const std::string& dir, const std::string& name) {
  if (base::Error err = base::MakeDirs(dir, kDirMode)) {
    log::Fatalf("error creating locking directory (%s): %s", dir, err);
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
