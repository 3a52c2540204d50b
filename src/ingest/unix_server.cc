#include "ingest/unix_server.h"

#include <poll.h>
#include <sys/eventfd.h>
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
#include <vector>

#include "base/errno_text.h"
#include "base/text.h"
#include "ingest/binary_msg.h"
#include "ingest/counters.h"
#include "ingest/error_lines.h"
#include "ingest/unix_socket.h"
#include "runtime/select.h"
#include "runtime/signal.h"
#include "stats/stats.h"

namespace hv::ingest {

using base::ErrnoText;

struct UnixServer::Shared {
  std::mutex mu;
  std::condition_variable idle;  // signalled when `running` drops to 0
  int running = 0;               // guarded by mu: the receive loop
  bool closed = false;           // guarded by mu
  runtime::Signal quit;          // closed by Close: every connection is to end
  int wake = -1;                 // an eventfd written by Close, so the loop's poll returns
};

namespace {

constexpr std::chrono::seconds kAcceptErrorLogEvery(60);
constexpr std::chrono::milliseconds kAcceptRetryPause(500);
// The longest the loop sleeps in poll: idle deadlines are checked at least this often.
constexpr int kPollMillis = 250;

// The counters of the Unix-domain listener.
struct UnixCounters {
  stats::Gauge& open = stats::Default().GetGauge("hv_aggregator_unix_connections_open",
                                                 "Unix-domain connections open now");
  stats::Counter& accepted = stats::Default().GetCounter(
      "hv_aggregator_unix_connections_accepted_total", "Unix-domain connections accepted");
  stats::Counter& refused = stats::Default().GetCounter(
      "hv_aggregator_unix_connections_refused_total",
      "Unix-domain connections closed at once because the connection limit was reached");
  stats::Counter& idle_closed =
      stats::Default().GetCounter("hv_aggregator_unix_connections_idle_closed_total",
                                  "Unix-domain connections closed after 30 s without a byte");
};

UnixCounters& Counters() {
  static UnixCounters* c = new UnixCounters();
  return *c;
}

// One accepted connection: its descriptor, the bytes of the message being received (the
// buffer is made at the first byte and freed when the connection is idle between messages)
// and the time of its last byte.
struct Conn {
  int fd = -1;
  std::vector<uint8_t> buf;
  size_t have = 0;
  runtime::Clock::TimePoint last;
};

// The error that ends a stream at `have` bytes of a message.
base::Error EndOfStream(const Conn& c) {
  if (c.have == 0) return base::Error(kEndOfStream);
  if (c.have < 2) return base::Error("unexpected EOF");
  const size_t size = size_t{c.buf[0]} << 8 | c.buf[1];
  return base::Error(base::Sprintf("message truncated, read %d bytes of %d needed.", c.have, size));
}

}  // namespace

base::Result<std::unique_ptr<UnixServer>> UnixServer::Listen(std::string_view path,
                                                             runtime::Clock& clock) {
  base::Result<int> bound = BindUnixSocket("unix", path, SOCK_STREAM);
  if (!bound.ok()) return bound.error();
  const int fd = *bound;
  const std::string p(path);
  if (::listen(fd, SOMAXCONN) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(p.c_str());
    return UnixListenError("unix", path, "listen", ErrnoText(err));
  }
  return std::unique_ptr<UnixServer>(new UnixServer(fd, p, clock));
}

std::unique_ptr<UnixServer> UnixServer::Adopt(int fd, std::string_view path,
                                              runtime::Clock& clock) {
  std::unique_ptr<UnixServer> s(new UnixServer(fd, std::string(path), clock));
  s->passed_ = true;
  return s;
}

UnixServer::UnixServer(int fd, std::string filename, runtime::Clock& clock)
    : filename_(std::move(filename)),
      clock_(clock),
      shared_(std::make_shared<Shared>()),
      listener_(fd) {
  shared_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

UnixServer::~UnixServer() { Close().Ignore(); }

base::Error UnixServer::Close() {
  std::unique_lock<std::mutex> l(shared_->mu);
  if (shared_->closed) return base::Error();
  shared_->closed = true;
  // quit first: the loop tells the failure of its woken accept from other failures by it.
  // Shutting the listener down wakes a blocked accept; the eventfd wakes the poll.
  shared_->quit.Close();
  // A passed listener is shared with the service manager, which keeps it (and its file) for the
  // next instance: it is not shut down, the eventfd alone wakes the loop.
  if (!passed_) ::shutdown(listener_, SHUT_RDWR);
  const uint64_t one = 1;
  ssize_t ignored = ::write(shared_->wake, &one, sizeof one);
  (void)ignored;
  shared_->idle.wait(l, [&] { return shared_->running == 0; });
  ::close(listener_);
  listener_ = -1;
  ::close(shared_->wake);
  shared_->wake = -1;
  if (!passed_) ::unlink(filename_.c_str());
  return base::Error();
}

void UnixServer::SetReadBufferSize(int bytes) { read_buffer_.store(bytes); }

void UnixServer::ReceiveMessages(BatchQueue&, log::CoreLogger*) {
  throw base::TaskFault("the text protocol is not served on Unix-domain sockets");
}

void UnixServer::ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) {
  int fd;
  int wake;
  {
    std::lock_guard<std::mutex> l(shared_->mu);
    if (shared_->closed) return;
    ++shared_->running;
    fd = listener_;
    wake = shared_->wake;
  }
  UnixCounters& counters = Counters();
  ListenerCounters ingested("unix");
  ErrorLines lines("unix", clock_);
  std::vector<Conn> conns;
  std::vector<pollfd> polled;
  bool logged = false;
  runtime::Clock::TimePoint last_log;

  const auto end_conn = [&](size_t i, std::string_view why) {
    lines.Println(logger, "end", "handleBinUnixConn error:", why);
    ::close(conns[i].fd);
    conns[i] = std::move(conns.back());
    conns.pop_back();
    counters.open.Add(-1);
  };

  // Takes every message complete in the buffer of connection i; false when the stream's framing
  // is broken and the connection has been ended.
  const auto take_messages = [&](size_t i) -> bool {
    Conn& c = conns[i];
    size_t at = 0;
    while (c.have - at >= 2) {
      const size_t size = size_t{c.buf[at]} << 8 | c.buf[at + 1];
      if (size <= 2) {
        end_conn(i, "message header read has invalid payload.");
        return false;
      }
      if (size > kBinaryBufferSize) {
        end_conn(i, base::Sprintf("buffer is too small for message size %d", size));
        return false;
      }
      if (c.have - at < size) break;
      Batch batch = out.Spare();
      base::Error err =
          DecodeObservationsBin(std::span<const uint8_t>(c.buf.data() + at, size), batch);
      at += size;
      ingested.datagrams.Add();
      if (err) {
        ingested.DecodeError(err.message());
        lines.Println(logger, "decode", "handleBinUnixConn:", err);
        out.Recycle(std::move(batch));
        continue;
      }
      ingested.observations.Add(batch.size());
      out.Send(std::move(batch));
    }
    if (at > 0) {
      std::memmove(c.buf.data(), c.buf.data() + at, c.have - at);
      c.have -= at;
    }
    // A connection between messages holds no buffer.
    if (c.have == 0) std::vector<uint8_t>().swap(c.buf);
    return true;
  };

  for (;;) {
    // The poll set: the wake-up, the listener, then every connection.
    polled.clear();
    polled.push_back(pollfd{wake, POLLIN, 0});
    polled.push_back(pollfd{fd, POLLIN, 0});
    for (const Conn& c : conns) polled.push_back(pollfd{c.fd, POLLIN, 0});
    const int ready = ::poll(polled.data(), polled.size(), kPollMillis);
    if (shared_->quit.Closed()) break;
    if (ready < 0 && errno != EINTR) {
      lines.Println(logger, "poll", "UnixServer.ReceiveBinaryMessages: poll:", ErrnoText(errno));
      if (clock_.WaitFor(shared_->quit, kAcceptRetryPause)) break;
      continue;
    }
    const runtime::Clock::TimePoint now = clock_.Now();

    // Connections first, from the last, so that ending one moves only ones already served.
    for (size_t k = conns.size(); k-- > 0;) {
      const short ev = polled[2 + k].revents;
      if (ev == 0) continue;
      Conn& c = conns[k];
      if (c.buf.empty()) c.buf.resize(kBinaryBufferSize);
      const ssize_t n = ::read(c.fd, c.buf.data() + c.have, c.buf.size() - c.have);
      if (n > 0) {
        c.have += static_cast<size_t>(n);
        c.last = now;
        take_messages(k);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n == 0) {
        end_conn(k, EndOfStream(c).message());
      } else {
        end_conn(k, base::Sprintf("read unix %s: %s", filename_, ErrnoText(errno)));
      }
    }

    // Connections idle too long, a partial message included, are closed.
    for (size_t k = conns.size(); k-- > 0;) {
      if (now - conns[k].last < kIdleTimeout) continue;
      counters.idle_closed.Add();
      end_conn(k, base::Sprintf("no data for %d seconds; connection closed", kIdleTimeout.count()));
    }

    if ((polled[1].revents & POLLIN) != 0) {
      const int conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      const int err = errno;
      if (shared_->quit.Closed()) {
        if (conn >= 0) ::close(conn);
        break;
      }
      if (conn < 0) {
        if (err == EINTR || err == EAGAIN || err == ECONNABORTED) continue;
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
      if (conns.size() >= kMaxConnections) {
        // One more than the limit: closed at once, so an idle crowd cannot take the
        // descriptors the agent needs for its uploads.
        counters.refused.Add();
        ::close(conn);
        lines.Println(logger, "limit", "handleBinUnixConn error:",
                      base::Sprintf("%d connections open; connection refused", kMaxConnections));
        continue;
      }
      const int rb = read_buffer_.load();
      if (rb > 0 && ::setsockopt(conn, SOL_SOCKET, SO_RCVBUF, &rb, sizeof rb) != 0) {
        lines.Println(logger, "setsockopt", "error setting receive buffer for connection:",
                      base::Sprintf("setsockopt: %s", ErrnoText(errno)));
      }
      conns.push_back(Conn{conn, {}, 0, now});
      counters.accepted.Add();
      counters.open.Add(1);
    }
    lines.Poll(logger);
  }
  // The listener is closed: what the connections already hold is read (until each is empty,
  // for at most kDrainLimit in all), then every connection ends as if its peer had gone.
  const runtime::Clock::TimePoint drain_end = clock_.Now() + kDrainLimit;
  for (size_t k = conns.size(); k-- > 0;) {
    Conn& c = conns[k];
    bool open = true;
    while (open && clock_.Now() < drain_end) {
      if (c.buf.empty()) c.buf.resize(kBinaryBufferSize);
      const ssize_t n = ::read(c.fd, c.buf.data() + c.have, c.buf.size() - c.have);
      if (n <= 0) break;
      c.have += static_cast<size_t>(n);
      open = take_messages(k);
    }
  }
  while (!conns.empty()) end_conn(conns.size() - 1, kEndOfStream);
  if (logger != nullptr)
    logger->Println("UnixServer.ReceiveBinaryMessages: listener closed; exiting");
  std::lock_guard<std::mutex> l(shared_->mu);
  if (--shared_->running == 0) shared_->idle.notify_all();
}

}  // namespace hv::ingest
