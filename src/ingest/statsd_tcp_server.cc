/*
 * Serves StatsD lines over TCP. Listen binds and listens, Adopt wraps a socket that is already
 * listening, and ReceiveMessages runs the stream loop with a StatsdLineFraming. The framing splits
 * each read into lines, decodes each completed line into a spare batch from the queue, and sends
 * non-empty batches on while recycling empty ones. At each round of the loop it flushes held
 * gauges, sets and timer statistics. Every use of the decoder, in the framing and in HandOnHeld,
 * takes decoder_mu_.
 */
#include "ingest/statsd_tcp_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <utility>

#include "base/errno_text.h"
#include "base/text.h"
#include "ingest/counters.h"
#include "ingest/error_lines.h"
#include "ingest/inet_socket.h"
#include "ingest/line_stream.h"
#include "ingest/statsd_line.h"
#include "ingest/udp_server.h"
#include "stats/stats.h"
#include "telemetry/ts.h"

namespace hv::ingest {

namespace {

constexpr char kListener[] = "statsd_tcp";

// The connection counters of the listener, labelled listener="statsd_tcp".
ConnectionCounters& TcpCounters() {
  // Built once, on the first call; C++ makes the static's initialisation thread-safe. The counters
  // are never freed, so the returned reference stays valid for the rest of the process.
  static ConnectionCounters* c = [] {
    const stats::Labels label = {{"listener", kListener}};
    return new ConnectionCounters{
        stats::Default().GetGauge("hv_aggregator_ingest_connections_open",
                                  "Stream connections open now, by listener.", label),
        stats::Default().GetCounter("hv_aggregator_ingest_connections_accepted_total",
                                    "Stream connections accepted, by listener.", label),
        stats::Default().GetCounter(
            "hv_aggregator_ingest_connections_refused_total",
            "Stream connections closed at once because the connection limit was reached.", label),
        stats::Default().GetCounter("hv_aggregator_ingest_connections_idle_closed_total",
                                    "Stream connections closed after 30 s without a byte.", label),
    };
  }();
  return *c;
}

// StatsD lines over a connection, decoded as they complete.
class StatsdLineFraming : public StreamFraming {
 public:
  StatsdLineFraming(BatchQueue& out, StatsdDecoder& decoder, std::mutex& decoder_mu,
                    ErrorLines& lines, log::CoreLogger* logger, runtime::Clock& clock)
      : out_(out),
        decoder_(decoder),
        decoder_mu_(decoder_mu),
        lines_(lines),
        logger_(logger),
        clock_(clock),
        counters_(kListener),
        on_error_([this](const base::Error& err) {
          // Every decode error, including the refused and over-long line reports raised below,
          // goes through ErrorLines under the "decode" kind.
          lines_.Println(logger_, "decode", "unable to decode line:", err);
        }) {}

  size_t BufferSize() const override { return kLineBufferSize; }

  base::Error Take(StreamConn& c) override {
    counters_.datagrams.Add();
    // A non-zero result means a line longer than kMaxStreamLine was met. It is counted and
    // reported, but Take still returns an empty error so that the connection stays open.
    if (TakeLines(c, [this](std::string_view text) { Decode(text); }) != 0) {
      const base::Error refused(base::Sprintf(
          "line longer than %d bytes: refused, the connection goes on", kMaxStreamLine));
      counters_.DecodeError(refused.message());
      on_error_(refused);
    }
    return base::Error();
  }

  void End(StreamConn& c, StreamEnd why, std::string& text) override {
    // The bytes read after the last line feed, which are not yet a complete line.
    const std::string_view rest = LineRest(c);
    if (rest.empty()) return;
    // The peer closed its side: its last line needs no line feed, as in a datagram.
    if (why == StreamEnd::kPeerClosed) {
      Decode(rest);
      return;
    }
    // Any other end (an error, idle, the listener closing) drops the partial line. The drop is
    // counted and appended to the connection's closing text instead of going to on_error_.
    const base::Error cut(
        base::Sprintf("line cut off by the end of the connection: %d bytes dropped", rest.size()));
    counters_.DecodeError(cut.message());
    text += "; " + cut.message();
  }

  void Round(bool closing) override {
    // The spare batch is taken before the lock, so the decoder mutex is never held while waiting
    // on the queue.
    Batch held = out_.Spare();
    {
      std::lock_guard<std::mutex> l(decoder_mu_);
      // The flush is stamped with the clock's current second. When the connection is closing,
      // all=true asks the decoder to give up everything it holds.
      decoder_.Flush(Now(), held, /*all=*/closing);
    }
    Send(std::move(held));
  }

 private:
  telemetry::Ts Now() const { return telemetry::Ts::FromTime(clock_.Now()); }

  void Decode(std::string_view text) {
    // Each completed line gets its own batch. The observation count is taken after the lock is
    // released, from what the decoder appended.
    Batch batch = out_.Spare();
    {
      std::lock_guard<std::mutex> l(decoder_mu_);
      decoder_.DecodeDatagram(text, Now(), batch, on_error_);
    }
    counters_.observations.Add(batch.size());
    Send(std::move(batch));
  }

  void Send(Batch&& batch) {
    // An empty batch goes back to the queue's spare pool instead of being sent as an empty
    // message.
    if (batch.empty()) {
      out_.Recycle(std::move(batch));
    } else {
      out_.Send(std::move(batch));
    }
  }

  BatchQueue& out_;
  StatsdDecoder& decoder_;
  std::mutex& decoder_mu_;  // taken around each use of decoder_, never while sending
  ErrorLines& lines_;
  log::CoreLogger* logger_;
  runtime::Clock& clock_;
  ListenerCounters counters_;
  const StatsdDecoder::OnError on_error_;
};

}  // namespace

base::Result<std::unique_ptr<StatsdTcpServer>> StatsdTcpServer::Listen(
    std::string_view address, StatsdTagKeys tag_keys, std::vector<TimerStatistic> timer_statistics,
    runtime::Clock& clock) {
  base::Result<int> fd = BindInetSocket("tcp", address, SOCK_STREAM);
  if (!fd.ok()) return fd.error();
  if (::listen(*fd, SOMAXCONN) != 0) {
    // errno is saved before close, which could overwrite it. The socket is closed so a failed
    // Listen leaks no descriptor.
    const int err = errno;
    ::close(*fd);
    return base::Error(base::Sprintf("listen tcp %s: listen: %s", address, base::ErrnoText(err)));
  }
  return std::unique_ptr<StatsdTcpServer>(new StatsdTcpServer(
      *fd, std::string(address), std::move(tag_keys), std::move(timer_statistics), clock));
}

std::unique_ptr<StatsdTcpServer> StatsdTcpServer::Adopt(
    int fd, std::string_view address, StatsdTagKeys tag_keys,
    std::vector<TimerStatistic> timer_statistics, runtime::Clock& clock) {
  std::unique_ptr<StatsdTcpServer> s(new StatsdTcpServer(
      fd, std::string(address), std::move(tag_keys), std::move(timer_statistics), clock));
  // Marks the descriptor as belonging to the service manager, so Close leaves it open.
  s->passed_ = true;
  return s;
}

StatsdTcpServer::StatsdTcpServer(int fd, std::string address, StatsdTagKeys tag_keys,
                                 std::vector<TimerStatistic> timer_statistics,
                                 runtime::Clock& clock)
    : StreamServer(fd, "", clock),
      address_(std::move(address)),
      decoder_(std::move(tag_keys), kListener, std::move(timer_statistics)) {}

void StatsdTcpServer::HandOnHeld(telemetry::Ts now, Batch& batch) {
  std::lock_guard<std::mutex> l(decoder_mu_);
  decoder_.HandOn(now, batch);
}

void StatsdTcpServer::ReceiveGobMessages(BatchQueue&, log::CoreLogger*) {
  throw base::TaskFault("the binary protocol is not served on the StatsD listener");
}

void StatsdTcpServer::ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) {
  ErrorLines lines(kListener, clock_);
  // A new framing and ErrorLines are made on each call. The decoder and its mutex live in the
  // server, so held state survives a restarted loop.
  StatsdLineFraming framing(out, decoder_, decoder_mu_, lines, logger, clock_);
  const StreamTexts texts{"tcp", address_, "StatsdTcpServer.ReceiveMessages",
                          "statsd tcp connection:"};
  // The loop wakes as often as the UDP StatsD loop, to hand on held gauges and sets in time.
  Serve(framing, texts, TcpCounters(), lines, logger,
        std::chrono::duration_cast<std::chrono::milliseconds>(UdpServer::kStatsdWake));
}

}  // namespace hv::ingest
