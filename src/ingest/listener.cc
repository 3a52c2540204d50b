#include "ingest/listener.h"

#include <string>
#include <utility>

#include "base/error.h"
#include "ingest/udp_server.h"
#include "ingest/unix_server.h"

namespace hv::ingest {

BatchQueue::BatchQueue(size_t capacity, size_t spares) : queue_(capacity), spares_(spares) {}

Batch BatchQueue::Spare() {
  if (std::optional<Batch> b = spares_.TryRecv()) return std::move(*b);
  return Batch();
}

bool BatchQueue::Send(Batch&& batch) {
  if (queue_.Send(std::move(batch))) return true;
  Recycle(std::move(batch));
  return false;
}

void BatchQueue::Recycle(Batch&& batch) {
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

base::Result<std::unique_ptr<Server>> NewStatsdServer(std::string_view address) {
  base::Result<std::unique_ptr<UdpServer>> s = (!address.empty() && address[0] == '/')
                                                   ? UdpServer::ListenUnixgram(address)
                                                   : UdpServer::Listen("udp", address);
  if (!s.ok()) return s.error();
  s.value()->UseStatsd();
  return std::unique_ptr<Server>(std::move(s).value());
}

}  // namespace hv::ingest
