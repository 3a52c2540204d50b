#include "ingest/stream_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "base/errno_text.h"
#include "base/systemd.h"
#include "base/text.h"
#include "ingest/binary_msg.h"
#include "ingest/inet_socket.h"
#include "runtime/signal.h"

namespace hv::ingest {

using base::ErrnoText;

struct StreamServer::Shared {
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

}  // namespace

StreamServer::StreamServer(int fd, std::string socket_file, runtime::Clock& clock)
    : clock_(clock),
      socket_file_(std::move(socket_file)),
      shared_(std::make_shared<Shared>()),
      listener_(fd) {
  shared_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

StreamServer::~StreamServer() { Close().Ignore(); }

base::Error StreamServer::Close() {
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
  if (!passed_ && !socket_file_.empty()) ::unlink(socket_file_.c_str());
  return base::Error();
}

void StreamServer::SetReadBufferSize(int bytes) { read_buffer_.store(bytes); }

std::string StreamServer::LocalAddress() const {
  std::lock_guard<std::mutex> l(shared_->mu);
  return listener_ < 0 ? "" : base::SocketName(listener_);
}

void StreamServer::Serve(StreamFraming& framing, const StreamTexts& texts,
                         ConnectionCounters& counters, ErrorLines& lines, log::CoreLogger* logger,
                         std::chrono::milliseconds round) {
  int fd;
  int wake;
  {
    std::lock_guard<std::mutex> l(shared_->mu);
    if (shared_->closed) return;
    ++shared_->running;
    fd = listener_;
    wake = shared_->wake;
  }
  std::vector<StreamConn> conns;
  std::vector<pollfd> polled;
  bool logged = false;
  runtime::Clock::TimePoint last_log;

  const auto end_conn = [&](size_t i, StreamEnd why, std::string text) {
    framing.End(conns[i], why, text);
    lines.Println(logger, "end", texts.conn, text);
    ::close(conns[i].fd);
    conns[i] = std::move(conns.back());
    conns.pop_back();
    counters.open.Add(-1);
  };

  for (;;) {
    // The poll set: the wake-up, the listener, then every connection.
    polled.clear();
    polled.push_back(pollfd{wake, POLLIN, 0});
    polled.push_back(pollfd{fd, POLLIN, 0});
    for (const StreamConn& c : conns) polled.push_back(pollfd{c.fd, POLLIN, 0});
    const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(round.count()));
    if (shared_->quit.Closed()) break;
    if (ready < 0 && errno != EINTR) {
      lines.Println(logger, "poll", texts.loop + ": poll:", ErrnoText(errno));
      if (clock_.WaitFor(shared_->quit, kAcceptRetryPause)) break;
      continue;
    }
    const runtime::Clock::TimePoint now = clock_.Now();

    // Connections first, from the last, so that ending one moves only ones already served.
    for (size_t k = conns.size(); k-- > 0;) {
      if (polled[2 + k].revents == 0) continue;
      StreamConn& c = conns[k];
      if (c.buf.empty()) c.buf.resize(framing.BufferSize());
      const ssize_t n = ::read(c.fd, c.buf.data() + c.have, c.buf.size() - c.have);
      if (n > 0) {
        c.have += static_cast<size_t>(n);
        c.last = now;
        if (base::Error err = framing.Take(c)) {
          end_conn(k, StreamEnd::kBroken, err.message());
          continue;
        }
        // A connection between messages holds no buffer.
        if (c.have == 0) std::vector<uint8_t>().swap(c.buf);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n == 0) {
        end_conn(k, StreamEnd::kPeerClosed, kEndOfStream);
      } else {
        end_conn(k, StreamEnd::kReadError,
                 base::Sprintf("read %s %s: %s", texts.network, texts.address, ErrnoText(errno)));
      }
    }

    // Connections idle too long, a partial message included, are closed.
    for (size_t k = conns.size(); k-- > 0;) {
      if (now - conns[k].last < kIdleTimeout) continue;
      counters.idle_closed.Add();
      end_conn(k, StreamEnd::kIdle,
               base::Sprintf("no data for %d seconds; connection closed", kIdleTimeout.count()));
    }

    if ((polled[1].revents & POLLIN) != 0) {
      const int conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      const int err = errno;
      if (shared_->quit.Closed()) {
        if (conn >= 0) ::close(conn);
        break;
      }
      if (conn < 0 && err != EINTR && err != EAGAIN && err != ECONNABORTED) {
        if (!logged || now - last_log > kAcceptErrorLogEvery) {
          if (logger != nullptr) {
            logger->Printf("%s: accept error for %s : %s", texts.loop, texts.address,
                           base::Sprintf("accept %s %s: accept4: %s", texts.network, texts.address,
                                         ErrnoText(err)));
          }
          logged = true;
          last_log = now;
        }
        if (clock_.WaitFor(shared_->quit, kAcceptRetryPause)) break;
      } else if (conn >= 0 && conns.size() >= kMaxConnections) {
        // One more than the limit: closed at once, so an idle crowd cannot take the
        // descriptors the agent needs for its uploads.
        counters.refused.Add();
        ::close(conn);
        lines.Println(logger, "limit", texts.conn,
                      base::Sprintf("%d connections open; connection refused", kMaxConnections));
      } else if (conn >= 0) {
        const int rb = read_buffer_.load();
        if (rb > 0 && ::setsockopt(conn, SOL_SOCKET, SO_RCVBUF, &rb, sizeof rb) != 0) {
          lines.Println(logger, "setsockopt", "error setting receive buffer for connection:",
                        base::Sprintf("setsockopt: %s", ErrnoText(errno)));
        }
        conns.push_back(StreamConn{conn, {}, 0, 0, now});
        counters.accepted.Add();
        counters.open.Add(1);
      }
    }
    framing.Round(false);
    lines.Poll(logger);
  }
  // The listener is closed: what the connections already hold is read (until each is empty,
  // for at most kDrainLimit in all), then every connection ends as if its peer had gone.
  const runtime::Clock::TimePoint drain_end = clock_.Now() + kDrainLimit;
  for (size_t k = conns.size(); k-- > 0;) {
    StreamConn& c = conns[k];
    while (clock_.Now() < drain_end) {
      if (c.buf.empty()) c.buf.resize(framing.BufferSize());
      const ssize_t n = ::read(c.fd, c.buf.data() + c.have, c.buf.size() - c.have);
      if (n <= 0) break;
      c.have += static_cast<size_t>(n);
      if (base::Error err = framing.Take(c)) {
        end_conn(k, StreamEnd::kBroken, err.message());
        break;
      }
    }
  }
  while (!conns.empty()) end_conn(conns.size() - 1, StreamEnd::kListenerClosed, kEndOfStream);
  framing.Round(true);
  if (logger != nullptr) logger->Println(texts.loop + ": listener closed; exiting");
  std::lock_guard<std::mutex> l(shared_->mu);
  if (--shared_->running == 0) shared_->idle.notify_all();
}

}  // namespace hv::ingest
