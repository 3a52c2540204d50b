#include "ingest/unix_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "base/errno_text.h"
#include "base/text.h"
#include "ingest/binary_msg.h"
#include "runtime/select.h"
#include "runtime/signal.h"
#include "runtime/task.h"
#include "stats/stats.h"

namespace hv::ingest {

using base::ErrnoText;

struct UnixServer::Shared {
  std::mutex mu;
  std::condition_variable idle;  // signalled when `running` drops to 0
  int running = 0;               // guarded by mu: the accept loop and the connection tasks
  bool closed = false;           // guarded by mu
  runtime::Signal quit;          // closed by Close: every connection is to end
};

namespace {

constexpr std::chrono::seconds kAcceptErrorLogEvery(60);

stats::Gauge& ConnectionsOpen() {
  static stats::Gauge& g = stats::Default().GetGauge(
      "hv_aggregator_unix_connections_open", "Connections open on the Unix-domain listener.");
  return g;
}

stats::Counter& ConnectionsAccepted() {
  static stats::Counter& c =
      stats::Default().GetCounter("hv_aggregator_unix_connections_accepted_total",
                                  "Connections accepted on the Unix-domain listener.");
  return c;
}
constexpr std::chrono::milliseconds kAcceptRetryPause(500);

void TaskEnded(UnixServer::Shared& s) {
  std::lock_guard<std::mutex> l(s.mu);
  if (--s.running == 0) s.idle.notify_all();
}

// One connection: reads messages until the stream ends, fails or the listener is closed.
void HandleBinUnixConn(std::shared_ptr<UnixServer::Shared> shared, int fd, BatchQueue& out,
                       log::CoreLogger* logger) {
  ConnectionsOpen().Add(1);
  struct Closed {
    ~Closed() { ConnectionsOpen().Add(-1); }
  } closed;
  runtime::Signal done;
  // The watcher ends a blocked read when the listener is closed. The descriptor is closed
  // only after the watcher has ended, so it never acts on a reused descriptor number.
  std::thread watcher = runtime::StartTask("handleBinUnixConn watcher", [&] {
    runtime::Select(runtime::RecvCase(shared->quit, [fd] { ::shutdown(fd, SHUT_RDWR); }),
                    runtime::RecvCase(done));
  });

  std::vector<uint8_t> buf(kBinaryBufferSize);
  FdByteReader reader(fd);
  base::Error end;
  for (;;) {
    base::Result<size_t> size = GetBinaryMsg(reader, buf);
    if (!size.ok()) {
      end = size.error();
      break;
    }
    Batch batch = out.Spare();
    base::Error err = DecodeObservationsBin(std::span<const uint8_t>(buf.data(), *size), batch);
    if (err) {
      if (logger != nullptr) logger->Println("handleBinUnixConn:", err);
      out.Recycle(std::move(batch));
      continue;
    }
    out.Send(std::move(batch));
  }
  if (logger != nullptr) logger->Println("handleBinUnixConn error:", end.message());

  done.Close();
  watcher.join();
  ::close(fd);
  TaskEnded(*shared);
}

base::Error ListenError(std::string_view path, std::string_view step, std::string_view why) {
  return base::Error(base::Sprintf("listen unix %s: %s: %s", path, step, why));
}

}  // namespace

base::Result<std::unique_ptr<UnixServer>> UnixServer::Listen(std::string_view path,
                                                             runtime::Clock& clock) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    return ListenError(path, "bind", ErrnoText(EINVAL));
  }
  std::memcpy(addr.sun_path, path.data(), path.size());
  const std::string p(path);

  // A file already at the path: only a socket that nobody listens on is replaced.
  struct stat st {};
  if (::lstat(p.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      return ListenError(path, "bind", "address already in use by a file that is not a socket");
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return ListenError(path, "socket", ErrnoText(errno));
    const int rc = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int err = errno;
    ::close(probe);
    if (rc == 0 || err == EAGAIN || err == EINPROGRESS) {
      return ListenError(path, "bind", ErrnoText(EADDRINUSE));
    }
    if (err != ECONNREFUSED) return ListenError(path, "bind", ErrnoText(err));
    ::unlink(p.c_str());
  }

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return ListenError(path, "socket", ErrnoText(errno));
  // The mode of a socket's descriptor becomes the mode of the file bind creates, so the file
  // never exists with wider permissions, not even for a moment.
  ::fchmod(fd, 0660);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const int err = errno;
    ::close(fd);
    return ListenError(path, "bind", ErrnoText(err));
  }
  if (::listen(fd, SOMAXCONN) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(p.c_str());
    return ListenError(path, "listen", ErrnoText(err));
  }
  return std::unique_ptr<UnixServer>(new UnixServer(fd, p, clock));
}

UnixServer::UnixServer(int fd, std::string filename, runtime::Clock& clock)
    : filename_(std::move(filename)),
      clock_(clock),
      shared_(std::make_shared<Shared>()),
      listener_(fd) {}

UnixServer::~UnixServer() { Close().Ignore(); }

base::Error UnixServer::Close() {
  std::unique_lock<std::mutex> l(shared_->mu);
  if (shared_->closed) return base::Error();
  shared_->closed = true;
  // quit first: the accept loop tells the failure of its woken accept from other failures by
  // it. Shutting the listener down wakes the blocked accept.
  shared_->quit.Close();
  ::shutdown(listener_, SHUT_RDWR);
  shared_->idle.wait(l, [&] { return shared_->running == 0; });
  ::close(listener_);
  listener_ = -1;
  ::unlink(filename_.c_str());
  return base::Error();
}

void UnixServer::SetReadBufferSize(int bytes) { read_buffer_.store(bytes); }

void UnixServer::ReceiveMessages(BatchQueue&, log::CoreLogger*) {
  throw base::TaskFault("the text protocol is not served on Unix-domain sockets");
}

void UnixServer::ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) {
  int fd;
  {
    std::lock_guard<std::mutex> l(shared_->mu);
    if (shared_->closed) return;
    ++shared_->running;
    fd = listener_;
  }
  bool logged = false;
  runtime::Clock::TimePoint last_log;
  for (;;) {
    const int conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    const int err = errno;
    if (shared_->quit.Closed()) {
      if (conn >= 0) ::close(conn);
      break;
    }
    if (conn < 0) {
      if (err == EINTR) continue;
      const runtime::Clock::TimePoint now = clock_.Now();
      if (!logged || now - last_log > kAcceptErrorLogEvery) {
        if (logger != nullptr) {
          logger->Printf("UnixServer.ReceiveBinaryMessages: accept error for %s : %s", filename_,
                         base::Sprintf("accept unix %s: accept4: %s", filename_, ErrnoText(err)));
        }
        logged = true;
        last_log = now;
      }
      if (clock_.WaitFor(shared_->quit, kAcceptRetryPause)) break;
      continue;
    }
    ConnectionsAccepted().Add();
    const int rb = read_buffer_.load();
    if (rb > 0 && ::setsockopt(conn, SOL_SOCKET, SO_RCVBUF, &rb, sizeof rb) != 0) {
      if (logger != nullptr) {
        logger->Println("error setting receive buffer for connection:",
                        base::Sprintf("setsockopt: %s", ErrnoText(errno)));
      }
    }
    {
      std::lock_guard<std::mutex> l(shared_->mu);
      ++shared_->running;
    }
    try {
      runtime::StartTask("handleBinUnixConn", [shared = shared_, conn, &out, logger] {
        HandleBinUnixConn(shared, conn, out, logger);
      }).detach();
    } catch (const std::system_error& e) {
      if (logger != nullptr) logger->Println("handleBinUnixConn error:", e.what());
      ::close(conn);
      TaskEnded(*shared_);
    }
  }
  if (logger != nullptr)
    logger->Println("UnixServer.ReceiveBinaryMessages: listener closed; exiting");
  TaskEnded(*shared_);
}

}  // namespace hv::ingest
