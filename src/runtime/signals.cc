/*
 * Turns OS signals into channel sends: a handler writes each signal number into a pipe, and a
 * detached relay task reads the pipe and offers the number to every queue routed for it. Notify
 * starts the pipe and relay once per process, records the routes, then installs the handler, so a
 * delivery always finds its routes in place.
 */
#include "runtime/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/task.h"

namespace hv::runtime {
namespace {

constexpr std::array<int, 2> kStandard = {SIGINT, SIGTERM};

// The signal handler only writes the signal number into this pipe (write is safe in a handler);
// the relay task reads it and offers the signal to the queues that asked for it.
int relay_pipe[2] = {-1, -1};

std::mutex routes_mu;
std::vector<std::pair<int, Chan<int>*>>* routes = nullptr;  // guarded by routes_mu

extern "C" void OnSignal(int sig) {
  // The write in the handler may change errno, which belongs to whatever code the signal
  // interrupted.
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  ssize_t n = write(relay_pipe[1], &b, 1);
  (void)n;
  errno = saved;
}

void RelayLoop() {
  for (;;) {
    unsigned char b = 0;
    const ssize_t n = read(relay_pipe[0], &b, 1);
    // A read interrupted by a signal is retried; end of file or any other error ends the relay.
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return;
    std::lock_guard<std::mutex> l(routes_mu);
    for (auto& [sig, queue] : *routes) {
      // TrySend never blocks: a full queue drops this delivery. A queue routed twice for one
      // signal is offered it twice.
      if (sig == b) queue->TrySend(static_cast<int>(b));
    }
  }
}

void StartRelayOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The relay cannot work without the pipe, so the process ends here.
    if (pipe2(relay_pipe, O_CLOEXEC) != 0) std::abort();
    routes = new std::vector<std::pair<int, Chan<int>*>>();
    // Routes are created before the relay starts, so RelayLoop never reads a null list.
    StartTask("signals", RelayLoop).detach();
  });
}

}  // namespace

std::span<const int> StandardSignals() { return kStandard; }

std::string SignalText(int sig) {
  switch (sig) {
    case SIGHUP:
      return "hangup";
    case SIGINT:
      return "interrupt";
    case SIGQUIT:
      return "quit";
    case SIGKILL:
      return "killed";
    case SIGUSR1:
      return "user defined signal 1";
    case SIGUSR2:
      return "user defined signal 2";
    case SIGPIPE:
      return "broken pipe";
    case SIGALRM:
      return "alarm clock";
    case SIGTERM:
      return "terminated";
    default:
      // Numbers without a name fall through to this form, e.g. 77 gives "signal 77".
      return "signal " + std::to_string(sig);
  }
}

void Notify(Chan<int>& queue, std::span<const int> signals) {
  StartRelayOnce();
  {
    std::lock_guard<std::mutex> l(routes_mu);
    // Routes are added before the handler is installed; otherwise a signal arriving in between
    // would be read by the relay and matched against no queue.
    for (int sig : signals) routes->emplace_back(sig, &queue);
  }
  for (int sig : signals) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls in other code are restarted instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
  }
}

void ServeSignals(Chan<int>& queue, const std::function<void(int)>& handler) {
  while (std::optional<int> sig = queue.Recv()) handler(*sig);
}

void HandleStandardSignals(const std::function<void(int)>& handler) {
  // Allocated once and never freed, so it outlives the process as Notify requires; with capacity
  // 1, a second signal that arrives while one is still queued is dropped.
  static Chan<int>* queue = new Chan<int>(1);
  Notify(*queue, StandardSignals());
  ServeSignals(*queue, handler);
  // The queue is never closed.
  std::abort();
}

}  // namespace hv::runtime
