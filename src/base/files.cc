/*
 * Wraps POSIX calls for files the agent keeps: directory creation, whole-file replacement, opens
 * that refuse links, bounded reads, and stream buffers over descriptors. AtomicReplaceWith writes
 * through an FdWriteBuf into an exclusively created sibling named "<path>.tmp-<hex>", and
 * RemoveStaleTemporaries deletes leftovers of exactly that name shape. ReadOwnFile combines
 * OpenNoFollow, NotPrivate and the shared limit check of ReadRest. OwnedFd closes descriptors on
 * early returns.
 */
#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/errno_text.h"
#include "base/uuid.h"

namespace hv::base {

namespace {

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A descriptor closed when it goes out of scope, unless released.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor to the caller and leaves -1, so the destructor does not close it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Syncs the directory holding `path`, so that a rename into it reaches the disk. Best effort:
// some file systems refuse to sync a directory, and the data itself is already safe.
void SyncDirOf(const std::string& path) {
  const int dir = ::open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

std::string DirName(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;  // "a/b/" names "a/b"
  // "a/b/" trims to "a/b", finds the slash at 1 and yields "a"; "/x" and "/" yield "/"; "x" and ""
  // yield ".".
  const size_t slash = path.rfind('/', end - 1);
  if (end == 0 || slash == std::string::npos) return ".";
  size_t cut = slash;
  while (cut > 0 && path[cut - 1] == '/') --cut;  // "a//b" is in "a"
  return cut == 0 ? "/" : path.substr(0, cut);
}

Error MakeDirs(const std::string& path, mode_t mode) {
  if (path.empty()) return PathError("mkdir", path, ENOENT);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? Error() : PathError("mkdir", path, ENOTDIR);
  }
  const std::string parent = DirName(path);
  // Parents are made first, so each mkdir finds its directory; recursion stops at "." or "/",
  // which need no creating.
  if (parent != path && parent != "." && parent != "/") {
    if (Error err = MakeDirs(parent, mode)) return err;
  }
  if (::mkdir(path.c_str(), mode) != 0) {
    const int err = errno;
    // Someone else may have made it meanwhile.
    if (!IsDir(path)) return PathError("mkdir", path, err == EEXIST ? ENOTDIR : err);
  }
  return Error();
}

namespace {

// The new file of an AtomicReplace of `path` is "<path>.tmp-" and this many random bytes in
// lowercase hexadecimal.
constexpr char kTemporaryInfix[] = ".tmp-";
constexpr size_t kTemporaryRandomBytes = 6;

}  // namespace

std::vector<std::string> RemoveStaleTemporaries(const std::string& path) {
  std::vector<std::string> removed;
  const std::string dir = DirName(path);
  // The base name: with no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is
  // used.
  const std::string prefix = path.substr(path.rfind('/') + 1) + kTemporaryInfix;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return removed;
  const int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    // Only the prefix followed by exactly 12 lower-case hexadecimal characters counts, so other
    // files sharing the prefix are left alone.
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 2 * kTemporaryRandomBytes) {
      continue;
    }
    const std::string_view random = name.substr(prefix.size());
    if (random.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
    struct stat st {};
    // Relative to the opened directory and without following links, so a symbolic link named like
    // a temporary is skipped instead of being judged by its target.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::unlinkat(dfd, e->d_name, 0) == 0) removed.push_back(dir + "/" + std::string(name));
  }
  ::closedir(d);
  return removed;
}

std::string_view NotPrivate(const struct stat& st) {
  // Ownership is checked first, so a file failing both tests reports "not owned by this user".
  if (st.st_uid != ::geteuid()) return "not owned by this user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by group or others";
  return {};
}

Error AtomicReplaceWith(const std::string& path, mode_t mode,
                        const std::function<Error(std::ostream&)>& write) {
  std::string tmp;
  int fd = -1;
  int open_err = 0;
  // Only a name collision (EEXIST) retries with fresh random bytes, at most five times; any other
  // failure stops at once and is reported with the last name tried.
  for (int attempt = 0; attempt < 5 && fd < 0; ++attempt) {
    tmp = path + kTemporaryInfix + uuid::Rand(kTemporaryRandomBytes);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    open_err = errno;
    if (fd < 0 && open_err != EEXIST) break;
  }
  if (fd < 0) return PathError("open", tmp, open_err);
  OwnedFd file(fd);

  Error err;
  {
    // The buffer lives only in this block; the flush pushes out what is buffered, and buf.error()
    // reports a write failure when write itself returned success.
    FdWriteBuf buf(fd);
    std::ostream out(&buf);
    err = write(out);
    out.flush();
    if (!err && buf.error() != 0) err = PathError("write", tmp, buf.error());
  }
  if (!err && ::fsync(fd) != 0) err = PathError("sync", tmp, errno);
  // release keeps OwnedFd from closing again; a close failure is reported only when nothing failed
  // before it.
  if (::close(file.release()) != 0 && !err) err = PathError("close", tmp, errno);
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = PathPairError("rename", tmp, path, errno);
  }
  // Every failure after the open removes the temporary, so path changes only through a successful
  // rename.
  if (err) {
    ::unlink(tmp.c_str());
    return err;
  }
  SyncDirOf(path);
  return Error();
}

Error AtomicReplace(const std::string& path, std::string_view data, mode_t mode) {
  return AtomicReplaceWith(path, mode, [data](std::ostream& out) {
    // Reports success itself, so a failed write shows up only through the buffer's error check.
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return Error();
  });
}

Result<int> OpenNoFollow(const std::string& path, int flags, mode_t mode) {
  // O_NONBLOCK keeps the open from waiting on a fifo with no writer; O_NOFOLLOW makes a final
  // symbolic link fail with ELOOP.
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return PathError("open", path, errno);
  OwnedFd file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return PathError("stat", path, errno);
  if (!S_ISREG(st.st_mode)) return Error("open " + path + ": not a regular file");
  // The nonblocking flag was added only for the open, so it is cleared again unless the caller
  // asked for it.
  if ((flags & O_NONBLOCK) == 0) {
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
      return PathError("fcntl", path, errno);
    }
  }
  return file.release();
}

namespace {

Error TooLarge(const std::string& path, size_t limit) {
  return Error("read " + path + ": file is larger than " + std::to_string(limit) + " bytes");
}

// The rest of an open file, at most `limit` bytes.
Result<std::string> ReadRest(int fd, const std::string& path, size_t limit, size_t expect = 0) {
  std::string content;
  content.reserve(expect);
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return PathError("read", path, errno);
    }
    if (n == 0) return content;
    // content.size() stays at or below limit, so the subtraction cannot wrap: with limit 10 and 8
    // bytes held, a 3-byte read fails while a 2-byte read fits.
    if (static_cast<size_t>(n) > limit - content.size()) return TooLarge(path, limit);
    content.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

Result<std::string> ReadFileLimited(const std::string& path, size_t limit) {
  const OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return PathError("open", path, errno);
  return ReadRest(file.get(), path, limit);
}

Result<std::string> ReadOwnFile(const std::string& path, size_t limit) {
  Result<int> fd = OpenNoFollow(path, O_RDONLY);
  if (!fd.ok()) return fd.error();
  const OwnedFd file(*fd);
  struct stat st {};
  // Owner, mode and size are taken from the opened descriptor, which is the file that will be
  // read.
  if (::fstat(file.get(), &st) != 0) return PathError("open", path, errno);
  if (const std::string_view why = NotPrivate(st); !why.empty()) {
    return Error("open " + path + ": " + std::string(why));
  }
  // Fails early on the size known now; ReadRest still enforces limit if the file grows while it is
  // read.
  if (static_cast<uint64_t>(st.st_size) > limit) return TooLarge(path, limit);
  return ReadRest(file.get(), path, limit, static_cast<size_t>(st.st_size));
}

FdReadBuf::FdReadBuf(int fd, size_t buffer_size)
    : fd_(fd), buf_(buffer_size > 0 ? buffer_size : 1) {}

FdReadBuf::int_type FdReadBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n > 0) {
      setg(buf_.data(), buf_.data(), buf_.data() + n);
      return traits_type::to_int_type(buf_[0]);
    }
    if (n < 0 && errno == EINTR) continue;
    // A read failure is kept in error_ and ends the stream like end of file; EINTR retries.
    if (n < 0) error_ = errno;
    return traits_type::eof();
  }
}

FdWriteBuf::FdWriteBuf(int fd, size_t buffer_size)
    : fd_(fd), buf_(buffer_size > 0 ? buffer_size : 1) {
  setp(buf_.data(), buf_.data() + buf_.size());
}

bool FdWriteBuf::WriteOut(const char* p, size_t n) {
  // Loops over partial writes; once error_ is set nothing more is written, so the first failure
  // sticks.
  while (n > 0 && error_ == 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return error_ == 0;
}

bool FdWriteBuf::Flush() {
  const bool ok = WriteOut(pbase(), static_cast<size_t>(pptr() - pbase()));
  // The put area is reset even after a failure, so bytes that could not be written are dropped.
  setp(buf_.data(), buf_.data() + buf_.size());
  return ok;
}

FdWriteBuf::int_type FdWriteBuf::overflow(int_type ch) {
  if (!Flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  // not_eof turns an eof argument into a non-eof value, so a flush-only call reports success.
  return traits_type::not_eof(ch);
}

std::streamsize FdWriteBuf::xsputn(const char* s, std::streamsize n) {
  const auto size = static_cast<size_t>(n);
  if (size <= static_cast<size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(size));
    return n;
  }
  // Larger than the room left: flush and write it straight through.
  if (!Flush() || !WriteOut(s, size)) return 0;
  return n;
}

// A failed flush returns -1, which makes the stream's flush set badbit.
int FdWriteBuf::sync() { return Flush() ? 0 : -1; }

}  // namespace hv::base
