#include "ingest/udp_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <thread>
#include <vector>

#include "base/errno_text.h"
#include "base/systemd.h"
#include "base/text.h"
#include "ingest/binary_msg.h"
#include "ingest/counters.h"
#include "ingest/error_lines.h"
#include "ingest/inet_socket.h"
#include "ingest/proto_line.h"
#include "ingest/statsd_line.h"
#include "ingest/unix_socket.h"
#include "telemetry/ts.h"

namespace hv::ingest {

namespace {

using base::ErrnoText;

// Receive buffers for one loop: `count` buffers of `size` bytes, made once and reused.
class Datagrams {
 public:
  Datagrams(size_t count, size_t size)
      : size_(size),
        storage_(count * size),
        control_(count * kControlWords),
        iov_(count),
        msgs_(count) {
    for (size_t i = 0; i < count; ++i) {
      iov_[i].iov_base = storage_.data() + i * size;
      iov_[i].iov_len = size;
      std::memset(&msgs_[i], 0, sizeof msgs_[i]);
      msgs_[i].msg_hdr.msg_iov = &iov_[i];
      msgs_[i].msg_hdr.msg_iovlen = 1;
      msgs_[i].msg_hdr.msg_control = control_.data() + i * kControlWords;
    }
  }

  // Waits for at least one datagram and takes every further one already waiting. Returns the
  // number received, or -1 with errno set.
  //
  // After a call that found the socket all but empty while traffic flows, the next one first
  // naps, so that it takes a batch rather than a datagram or two: under a steady stream this
  // wakes the loop (and its consumer) hundreds of times a second instead of once per datagram.
  // The nap is kept short enough that the socket's receive buffer, at the rate just seen, fills
  // to a small share meanwhile; with a small buffer and a high rate there is no nap at all.
  //
  // `waiting_only`: takes only datagrams already waiting, without a nap; -1 with EAGAIN when
  // there are none.
  int Receive(int fd, bool waiting_only = false) {
    if (nap_.count() > 0 && !waiting_only) std::this_thread::sleep_for(nap_);
    for (;;) {
      for (mmsghdr& m : msgs_) m.msg_hdr.msg_controllen = kControlWords * sizeof(uint64_t);
      const int n = ::recvmmsg(fd, msgs_.data(), static_cast<unsigned>(msgs_.size()),
                               waiting_only ? MSG_DONTWAIT : MSG_WAITFORONE, nullptr);
      if (n >= 0) {
        nap_ = NapAfter(fd, n);
        return n;
      }
      // A failed call leaves errno for the caller, so nothing else runs after it.
      if (errno != EINTR) {
        nap_ = std::chrono::microseconds(0);
        return n;
      }
    }
  }

  // The bytes of datagram i as received (at most the buffer size).
  std::span<const uint8_t> Data(size_t i) const {
    const size_t n = std::min<size_t>(msgs_[i].msg_len, size_);
    return std::span<const uint8_t>(storage_.data() + i * size_, n);
  }
  // Whether datagram i was longer than the buffer and so cut by the kernel.
  bool Truncated(size_t i) const { return (msgs_[i].msg_hdr.msg_flags & MSG_TRUNC) != 0; }

  // The `n` datagrams of the last call without the empty ones that end them: the call of a
  // listener being closed is woken by the socket's shutdown, which it receives as one empty
  // datagram that no sender sent.
  int WithoutShutdownMark(int n) const {
    while (n > 0 && msgs_[static_cast<size_t>(n - 1)].msg_len == 0) --n;
    return n;
  }

  // Adds to `drops` the datagrams the kernel dropped since the last call, read from the drop
  // count the first `n` datagrams carry (the count when each was queued; it counts from the
  // socket's creation and wraps at 32 bits).
  void CountDrops(int n, stats::Counter& drops) {
    for (int i = n - 1; i >= 0; --i) {
      msghdr& h = msgs_[static_cast<size_t>(i)].msg_hdr;
      for (cmsghdr* c = CMSG_FIRSTHDR(&h); c != nullptr; c = CMSG_NXTHDR(&h, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SO_RXQ_OVFL) continue;
        uint32_t total = 0;
        std::memcpy(&total, CMSG_DATA(c), sizeof total);
        if (total != drops_seen_) drops.Add(static_cast<uint32_t>(total - drops_seen_));
        drops_seen_ = total;
        return;  // the last datagram's count covers the earlier ones
      }
    }
  }

 private:
  static constexpr size_t kControlWords =
      (CMSG_SPACE(sizeof(uint32_t)) + sizeof(uint64_t) - 1) / sizeof(uint64_t);
  static constexpr std::chrono::microseconds kMaxNap{1000};
  static constexpr std::chrono::microseconds kMinNap{100};
  static constexpr std::chrono::microseconds kWindow{1000};
  // What the kernel charges to the receive buffer for a datagram beyond its bytes (measured on
  // loopback: 1 280 bytes for a datagram of 300).
  static constexpr double kChargePerDatagram = 1024;
  // The share of the receive buffer that may fill during a nap. Senders send in bursts well
  // above their average rate, so the share is small: with the default buffer of about 200 KiB
  // a stream of a few hundred thousand datagrams a second gets no nap.
  static constexpr double kBufferShare = 1.0 / 16;

  // Counts the `n` datagrams (n >= 0) of the call that just returned, tracks the arrival rate
  // over windows of about a millisecond and returns the nap before the next receive call: none
  // unless this call took less than a quarter of the slots, and never longer than kBufferShare
  // of the buffer takes to fill at the last window's rate.
  std::chrono::microseconds NapAfter(int fd, int n) {
    const auto now = std::chrono::steady_clock::now();
    window_datagrams_ += static_cast<size_t>(n);
    for (int i = 0; i < n; ++i) window_bytes_ += msgs_[static_cast<size_t>(i)].msg_len;
    const auto elapsed = now - window_start_;
    if (elapsed >= kWindow) {
      const double seconds = std::chrono::duration<double>(elapsed).count();
      // Bytes charged to the buffer per second at the rate of the window that just ended.
      charge_rate_ = (static_cast<double>(window_bytes_) +
                      static_cast<double>(window_datagrams_) * kChargePerDatagram) /
                     seconds;
      // Saw one datagram or none: traffic that is not steady is taken without delay.
      if (window_datagrams_ <= 1) charge_rate_ = 0;
      window_start_ = now;
      window_datagrams_ = 0;
      window_bytes_ = 0;
      int buffer = 0;
      socklen_t len = sizeof buffer;
      if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, &len) == 0) buffer_bytes_ = buffer;
    }
    if (n == 0 || static_cast<size_t>(n) >= msgs_.size() / 4 || charge_rate_ <= 0) {
      return std::chrono::microseconds(0);
    }
    const auto nap = std::chrono::microseconds(static_cast<int64_t>(
        kBufferShare * static_cast<double>(buffer_bytes_) / charge_rate_ * 1e6));
    if (nap < kMinNap) return std::chrono::microseconds(0);
    return std::min(nap, kMaxNap);
  }

  size_t size_;
  std::chrono::microseconds nap_{0};
  std::chrono::steady_clock::time_point window_start_;
  size_t window_datagrams_ = 0;
  size_t window_bytes_ = 0;
  double charge_rate_ = 0;   // bytes per second charged to the receive buffer
  int buffer_bytes_ = 0;     // the receive buffer's size, as the kernel reports it
  uint32_t drops_seen_ = 0;  // the socket's drop count as last read
  std::vector<uint8_t> storage_;
  std::vector<uint64_t> control_;  // one control message buffer per datagram
  std::vector<iovec> iov_;
  std::vector<mmsghdr> msgs_;
};

std::string_view AsText(std::span<const uint8_t> b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

// How long a receive loop, once its listener is closed, goes on reading what the socket already
// holds: until the socket is empty, and at most `limit`, so that a sender flooding it cannot
// hold the shutdown. A socket passed by the service manager stays with the manager, and the
// next instance reads what it holds: its loop ends as soon as it has decoded what it had read.
class DrainBudget {
 public:
  static constexpr std::chrono::milliseconds kLimit{2000};

  bool started() const { return started_; }
  void Start(bool passed) {
    started_ = true;
    end_ = std::chrono::steady_clock::now() + (passed ? std::chrono::milliseconds(0) : kLimit);
  }
  bool Over() const { return std::chrono::steady_clock::now() >= end_; }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point end_;
};

// What a receive loop does after a call that returned `n`: once the listener is `closed`, it
// drains what the socket still holds (and drops from `n` the empty datagram the shutdown woke
// the call with); it takes the datagrams, receives again, or ends.
enum class Next { kTake, kAgain, kEnd };
Next AfterReceive(DrainBudget& drain, const Datagrams& dg, bool closed, bool passed, int& n) {
  const bool closing = !drain.started() && closed;
  if (closing) drain.Start(passed);
  if (drain.started()) n = dg.WithoutShutdownMark(n);
  if (closing && n <= 0) return Next::kAgain;
  if (drain.started() && n <= 0) return Next::kEnd;
  return Next::kTake;
}

// The receive buffer the kernel granted (it reports twice that, the rest being bookkeeping).
double GrantedBuffer(int fd) {
  int granted = 0;
  socklen_t len = sizeof granted;
  if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &len) != 0) return 0;
  return granted / 2;
}

}  // namespace

base::Result<std::unique_ptr<UdpServer>> UdpServer::Listen(std::string_view network,
                                                           std::string_view address,
                                                           runtime::Clock& clock) {
  base::Result<int> fd = BindInetSocket(network, address, SOCK_DGRAM);
  if (!fd.ok()) return fd.error();
  // Every datagram read then carries the count of datagrams the socket dropped so far.
  const int on = 1;
  ::setsockopt(*fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
  return std::unique_ptr<UdpServer>(
      new UdpServer(*fd, std::string(network), std::string(address), clock));
}

base::Result<std::unique_ptr<UdpServer>> UdpServer::ListenUnixgram(std::string_view path,
                                                                   runtime::Clock& clock) {
  base::Result<int> bound = BindUnixSocket("unixgram", path, SOCK_DGRAM);
  if (!bound.ok()) return bound.error();
  const int fd = *bound;
  const std::string p(path);
  std::unique_ptr<UdpServer> s(new UdpServer(fd, "unixgram", p, clock));
  s->unix_path_ = p;
  return s;
}

std::unique_ptr<UdpServer> UdpServer::Adopt(int fd, std::string_view network,
                                            std::string_view address, runtime::Clock& clock) {
  std::unique_ptr<UdpServer> s(
      new UdpServer(fd, std::string(network), std::string(address), clock));
  s->passed_ = true;
  if (network == "unixgram") s->unix_path_ = std::string(address);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
  const timeval wake{0, kPassedWake.count()};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
  return s;
}

UdpServer::UdpServer(int fd, std::string network, std::string address, runtime::Clock& clock)
    : network_(std::move(network)), address_(std::move(address)), clock_(clock), fd_(fd) {}

UdpServer::~UdpServer() {
  if (fd_ >= 0) ::close(fd_);
}

base::Error UdpServer::Close() {
  std::lock_guard<std::mutex> l(mu_);
  if (closed_) {
    return base::Error(
        base::Sprintf("close %s %s: use of closed network connection", network_, address_));
  }
  closed_ = true;
  exit_.store(true, std::memory_order_release);
  // Shutting the socket down wakes a receive call blocked in another task; the descriptor is
  // released only when no loop can be using it any more, so its number is never reused under
  // a running loop.
  // A passed socket is shared with the service manager, which keeps it for the next instance:
  // it is not shut down (its loop wakes every kPassedWake) and its file stays.
  if (!passed_) ::shutdown(fd_, SHUT_RDWR);
  if (loops_ == 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!unix_path_.empty() && !passed_) ::unlink(unix_path_.c_str());
  return base::Error();
}

int UdpServer::EnterLoop() {
  std::lock_guard<std::mutex> l(mu_);
  if (closed_) return -1;
  ++loops_;
  return fd_;
}

void UdpServer::LeaveLoop() {
  std::lock_guard<std::mutex> l(mu_);
  if (--loops_ == 0 && closed_ && fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void UdpServer::SetListenerLabel(std::string label) {
  std::lock_guard<std::mutex> l(mu_);
  label_ = std::move(label);
}

std::string UdpServer::Label(std::string_view by_protocol) const {
  std::lock_guard<std::mutex> l(mu_);
  return label_.empty() ? std::string(by_protocol) : label_;
}

void UdpServer::SetReadBufferSize(int bytes) {
  std::lock_guard<std::mutex> l(mu_);
  if (fd_ < 0) return;
  // The kernel reports twice the size it granted (the rest is its bookkeeping).
  int granted = 0;
  socklen_t len = sizeof granted;
  // The service manager sizes a passed socket as root (ReceiveBuffer=): asking again without
  // privileges would cut it down to net.core.rmem_max, so one that holds enough is kept.
  if (passed_ && ::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &granted, &len) == 0 &&
      granted / 2 >= bytes) {
    return;
  }
  // Beyond the system's limit only a privileged process gets what it asks for.
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  }
  len = sizeof granted;
  if (::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &granted, &len) == 0 && granted / 2 < bytes) {
    log::Printf(
        "listen %s %s: receive buffer of %d bytes, less than the %d asked for; raise "
        "net.core.rmem_max to get more",
        network_, address_, granted / 2, bytes);
  }
}

void UdpServer::UseStatsd(StatsdTagKeys tag_keys, std::vector<TimerStatistic> timer_statistics) {
  statsd_ = true;
  std::lock_guard<std::mutex> l(statsd_mu_);
  statsd_decoder_ =
      std::make_unique<StatsdDecoder>(std::move(tag_keys), "statsd", std::move(timer_statistics));
}

void UdpServer::HandOnHeld(telemetry::Ts now, Batch& batch) {
  if (!statsd_) return;
  std::lock_guard<std::mutex> l(statsd_mu_);
  statsd_decoder_->HandOn(now, batch);
}

std::string UdpServer::LocalAddress() const {
  std::lock_guard<std::mutex> l(mu_);
  return fd_ < 0 ? std::string() : base::SocketName(fd_);
}

void UdpServer::ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) {
  const int fd = EnterLoop();
  if (fd < 0) return;
  // The StatsD protocol holds gauges and sets until their second is over: its loop wakes at
  // least every kStatsdWake to hand them on when no datagram arrives (unless the accumulate
  // loop takes them). The decoder is used under statsd_mu_, never while the loop waits for the
  // queue: the accumulate loop, which empties the queue, takes the lock too.
  const bool statsd = statsd_;
  if (statsd) {
    const timeval wake{0, kStatsdWake.count()};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
  }
  const size_t buffer_size = statsd ? kStatsdBufferSize : kTextBufferSize;
  Datagrams dg(kTextDatagramsPerRead, buffer_size);
  const std::string label = Label(statsd ? "statsd" : "text");
  ListenerCounters counters(label);
  counters.receive_buffer_bytes.Set(GrantedBuffer(fd));
  ErrorLines lines(label, clock_);
  // The StatsD decoder counts its errors by its own reasons.
  const bool count_errors = !statsd;
  auto on_error = [logger, &counters, &lines, count_errors](const base::Error& err) {
    if (count_errors) counters.DecodeError(err.message());
    lines.Println(logger, "decode", "unable to decode line:", err);
  };
  telemetry::Ts now;
  DrainBudget drain;
  for (;;) {
    // Closed: a passed socket keeps what it holds for the next instance.
    if (passed_ && exit_.load(std::memory_order_acquire)) break;
    int n = dg.Receive(fd, drain.started());
    const int err = errno;
    now = telemetry::Ts::FromTime(clock_.Now());
    // Closed: what the socket already holds is still read, and what was just read is kept.
    const Next next = AfterReceive(drain, dg, exit_.load(std::memory_order_acquire), passed_, n);
    if (next == Next::kAgain) continue;
    if (next == Next::kEnd) break;
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
      if (!statsd) continue;
      Batch held = out.Spare();
      {
        std::lock_guard<std::mutex> l(statsd_mu_);
        statsd_decoder_->Flush(now, held);
      }
      if (held.empty()) {
        out.Recycle(std::move(held));
      } else {
        out.Send(std::move(held));
      }
      continue;
    }
    if (n < 0) {
      lines.Println(logger, "read", "error reading:",
                    base::Sprintf("read %s %s: %s", network_, address_, ErrnoText(err)));
      continue;
    }
    counters.datagrams.Add(static_cast<uint64_t>(n));
    dg.CountDrops(n, counters.kernel_drops);
    lines.Poll(logger);
    Batch batch = out.Spare();
    std::unique_lock<std::mutex> decoding(statsd_mu_, std::defer_lock);
    if (statsd) {
      decoding.lock();
      statsd_decoder_->Flush(now, batch);
    }
    for (int i = 0; i < n; ++i) {
      std::string_view text = AsText(dg.Data(i));
      if (dg.Truncated(i)) {
        // The kernel cut the datagram at the end of the buffer: the bytes after the last line
        // feed are the start of a line whose rest was lost, so it is not decoded.
        const size_t last = text.rfind('\n');
        text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
        const base::Error cut(base::Sprintf(
            "datagram longer than %d bytes: the line cut off at the end was dropped", buffer_size));
        // The StatsD decoder counts only what it decodes; the cut line never reaches it.
        if (statsd) counters.DecodeError(cut.message());
        on_error(cut);
      }
      if (statsd) {
        statsd_decoder_->DecodeDatagram(text, now, batch, on_error);
      } else {
        DecodeDatagram(text, now, batch, on_error);
      }
    }
    if (decoding.owns_lock()) decoding.unlock();
    counters.observations.Add(batch.size());
    out.Send(std::move(batch));
    if (drain.started() && drain.Over()) break;
  }
  if (statsd) {
    // The values still held go on with the last batch.
    Batch held = out.Spare();
    {
      std::lock_guard<std::mutex> l(statsd_mu_);
      statsd_decoder_->Flush(now, held, /*all=*/true);
    }
    if (!held.empty()) out.Send(std::move(held));
  }
  LeaveLoop();
}

void UdpServer::ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) {
  const int fd = EnterLoop();
  if (fd < 0) return;
  Datagrams dg(kBinaryDatagramsPerRead, kBinaryBufferSize);
  ListenerCounters counters(Label("binary"));
  counters.receive_buffer_bytes.Set(GrantedBuffer(fd));
  ErrorLines lines(Label("binary"), clock_);
  DrainBudget drain;
  for (;;) {
    if (passed_ && exit_.load(std::memory_order_acquire)) break;
    int n = dg.Receive(fd, drain.started());
    const int err = errno;
    const Next next = AfterReceive(drain, dg, exit_.load(std::memory_order_acquire), passed_, n);
    if (next == Next::kAgain) continue;
    if (next == Next::kEnd) break;
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) continue;
    if (n < 0) {
      lines.Println(logger, "read", "error reading binary sample:",
                    base::Sprintf("read %s %s: %s", network_, address_, ErrnoText(err)));
      continue;
    }
    counters.datagrams.Add(static_cast<uint64_t>(n));
    dg.CountDrops(n, counters.kernel_drops);
    lines.Poll(logger);
    Batch batch = out.Spare();
    for (int i = 0; i < n; ++i) {
      base::Error derr;
      if (dg.Truncated(i)) {
        derr = base::Error(base::Sprintf("datagram longer than %d bytes, not a valid message.",
                                         kBinaryBufferSize));
      } else {
        derr = DecodeObservationsBin(dg.Data(i), batch);
      }
      if (derr) {
        counters.DecodeError(derr.message());
        lines.Println(logger, "decode", "ReceiveGobMessages:", derr);
      }
    }
    counters.observations.Add(batch.size());
    // A receive call whose datagrams all failed forwards nothing.
    if (batch.empty()) {
      out.Recycle(std::move(batch));
    } else {
      out.Send(std::move(batch));
    }
    if (drain.started() && drain.Over()) break;
  }
  LeaveLoop();
}

}  // namespace hv::ingest
