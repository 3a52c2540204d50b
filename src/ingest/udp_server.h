#pragma once

// The UDP listener: one bound datagram socket serving either the text protocol
// (ReceiveMessages) or the binary protocol (ReceiveGobMessages).
//
// A receive call takes every datagram that is already waiting (up to a fixed number) and puts
// them on the incoming queue as one batch; each datagram's observations are stamped with the
// second at which the call returned. A datagram longer than the receive buffer is cut by the
// kernel; the cut is detected and nothing of the cut-off part is decoded as if it were whole.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "ingest/listener.h"
#include "ingest/statsd_line.h"
#include "ingest/statsd_name.h"
#include "runtime/clock.h"

namespace hv::ingest {

class UdpServer : public Server {
 public:
  // Datagrams taken per receive call by each loop.
  static constexpr size_t kTextDatagramsPerRead = 64;
  static constexpr size_t kBinaryDatagramsPerRead = 4;
  // The longest wait of the StatsD loop before it hands on the gauges and sets it holds.
  static constexpr std::chrono::microseconds kStatsdWake{200000};
  // The longest wait of a loop on a passed socket before it looks whether Close was called.
  static constexpr std::chrono::microseconds kPassedWake{200000};

  // Binds a UDP socket for `network` ("udp", "udp4" or "udp6") to `address` (host:port; an
  // empty host listens on every address). `clock` stamps text observations with their second
  // of receipt and must outlive the server.
  static base::Result<std::unique_ptr<UdpServer>> Listen(
      std::string_view network, std::string_view address,
      runtime::Clock& clock = runtime::SystemClock());

  // Binds a Unix-domain datagram socket at `path` (a stale socket file there is replaced); Close
  // removes the file again.
  static base::Result<std::unique_ptr<UdpServer>> ListenUnixgram(
      std::string_view path, runtime::Clock& clock = runtime::SystemClock());

  // Serves a socket passed by the service manager (already bound; `network` "udp" or
  // "unixgram", `address` the option's value). Close neither shuts it down nor removes its
  // file: the socket stays with the manager for the next instance.
  static std::unique_ptr<UdpServer> Adopt(int fd, std::string_view network,
                                          std::string_view address,
                                          runtime::Clock& clock = runtime::SystemClock());

  // Makes ReceiveMessages decode the StatsD / DogStatsD protocol (statsd_line.h) instead of the
  // text protocol. Call before the loop starts.
  // `tag_keys`: the DogStatsD tags that become part of a series' name; `timer_statistics`: the
  // statistics handed on for its timers.
  void UseStatsd(StatsdTagKeys tag_keys = {}, std::vector<TimerStatistic> timer_statistics = {});

  // REQUIRES: no receive loop is running (Close, then wait for the loop's task).
  ~UdpServer() override;

  // Sets the exit flag and wakes the receive loop, which reads what the socket already holds
  // (until it is empty, for at most two seconds; a passed socket is left to the next instance)
  // and returns without logging. The socket
  // itself is released once no loop uses it any more. A second call fails.
  base::Error Close() override;
  void ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) override;
  void ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) override;
  // A failure is ignored.
  void SetReadBufferSize(int bytes) override;
  // The StatsD decoder's held points (StatsdDecoder::HandOn); nothing for the text protocol.
  void HandOnHeld(telemetry::Ts now, Batch& batch) override;

  // The bound local address as host:port (the port the system chose for port 0).
  std::string LocalAddress() const;

  // The `listener` label of the ingest counters of the receive loops started afterwards (see
  // ingest/counters.h); by default "text" for ReceiveMessages and "binary" for
  // ReceiveGobMessages.
  void SetListenerLabel(std::string label);

 private:
  UdpServer(int fd, std::string network, std::string address, runtime::Clock& clock);

  // The label set, else `by_protocol`.
  std::string Label(std::string_view by_protocol) const;
  // Counts a loop in and returns the socket; -1 when the server is already closed.
  int EnterLoop();
  void LeaveLoop();

  const std::string network_;
  const std::string address_;
  runtime::Clock& clock_;
  std::atomic<bool> exit_{false};  // set by Close before the socket is shut down

  mutable std::mutex mu_;
  int fd_;               // guarded by mu_ for closing; -1 once released
  int loops_ = 0;        // guarded by mu_: receive loops using fd_
  bool closed_ = false;  // guarded by mu_
  std::string label_;    // guarded by mu_
  bool statsd_ = false;
  // The StatsD decoder outlives its receive loop (a loop restarted after a fault goes on with
  // the held state) and is shared with the accumulate loop's HandOnHeld.
  std::mutex statsd_mu_;
  std::unique_ptr<StatsdDecoder> statsd_decoder_;  // guarded by statsd_mu_
  std::string unix_path_;  // the socket file of a Unix-domain datagram socket
  bool passed_ = false;    // the socket came from the service manager
};

}  // namespace hv::ingest
