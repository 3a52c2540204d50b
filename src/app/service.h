#pragma once

// The agent under a service manager (systemd): the passed listening sockets matched to the
// options that name their listeners, and the notifications that tell the manager the agent is
// ready, reloading or stopping, that it is alive (the watchdog), and how it fares (STATUS).
// Without a manager there are no passed sockets and every notification does nothing.

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/systemd.h"

namespace hv::app {

// The options naming listeners, which are also the names (FileDescriptorName) of the sockets
// a service manager passes for them.
inline constexpr std::string_view kListenerOptions[] = {
    "aggr-uri", "aggr-bin-uri", "aggr-unix-bin-uri", "statsd-uri", "status-uri"};

// The passed sockets by name.
class PassedListeners {
 public:
  PassedListeners() = default;
  // `values`: each listener option's value. A passed socket that no option of kListenerOptions
  // names, that another socket of the same name came before, or whose option is empty is
  // closed with a WARN line.
  PassedListeners(const std::vector<base::PassedSocket>& sockets,
                  const std::map<std::string, std::string, std::less<>>& values);

  // The socket passed for `option` (whose value is `value`), checked to be of `kind`; -1 when
  // none was passed. Logs one INFO line for the socket taken, and a WARN line when it is not
  // bound where `value` says (it is used all the same). A socket of another kind is an error:
  // "socket activation: <option>: the passed socket <is ...>, not <kind>".
  base::Result<int> Take(std::string_view option, std::string_view value, base::SocketKind kind);

  // Whether a socket was passed for `option` (and not closed).
  bool Has(std::string_view option) const { return fds_.contains(option); }

 private:
  std::map<std::string, int, std::less<>> fds_;
};

// Sends the notifications of the agent's life; a send that fails is logged once (WARN).
class ServiceNotifier {
 public:
  ServiceNotifier() = default;
  explicit ServiceNotifier(base::Notifier notifier) : notifier_(std::move(notifier)) {}

  bool enabled() const { return notifier_.enabled(); }
  void Ready(std::string_view status);  // READY=1 with STATUS=
  void Stopping();                      // STOPPING=1
  void Reloading();                     // RELOADING=1 with MONOTONIC_USEC=
  void Watchdog();                      // WATCHDOG=1
  void Status(std::string_view status);

 private:
  void Send(const std::string& state);

  base::Notifier notifier_;
  std::atomic<bool> failed_{false};
};

// The STATUS line: "<n> series, last upload ok <s> s ago", "..., last upload failed <s> s ago",
// or "..., no upload yet". Times are Unix seconds; 0 is "never".
std::string StatusLine(double series, double last_success, double last_error, double now);

}  // namespace hv::app
