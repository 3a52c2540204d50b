/*
 * Creates and binds a Unix-domain socket for a listener. Any socket file already at the path is
 * first probed by connecting to it: a live server's file is refused, and a stale one is unlinked
 * before bind. Every failure becomes one error that names the network, the path and the failing
 * step.
 */
#include "ingest/unix_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/errno_text.h"
#include "base/text.h"

namespace hv::ingest {

base::Error UnixListenError(std::string_view network, std::string_view path,
                            std::string_view step, std::string_view why) {
  return base::Error(base::Sprintf("listen %s %s: %s: %s", network, path, step, why));
}

base::Result<int> BindUnixSocket(std::string_view network, std::string_view path, int type) {
  const auto fail = [&](std::string_view step, std::string_view why) {
    return UnixListenError(network, path, step, why);
  };
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must keep a terminating zero after the path, so a path that fills it exactly is
  // rejected, and so is an empty one.
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    return fail("bind", base::ErrnoText(EINVAL));
  }
  std::memcpy(addr.sun_path, path.data(), path.size());
  const std::string p(path);

  // A file already at the path: only a socket that nobody serves is replaced.
  struct stat st {};
  if (::lstat(p.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      return fail("bind", "address already in use by a file that is not a socket");
    }
    const int probe = ::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return fail("socket", base::ErrnoText(errno));
    // The probe is nonblocking. A connect that succeeds or would block means a server holds the
    // path; only ECONNREFUSED marks the file as stale and lets it be removed.
    const int rc = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    // errno is saved before close can overwrite it.
    const int err = errno;
    ::close(probe);
    if (rc == 0 || err == EAGAIN || err == EINPROGRESS) {
      return fail("bind", base::ErrnoText(EADDRINUSE));
    }
    if (err != ECONNREFUSED) return fail("bind", base::ErrnoText(err));
    ::unlink(p.c_str());
  }

  const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail("socket", base::ErrnoText(errno));
  // The mode of a socket's descriptor becomes the mode of the file bind creates.
  ::fchmod(fd, 0660);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const int err = errno;
    ::close(fd);
    return fail("bind", base::ErrnoText(err));
  }
  return fd;
}

}  // namespace hv::ingest
