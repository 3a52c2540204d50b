#pragma once

// Connections and dialers: a byte stream with read and write deadlines, the TCP dialer
// (`Direct`), and the wrapper that renews a per-operation deadline before every read and write.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::runtime {
class Clock;
}

namespace hv::net {

class CancelToken;

using Deadline = std::chrono::steady_clock::time_point;  // Deadline{} = none

// The time on `clock` as a Deadline: the steady clock when null, else the clock's reading
// (a runtime::FakeClock makes deadlines on it pass when a test advances it).
Deadline NowOn(const runtime::Clock* clock);

// A request-level stop that bounds every blocking operation of a connection while it is set:
// a phase deadline (reported with `phase_text`), the request's total deadline (reported with
// `total_text`, and noted in `total_expired`) and an optional cancel token. Both deadlines are
// read on `clock` (see NowOn); a connection's own read and write deadlines stay on the steady
// clock.
struct Interrupt {
  Deadline phase;
  std::string phase_text;
  Deadline total;
  std::string total_text;
  const CancelToken* cancel = nullptr;
  const runtime::Clock* clock = nullptr;
  mutable bool total_expired = false;
};

// A bidirectional byte stream. Not safe for concurrent use except Close, which may be called
// from any thread to make blocked operations fail.
class Conn {
 public:
  virtual ~Conn() = default;
  // Reads up to `n` bytes; 0 means the peer closed its side.
  virtual base::Result<size_t> Read(char* buf, size_t n) = 0;
  // Writes all `n` bytes or fails.
  virtual base::Error Write(const char* buf, size_t n) = 0;
  virtual base::Error SetReadDeadline(Deadline d) = 0;
  virtual base::Error SetWriteDeadline(Deadline d) = 0;
  // REQUIRES: `intr` outlives its use; nullptr clears it.
  virtual void SetInterrupt(const Interrupt* intr) = 0;
  virtual void Close() = 0;
  // True when the idle connection has no pending input and has not been closed by the peer.
  virtual bool IdleAlive() = 0;
  virtual std::string LocalAddress() const = 0;
  virtual std::string RemoteAddress() const = 0;

  base::Error WriteString(std::string_view s) { return Write(s.data(), s.size()); }
  // Reads exactly `n` bytes; a short stream fails with "EOF" or "unexpected EOF".
  base::Error ReadFull(char* buf, size_t n);
};

// Wraps an open socket descriptor (takes ownership).
std::unique_ptr<Conn> NewTcpConn(int fd);

// Applies the process-wide connRWTimeout before every read and write of the wrapped
// connection; every other operation goes to the wrapped connection unchanged.
class RwTimeoutConn : public Conn {
 public:
  explicit RwTimeoutConn(std::unique_ptr<Conn> inner) : inner_(std::move(inner)) {}
  base::Result<size_t> Read(char* buf, size_t n) override;
  base::Error Write(const char* buf, size_t n) override;
  base::Error SetReadDeadline(Deadline d) override { return inner_->SetReadDeadline(d); }
  base::Error SetWriteDeadline(Deadline d) override { return inner_->SetWriteDeadline(d); }
  void SetInterrupt(const Interrupt* intr) override { inner_->SetInterrupt(intr); }
  void Close() override { inner_->Close(); }
  bool IdleAlive() override { return inner_->IdleAlive(); }
  std::string LocalAddress() const override { return inner_->LocalAddress(); }
  std::string RemoteAddress() const override { return inner_->RemoteAddress(); }

 private:
  std::unique_ptr<Conn> inner_;
};

// Anything that opens connections.
class Dialer {
 public:
  virtual ~Dialer() = default;
  // `network` is "tcp", "tcp4" or "tcp6"; `address` is host:port. `intr` (may be null) bounds
  // the dial and stays attached to the returned connection's transport.
  virtual base::Result<std::unique_ptr<Conn>> DialWith(std::string_view network,
                                                       std::string_view address,
                                                       const Interrupt* intr) = 0;
  base::Result<std::unique_ptr<Conn>> Dial(std::string_view network, std::string_view address) {
    return DialWith(network, address, nullptr);
  }
};

// A plain TCP dialer. A connect that takes longer than `connect_timeout` (0 = no limit) fails
// with "dial tcp <address>: i/o timeout"; `keep_alive` > 0 turns on TCP keep-alive probes
// with that idle time and interval.
class TcpDialer : public Dialer {
 public:
  TcpDialer(std::chrono::nanoseconds connect_timeout, std::chrono::nanoseconds keep_alive)
      : connect_timeout_(connect_timeout), keep_alive_(keep_alive) {}
  base::Result<std::unique_ptr<Conn>> DialWith(std::string_view network, std::string_view address,
                                               const Interrupt* intr) override;

 private:
  std::chrono::nanoseconds connect_timeout_;
  std::chrono::nanoseconds keep_alive_;
};

// The process-wide direct dialer: a TcpDialer without time-outs until NetSetup installs one
// with a 30 s connect time-out and 30 s keep-alive.
std::shared_ptr<Dialer> Direct();
void SetDirect(std::shared_ptr<Dialer> d);

}  // namespace hv::net
