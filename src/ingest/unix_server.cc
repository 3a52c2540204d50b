/*
 * Serves the binary protocol on a Unix-domain stream socket. Listen binds and listens; Adopt takes
 * a socket the service manager passed already listening. ReceiveGobMessages hands the shared
 * stream loop Serve a BinaryFraming, which cuts each connection's buffered bytes into
 * length-prefixed messages. Each message is decoded into its own batch and sent on the queue. A
 * partial message stays in the connection's buffer until more bytes arrive, or until the peer
 * closes, when End turns the leftover bytes into an error text.
 */
#include "ingest/unix_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "base/errno_text.h"
#include "base/text.h"
#include "ingest/binary_msg.h"
#include "ingest/counters.h"
#include "ingest/error_lines.h"
#include "ingest/unix_socket.h"
#include "stats/stats.h"

namespace hv::ingest {

using base::ErrnoText;

namespace {

// The longest the loop sleeps in poll: idle deadlines are checked at least this often.
constexpr std::chrono::milliseconds kPollPeriod(250);

// The counters of the Unix-domain listener.
ConnectionCounters& UnixCounters() {
  // Made once, on the first call, and never freed, so every Unix-domain loop in the process counts
  // into the same metrics.
  static ConnectionCounters* c = new ConnectionCounters{
      stats::Default().GetGauge("hv_aggregator_unix_connections_open",
                                "Unix-domain connections open now"),
      stats::Default().GetCounter("hv_aggregator_unix_connections_accepted_total",
                                  "Unix-domain connections accepted"),
      stats::Default().GetCounter(
          "hv_aggregator_unix_connections_refused_total",
          "Unix-domain connections closed at once because the connection limit was reached"),
      stats::Default().GetCounter("hv_aggregator_unix_connections_idle_closed_total",
                                  "Unix-domain connections closed after 30 s without a byte"),
  };
  return *c;
}

// The binary messages of a connection: a 2-byte size, then the message.
class BinaryFraming : public StreamFraming {
 public:
  BinaryFraming(BatchQueue& out, ErrorLines& lines, log::CoreLogger* logger)
      : out_(out), lines_(lines), logger_(logger), ingested_("unix") {}

  size_t BufferSize() const override { return kBinaryBufferSize; }

  base::Error Take(StreamConn& c) override {
    size_t at = 0;
    while (c.have - at >= 2) {
      // A big-endian 16-bit size that counts the two header bytes too, since the decoded span
      // starts at `at`: bytes 00 10 mean a 16-byte message. A size of 2 or less holds no payload.
      const size_t size = size_t{c.buf[at]} << 8 | c.buf[at + 1];
      if (size <= 2) return base::Error("message header read has invalid payload.");
      // A message larger than the connection buffer could never be completed, so the stream is
      // rejected at once instead of waiting.
      if (size > kBinaryBufferSize) {
        return base::Error(base::Sprintf("buffer is too small for message size %d", size));
      }
      // The message is not complete yet: its bytes stay in the buffer until the next read adds to
      // them.
      if (c.have - at < size) break;
      Batch batch = out_.Spare();
      base::Error err =
          DecodeObservationsBin(std::span<const uint8_t>(c.buf.data() + at, size), batch);
      at += size;
      ingested_.datagrams.Add();
      // A message that fails to decode is counted and logged, and its batch is given back. The
      // messages after it are still taken, because the header already told where it ends.
      if (err) {
        ingested_.DecodeError(err.message());
        lines_.Println(logger_, "decode", "handleBinUnixConn:", err);
        out_.Recycle(std::move(batch));
        continue;
      }
      ingested_.observations.Add(batch.size());
      out_.Send(std::move(batch));
    }
    if (at > 0) {
      // Moves the unconsumed tail, at most one partial message, to the front of the buffer so that
      // the next read appends to it.
      std::memmove(c.buf.data(), c.buf.data() + at, c.have - at);
      c.have -= at;
    }
    return base::Error();
  }

  // The error that ends a stream at `have` bytes of a message.
  void End(StreamConn& c, StreamEnd why, std::string& text) override {
    // Only a peer that closes in the middle of a message yields an error. For example, 5 bytes
    // held with header 00 20 give "read 5 bytes of 32 needed".
    if (why != StreamEnd::kPeerClosed || c.have == 0) return;
    if (c.have < 2) {
      text = "unexpected EOF";
      return;
    }
    const size_t size = size_t{c.buf[0]} << 8 | c.buf[1];
    text = base::Sprintf("message truncated, read %d bytes of %d needed.", c.have, size);
  }

 private:
  BatchQueue& out_;
  ErrorLines& lines_;
  log::CoreLogger* logger_;
  ListenerCounters ingested_;
};

}  // namespace

base::Result<std::unique_ptr<UnixServer>> UnixServer::Listen(std::string_view path,
                                                             runtime::Clock& clock) {
  base::Result<int> bound = BindUnixSocket("unix", path, SOCK_STREAM);
  if (!bound.ok()) return bound.error();
  const int fd = *bound;
  const std::string p(path);
  // If listen fails, the file just bound is removed along with the descriptor, so that nothing is
  // left at the path.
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
    : StreamServer(fd, filename, clock), filename_(std::move(filename)) {}

void UnixServer::ReceiveMessages(BatchQueue&, log::CoreLogger*) {
  throw base::TaskFault("the text protocol is not served on Unix-domain sockets");
}

void UnixServer::ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) {
  ErrorLines lines("unix", clock_);
  BinaryFraming framing(out, lines, logger);
  const StreamTexts texts{"unix", filename_, "UnixServer.ReceiveBinaryMessages",
                          "handleBinUnixConn error:"};
  Serve(framing, texts, UnixCounters(), lines, logger, kPollPeriod);
}

}  // namespace hv::ingest
