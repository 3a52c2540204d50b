#include "app/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "base/uuid.h"
#include "telemetry/ts.h"

namespace hv::app {

namespace {

std::string ErrnoText(int err) {
  char buf[256];
  std::string text = strerror_r(err, buf, sizeof buf);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

base::Error PathError(std::string_view op, std::string_view path, int err) {
  return base::Error(base::Sprintf("%s %s: %s", op, path, ErrnoText(err)));
}

// Reads a file descriptor it does not own through a fixed buffer.
class FdInBuf : public std::streambuf {
 public:
  explicit FdInBuf(int fd) : fd_(fd), buf_(64 * 1024) {}
  int error() const { return error_; }

 protected:
  int_type underflow() override {
    for (;;) {
      const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
      if (n > 0) {
        setg(buf_.data(), buf_.data(), buf_.data() + n);
        return traits_type::to_int_type(buf_[0]);
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      return traits_type::eof();
    }
  }

 private:
  int fd_;
  std::vector<char> buf_;
  int error_ = 0;
};

// Writes to a file descriptor it does not own through a fixed buffer; the first failure is
// kept and makes every later write fail.
class FdOutBuf : public std::streambuf {
 public:
  explicit FdOutBuf(int fd) : fd_(fd), buf_(64 * 1024) {
    setp(buf_.data(), buf_.data() + buf_.size());
  }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const char* p = pbase();
    size_t left = static_cast<size_t>(pptr() - pbase());
    while (left > 0 && error_ == 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = errno;
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    setp(buf_.data(), buf_.data() + buf_.size());
    return error_ == 0;
  }

  int fd_;
  std::vector<char> buf_;
  int error_ = 0;
};

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates `dir` and its missing parents, each owner-only.
base::Error MakeDirs(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? base::Error() : PathError("mkdir", dir, ENOTDIR);
  }
  const std::string parent = DirOf(dir);
  if (parent != dir) {
    if (base::Error err = MakeDirs(parent)) return err;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return PathError("mkdir", dir, errno);
  return base::Error();
}

}  // namespace

std::unique_ptr<accum::Aggregator> RestoreState(const std::string& path, runtime::Clock& clock,
                                                log::CoreLogger* logger) {
  auto aggregator = std::make_unique<accum::Aggregator>(clock);
  bool restored = false;
  // Never through a link, and never blocking on a pipe planted at the path.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) {
      log::Debugln("state file", path, "not found");
    } else {
      log::Warnln("error reading state file:", PathError("open", path, errno));
    }
  } else {
    try {
      struct stat st {};
      if (::fstat(fd, &st) != 0) {
        log::Warnln("error reading state file:", PathError("stat", path, errno));
      } else if (!S_ISREG(st.st_mode)) {
        log::Warnln("error reading state file:",
                    base::Error(base::Sprintf("open %s: not a regular file", path)));
      } else {
        FdInBuf buf(fd);
        std::istream in(&buf);
        base::Error err = aggregator->Load(in);
        if (!err && buf.error() != 0) err = PathError("read", path, buf.error());
        if (err) {
          log::Warnln("error loading state:", err);
        } else {
          log::Println("loaded state");
          restored = true;
        }
      }
    } catch (const std::exception& e) {
      log::Warnln("PANIC loading state file:", e.what());
      restored = false;
    }
    if (::close(fd) != 0) log::Warnln("error closing state file:", PathError("close", path, errno));
  }
  ::unlink(path.c_str());

  if (!restored) aggregator = std::make_unique<accum::Aggregator>(clock);
  aggregator->Interval = telemetry::Ts(60);
  aggregator->SetLogger(logger);
  return aggregator;
}

void SaveState(const accum::Aggregator& aggregator, const std::string& path) {
  if (base::Error err = MakeDirs(DirOf(path))) {
    log::Warnln("os.Create() error saving state:", err);
    return;
  }
  // A new file beside the final one, under a name nobody can have guessed in advance.
  std::string tmp;
  int fd = -1;
  int open_err = 0;
  for (int attempt = 0; attempt < 5 && fd < 0; ++attempt) {
    tmp = path + ".tmp-" + base::uuid::Rand(6);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    open_err = errno;
    if (fd < 0 && open_err != EEXIST) break;
  }
  if (fd < 0) {
    log::Warnln("os.Create() error saving state:", PathError("open", tmp, open_err));
    return;
  }

  FdOutBuf buf(fd);
  std::ostream out(&buf);
  base::Error err = aggregator.Save(out);
  out.flush();
  if (!err && buf.error() != 0) err = PathError("write", tmp, buf.error());
  if (err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    log::Warnln("aggr.Save() error saving state:", err);
    return;
  }

  base::Error close_err;
  if (::fsync(fd) != 0) close_err = PathError("sync", tmp, errno);
  if (::close(fd) != 0 && !close_err) close_err = PathError("close", tmp, errno);
  if (!close_err && ::rename(tmp.c_str(), path.c_str()) != 0) {
    close_err = base::Error(base::Sprintf("rename %s %s: %s", tmp, path, ErrnoText(errno)));
  }
  if (close_err) {
    ::unlink(tmp.c_str());
    log::Warnln("file.Close() error saving state:", close_err);
    return;
  }
  // The rename itself reaches the disk with the directory.
  const int dir = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  log::Println("accumulate: saved state");
}

}  // namespace hv::app
