#pragma once

// The ingest listeners: each one owns an endpoint, decodes what arrives on it and puts the
// decoded batches on the incoming queue, from which the accumulate task takes them.
//
//   BatchQueue incoming;                                   // shared by every listener
//   base::Result<std::unique_ptr<Server>> s = NewServer("udp", "127.0.0.1:8032");
//   std::thread t = runtime::StartTask("ReceiveMessages", [&] {
//     (*s)->ReceiveMessages(incoming, &log::CurrentLineWriter());
//   });
//   ...
//   (*s)->Close().Ignore();   // the loop returns; join the task
//
// Two kinds: a UDP listener that serves either protocol one datagram at a time (udp_server.h)
// and a Unix-domain stream listener that serves the binary protocol over any number of
// connections (unix_server.h).

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "ingest/batch.h"
#include "ingest/statsd_name.h"
#include "ingest/statsd_timer.h"
#include "log/log.h"
#include "runtime/chan.h"
#include "telemetry/ts.h"

namespace hv::ingest {

// The capacity of the incoming queue, in batches.
inline constexpr size_t kIncomingCapacity = 1024;
// The most observations the incoming queue holds. A batch is at most a few thousand (a binary
// message of 64 KiB), so this is a few hundred of the largest batches and about 20 MB of
// records and names; while it is full the listeners wait and the kernel's receive buffers take
// the burst.
inline constexpr size_t kIncomingObservations = 262'144;
// The receive buffer of the text listener: the longest datagram it reads whole.
inline constexpr size_t kTextBufferSize = 4064;

// The incoming queue, plus a way back for the batches the consumer has finished with, so that
// the listeners refill used batches instead of allocating new ones. Safe for any number of
// producers and consumers.
class BatchQueue {
 public:
  // A spare batch that once held more than this many observations is dropped rather than kept,
  // so that one burst of huge messages does not pin its memory in the spares.
  static constexpr size_t kMaxSpareObservations = 4096;

  explicit BatchQueue(size_t capacity = kIncomingCapacity, size_t spares = 64,
                      size_t max_observations = kIncomingObservations);
  BatchQueue(const BatchQueue&) = delete;
  BatchQueue& operator=(const BatchQueue&) = delete;

  // Producers: an empty batch, recycled when one is available.
  Batch Spare();
  // Producers: waits for room, in batches and in observations (a batch larger than the whole
  // bound waits for an empty queue). False once the queue is closed; the batch is then
  // recycled.
  bool Send(Batch&& batch);

  // The consumer side. Recv: nullopt once closed and drained.
  runtime::Chan<Batch>& chan() { return queue_; }
  std::optional<Batch> Recv() { return queue_.Recv(); }
  // Hands a batch back to the producers for reuse (from either side).
  void Recycle(Batch&& batch);
  // The consumer: a batch taken from the queue has been handled. Frees its observations' room
  // in the queue and recycles it. Every batch received must be handed back this way.
  void Done(Batch&& batch);

  // Tells the consumer that the stream has ended.
  void Close();
  size_t Len() const { return queue_.Len(); }
  // The observations in batches sent and not yet handed back with Done.
  size_t Observations() const;

 private:
  runtime::Chan<Batch> queue_;
  runtime::Chan<Batch> spares_;
  const size_t max_observations_;
  mutable std::mutex mu_;
  std::condition_variable room_;
  size_t observations_ = 0;  // guarded by mu_
  bool closed_ = false;      // guarded by mu_
};

// One ingest endpoint. The receive loops run in a task of their own until Close is called from
// another task.
class Server {
 public:
  virtual ~Server() = default;

  // Stops the listener; its receive loop returns.
  virtual base::Error Close() = 0;
  // The receive loop of the binary protocol; returns when the listener is closed. `logger` may
  // be null (nothing is logged).
  virtual void ReceiveGobMessages(BatchQueue& out, log::CoreLogger* logger) = 0;
  // The receive loop of the text protocol; returns when the listener is closed.
  virtual void ReceiveMessages(BatchQueue& out, log::CoreLogger* logger) = 0;
  // The size of the operating system's receive buffer for the socket (for the Unix-domain
  // listener: for each connection accepted afterwards).
  virtual void SetReadBufferSize(int bytes) = 0;
  // Called by the accumulate loop at the start of each of its seconds, from its own task: a
  // listener that holds observations back until their second is over (StatsD gauges, sets and
  // timer statistics) appends those of the seconds before `now` to `batch`, and from then on
  // leaves them to these calls. The others hold nothing.
  virtual void HandOnHeld(telemetry::Ts /*now*/, Batch& /*batch*/) {}
};

// Makes a listener by network name: "udp", "udp4", "udp6" bind a UDP socket to `address`
// (host:port); "unix" listens on the socket path `address`; "auto" is "unix" for an address
// starting with '/' and "udp" otherwise. Any other name is a programming error and raises
// base::TaskFault "unsupported network type: <name>". A failure to bind is returned.
base::Result<std::unique_ptr<Server>> NewServer(std::string_view network, std::string_view address);

// The forms of a StatsD address beside host:port (UDP) and a path (Unix datagram socket).
inline constexpr std::string_view kStatsdTcpScheme = "tcp://";
inline constexpr std::string_view kStatsdUdpScheme = "udp://";

// Makes the StatsD listener: a UDP socket bound to `address` (host:port or udp://host:port), a
// TCP listener for tcp://host:port (statsd_tcp_server.h), or a Unix-domain datagram socket when
// `address` starts with '/'. Its ReceiveMessages decodes the StatsD / DogStatsD protocol, with
// the tags of `tag_keys` in the series' names, handing on `timer_statistics` for its timers. A
// failure to bind is returned.
base::Result<std::unique_ptr<Server>> NewStatsdServer(
    std::string_view address, const StatsdTagKeys& tag_keys = {},
    const std::vector<TimerStatistic>& timer_statistics = {});

// The same listeners on a socket passed by the service manager (see base/systemd.h), already
// bound for `address`: a UDP socket ("udp") or a listening Unix stream socket ("unix") for
// NewServer's kinds, a UDP, Unix datagram or (tcp://) listening TCP socket for the StatsD
// listener. REQUIRES: the
// socket's kind was checked (base::CheckSocketKind). Closing such a listener leaves the socket
// to the manager: it is neither shut down nor is its file removed.
std::unique_ptr<Server> AdoptServer(std::string_view network, std::string_view address, int fd);
std::unique_ptr<Server> AdoptStatsdServer(std::string_view address, int fd,
                                          const StatsdTagKeys& tag_keys = {},
                                          const std::vector<TimerStatistic>& timer_statistics = {});

}  // namespace hv::ingest
