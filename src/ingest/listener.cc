/*
 * Implements the incoming queue and the listener factories. BatchQueue bounds its channel twice:
 * in batches, by the channel's capacity, and in observations, by a count kept under mu_. Send
 * reserves a batch's room before handing it to the channel, Done gives the room back, and Close
 * wakes every waiting sender. The factories pick the server kind from the network name or from the
 * address's scheme and first character.
 */
#include "ingest/listener.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/error.h"
#include "ingest/statsd_tcp_server.h"
#include "ingest/udp_server.h"
#include "ingest/unix_server.h"

namespace hv::ingest {

BatchQueue::BatchQueue(size_t capacity, size_t spares, size_t max_observations)
    : queue_(capacity), spares_(spares), max_observations_(max_observations) {}

Batch BatchQueue::Spare() {
  // TryRecv does not wait: when no spare is at hand, a new empty batch is made.
  if (std::optional<Batch> b = spares_.TryRecv()) return std::move(*b);
  return Batch();
}

bool BatchQueue::Send(Batch&& batch) {
  const size_t n = batch.size();
  {
    std::unique_lock<std::mutex> l(mu_);
    // observations_ == 0 lets a batch larger than max_observations_ through once the queue holds
    // nothing; for example, a batch of 300000 against a bound of 262144 waits for an empty queue.
    room_.wait(
        l, [&] { return closed_ || observations_ == 0 || observations_ + n <= max_observations_; });
    // Closed while it waited: the queue itself may not be closed yet, and a batch put in it now
    // would be one the room was never counted for.
    if (closed_) {
      l.unlock();
      Recycle(std::move(batch));
      return false;
    }
    // The room is counted before queue_.Send, which may still block on the batch capacity while
    // mu_ is released.
    observations_ += n;
  }
  if (queue_.Send(std::move(batch))) return true;
  {
    std::lock_guard<std::mutex> l(mu_);
    // A closed channel refused the batch, so its room is given back; min keeps the count from
    // wrapping below zero.
    observations_ -= std::min(observations_, n);
  }
  room_.notify_all();
  Recycle(std::move(batch));
  return false;
}

void BatchQueue::Done(Batch&& batch) {
  const size_t n = batch.size();
  // An empty batch held no room, so neither the lock nor a wake-up is needed.
  if (n != 0) {
    {
      std::lock_guard<std::mutex> l(mu_);
      observations_ -= std::min(observations_, n);
    }
    room_.notify_all();
  }
  Recycle(std::move(batch));
}

void BatchQueue::Close() {
  {
    std::lock_guard<std::mutex> l(mu_);
    closed_ = true;
  }
  // Senders waiting for room wake and see closed_; the channel then closes, and Recv returns
  // nullopt once it is drained.
  room_.notify_all();
  queue_.Close();
}

size_t BatchQueue::Observations() const {
  std::lock_guard<std::mutex> l(mu_);
  return observations_;
}

void BatchQueue::Recycle(Batch&& batch) {
  // A batch this large is freed instead of kept; any other batch is cleared and offered to the
  // spares without waiting.
  if (batch.size() > kMaxSpareObservations) return;
  batch.Clear();
  // A full spare list means enough batches are in circulation: this one is then freed.
  (void)spares_.TrySend(std::move(batch));
}

base::Result<std::unique_ptr<Server>> NewServer(std::string_view network,
                                                std::string_view address) {
  if (network == "auto") network = (!address.empty() && address[0] == '/') ? "unix" : "udp";
  if (network == "udp" || network == "udp4" || network == "udp6") {
    base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen(network, address);
    if (!s.ok()) return s.error();
    return std::unique_ptr<Server>(std::move(s).value());
  }
  if (network == "unix") {
    base::Result<std::unique_ptr<UnixServer>> s = UnixServer::Listen(address);
    if (!s.ok()) return s.error();
    return std::unique_ptr<Server>(std::move(s).value());
  }
  throw base::TaskFault("unsupported network type: " + std::string(network));
}

base::Result<std::unique_ptr<Server>> NewStatsdServer(
    std::string_view address, const StatsdTagKeys& tag_keys,
    const std::vector<TimerStatistic>& timer_statistics) {
  if (address.starts_with(kStatsdTcpScheme)) {
    base::Result<std::unique_ptr<StatsdTcpServer>> s = StatsdTcpServer::Listen(
        address.substr(kStatsdTcpScheme.size()), tag_keys, timer_statistics);
    if (!s.ok()) return s.error();
    return std::unique_ptr<Server>(std::move(s).value());
  }
  if (address.starts_with(kStatsdUdpScheme)) address.remove_prefix(kStatsdUdpScheme.size());
  base::Result<std::unique_ptr<UdpServer>> s = (!address.empty() && address[0] == '/')
                                                   ? UdpServer::ListenUnixgram(address)
                                                   : UdpServer::Listen("udp", address);
  if (!s.ok()) return s.error();
  s.value()->UseStatsd(tag_keys, timer_statistics);
  return std::unique_ptr<Server>(std::move(s).value());
}

std::unique_ptr<Server> AdoptServer(std::string_view network, std::string_view address, int fd) {
  if (network == "unix") return UnixServer::Adopt(fd, address);
  // Any network other than "unix" is adopted as "udp".
  return UdpServer::Adopt(fd, "udp", address);
}

std::unique_ptr<Server> AdoptStatsdServer(std::string_view address, int fd,
                                          const StatsdTagKeys& tag_keys,
                                          const std::vector<TimerStatistic>& timer_statistics) {
  if (address.starts_with(kStatsdTcpScheme)) {
    return StatsdTcpServer::Adopt(fd, address.substr(kStatsdTcpScheme.size()), tag_keys,
                                  timer_statistics);
  }
  if (address.starts_with(kStatsdUdpScheme)) address.remove_prefix(kStatsdUdpScheme.size());
  const bool unix = !address.empty() && address[0] == '/';
  std::unique_ptr<UdpServer> s = UdpServer::Adopt(fd, unix ? "unixgram" : "udp", address);
  s->UseStatsd(tag_keys, timer_statistics);
  return s;
}

}  // namespace hv::ingest
