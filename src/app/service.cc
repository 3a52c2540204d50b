/*
 * Matches listening sockets handed over by a service manager to the listener options, and sends
 * the manager its state notifications. PassedListeners filters the sockets once, at construction:
 * it closes each socket that lacks a known option, whose option is empty, or that repeats a name
 * already kept. Take later hands out a kept descriptor after checking its kind. ServiceNotifier
 * formats each notification and passes it through Send, which does nothing when notifications are
 * disabled and warns only on the first failure. StatusLine builds the STATUS text.
 */
#include "app/service.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "log/log.h"

namespace hv::app {

PassedListeners::PassedListeners(const std::vector<base::PassedSocket>& sockets,
                                 const std::map<std::string, std::string, std::less<>>& values) {
  for (const base::PassedSocket& s : sockets) {
    const bool known = std::find(std::begin(kListenerOptions), std::end(kListenerOptions),
                                 s.name) != std::end(kListenerOptions);
    const auto value = values.find(s.name);
    std::string why;
    // The checks run in order and the first one that fails gives the reason; duplicates are
    // checked against fds_, so the socket that came earlier in `sockets` is the one kept.
    if (!known || value == values.end()) {
      why = "no option of that name";
    } else if (value->second.empty()) {
      why = s.name + " is empty";
    } else if (fds_.contains(s.name)) {
      why = "another socket of that name came first";
    }
    if (why.empty()) {
      fds_.emplace(s.name, s.fd);
      continue;
    }
    // Each rejected descriptor is closed here, so none is left open without an owner.
    log::Warnf("socket activation: passed socket %q (fd %d) closed: %s", s.name, s.fd, why);
    ::close(s.fd);
  }
}

base::Result<int> PassedListeners::Take(std::string_view option, std::string_view value,
                                        base::SocketKind kind) {
  const auto it = fds_.find(option);
  // -1 is a success result meaning no socket was passed. Take leaves the entry in fds_, so Has
  // still reports it, and a second Take returns the same descriptor.
  if (it == fds_.end()) return -1;
  const int fd = it->second;
  // On a kind mismatch the descriptor stays open and stays in fds_.
  if (base::Error err = base::CheckSocketKind(fd, kind)) {
    return base::Error(
        base::Sprintf("socket activation: %s: the passed socket %s", option, err.message()));
  }
  const std::string bound = base::SocketName(fd);
  log::Printf("socket activation: %s: listening on the passed socket %s", option, bound);
  if (!base::BoundAt(fd, value)) {
    log::Warnf(
        "socket activation: %s: the passed socket is bound at %s, not at %s; the passed "
        "socket is used",
        option, bound, value);
  }
  return fd;
}

void ServiceNotifier::Ready(std::string_view status) {
  Send(base::Sprintf("READY=1\nSTATUS=%s", status));
}

void ServiceNotifier::Stopping() { Send("STOPPING=1"); }

void ServiceNotifier::Reloading() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Microseconds in 64 bits, for example tv_sec 12 and tv_nsec 345678901 give 12000000 + 345678 =
  // 12345678.
  const int64_t usec = static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
  Send(base::Sprintf("RELOADING=1\nMONOTONIC_USEC=%d", usec));
}

void ServiceNotifier::Watchdog() { Send("WATCHDOG=1"); }

void ServiceNotifier::Status(std::string_view status) { Send(base::Sprintf("STATUS=%s", status)); }

void ServiceNotifier::Send(const std::string& state) {
  if (!notifier_.enabled()) return;
  base::Error err = notifier_.Send(state);
  // exchange returns the previous flag, so only the first failure logs, even when sends overlap.
  if (err && !failed_.exchange(true)) log::Warnln("service manager not notified:", err.message());
}

std::string StatusLine(double series, double last_success, double last_error, double now) {
  const auto ago = [now](double t) {
    // Negative gaps clamp to 0 and fractions round down: now 1000 and t 990.5 give 9.
    return static_cast<int64_t>(std::floor(std::max(0.0, now - t)));
  };
  std::string out = base::Sprintf("%d series, ", static_cast<int64_t>(series));
  if (last_success == 0 && last_error == 0) return out + "no upload yet";
  // A failure is reported only when it is strictly newer than the last success; on a tie the line
  // says ok.
  if (last_error > last_success) {
    return out + base::Sprintf("last upload failed %d s ago", ago(last_error));
  }
  return out + base::Sprintf("last upload ok %d s ago", ago(last_success));
}

}  // namespace hv::app
