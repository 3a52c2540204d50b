#include "agent/locking.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "log/log.h"

namespace hv::agent {

namespace {

constexpr mode_t kDirMode = 0755;
constexpr mode_t kFileMode = 0400;

// The open lock file; never closed, so the lock lives as long as the process.
int lock_file = -1;

// "<op> <path>: <errno text>", the errno text starting in lower case.
base::Error PathError(const char* op, const std::string& path, int err) {
  std::string text = std::strerror(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return base::Error(std::string(op) + " " + path + ": " + text);
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates path and every missing parent with mode kDirMode (less the umask).
base::Error MakeDirs(const std::string& path) {
  if (path.empty()) return PathError("mkdir", path, ENOENT);
  if (IsDir(path)) return {};
  size_t pos = 0;
  for (;;) {
    pos = path.find('/', pos + 1);
    const std::string prefix = path.substr(0, pos);
    if (!prefix.empty() && prefix.find_first_not_of('/') != std::string::npos) {
      if (::mkdir(prefix.c_str(), kDirMode) != 0) {
        const int err = errno;
        if (err != EEXIST) {
          if (!IsDir(prefix)) return PathError("mkdir", prefix, err);
        } else if (!IsDir(prefix)) {
          return PathError("mkdir", prefix, ENOTDIR);
        }
      }
    }
    if (pos == std::string::npos) return {};
  }
}

}  // namespace

base::Error LockFile_NoBlock(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return base::Error("Cannot lock file");
  return {};
}

base::Error LockProcess(const std::string& dir, const std::string& name) {
  if (base::Error err = MakeDirs(dir)) {
    log::Fatalf("error creating locking directory (%s): %s", dir, err);
  }
  const std::string path = dir + "/" + name;
  // O_NONBLOCK: a fifo planted at the path must not hang the start.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, kFileMode);
  if (fd < 0) return PathError("open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return base::Error("open " + path + ": not a regular file");
  }
  if (base::Error err = LockFile_NoBlock(fd)) {
    ::close(fd);
    return err;
  }
  lock_file = fd;
  return {};
}

}  // namespace hv::agent
