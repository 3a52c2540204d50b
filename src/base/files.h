#pragma once

// Files the agent owns: directories made on demand, files replaced whole so that a reader never
// sees half of one, files opened without following a planted link, bounded reads, and stream
// buffers over a raw descriptor.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace hv::base {

// The directory part of `path`: "." without a slash, "/" for a name right below the root.
std::string DirName(const std::string& path);

// Creates `path` and every missing parent with `mode` (less the umask). A directory that is
// already there is success. A name on the way that is not a directory fails with
// "mkdir <that name>: not a directory"; other failures with "mkdir <name>: <errno text>".
Error MakeDirs(const std::string& path, mode_t mode);

// Replaces the file at `path` with `data` so that readers see the old or the new content, never
// a part: the data goes to a new file beside it (an unguessable name, created exclusively, with
// `mode`), is synced, renamed over `path`, and the directory is synced. On failure the new file
// is removed and `path` is untouched. Errors: "open|write|sync|close <new file>: <errno text>",
// "rename <new file> <path>: <errno text>". The directory must exist.
Error AtomicReplace(const std::string& path, std::string_view data, mode_t mode);

// The same with the content produced by `write` on a buffered stream over the new file; an
// error from `write` is returned as it is (after the new file is removed).
Error AtomicReplaceWith(const std::string& path, mode_t mode,
                        const std::function<Error(std::ostream&)>& write);

// Removes the new files that an AtomicReplace of `path` cut off by a crash left beside it:
// regular files of this process's user named as AtomicReplace names them. Returns the paths
// removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path);

// Why a file or directory with status `st` is not private to this process's user, or empty
// when it is (owned by the effective user, writable by neither group nor others): "not owned
// by this user" or "writable by group or others".
std::string_view NotPrivate(const struct stat& st);

// Opens `path` with `flags` (and `mode` when creating) without following a symbolic link at
// the last component, and only when it is a regular file: a link fails with "open <path>: too
// many levels of symbolic links", anything else that is not a regular file (a fifo, a device,
// a directory) with "open <path>: not a regular file". The open itself never blocks on a fifo;
// the descriptor is close-on-exec and blocking unless `flags` asks for O_NONBLOCK.
Result<int> OpenNoFollow(const std::string& path, int flags, mode_t mode = 0);

// The whole content of the file at `path` (links followed), at most `limit` bytes: "open
// <path>: <errno text>", "read <path>: <errno text>", or "read <path>: file is larger than
// <limit> bytes".
Result<std::string> ReadFileLimited(const std::string& path, size_t limit);

// The whole content of a file this process keeps for itself and reads back as untrusted input:
// opened without following a link, it must be a regular file owned by the effective user and
// not writable by group or others, and hold at most `limit` bytes. Errors as OpenNoFollow,
// "open <path>: not owned by this user", "open <path>: writable by group or others",
// "read <path>: file is larger than <limit> bytes", "read <path>: <errno text>".
Result<std::string> ReadOwnFile(const std::string& path, size_t limit);

// Reads a descriptor it does not own through its own buffer. A read failure ends the stream;
// its errno is kept in error().
class FdReadBuf : public std::streambuf {
 public:
  explicit FdReadBuf(int fd, size_t buffer_size = 64 * 1024);
  int error() const { return error_; }

 protected:
  int_type underflow() override;

 private:
  int fd_;
  std::vector<char> buf_;
  int error_ = 0;
};

// Writes to a descriptor it does not own through its own buffer. The first failure is kept in
// error() and makes every later write fail. Flush the stream before the descriptor is closed:
// what is still buffered when this is destroyed is dropped.
class FdWriteBuf : public std::streambuf {
 public:
  explicit FdWriteBuf(int fd, size_t buffer_size = 64 * 1024);
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Flush();
  bool WriteOut(const char* p, size_t n);

  int fd_;
  std::vector<char> buf_;
  int error_ = 0;
};

}  // namespace hv::base
