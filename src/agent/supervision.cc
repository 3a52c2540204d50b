#include "agent/supervision.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "base/errno_text.h"
#include "log/log.h"

namespace hv::agent {

namespace {

// An inherited descriptor under the name its read errors carry ("read stdout: ..."). It is
// never closed: when the supervisor did not really pass the stream, the number may belong to
// another file of this process (the log file, say), which a relay must not take away.
class NamedFdSource : public log::ByteSource {
 public:
  NamedFdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  base::Result<size_t> Read(std::span<char> buf) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buf.data(), buf.size());
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return base::Error("read " + name_ + ": " + base::ErrnoText(errno));
    }
  }

 private:
  int fd_;
  std::string name_;
};

void Relay(int fd, const char* name, const char* prefix) {
  log::WriteStream(log::kWarn, std::make_unique<NamedFdSource>(fd, name), prefix);
}

}  // namespace

bool IsSupervisorChild(const base::Env& env) { return !env.Value(kSupervisorEnv).empty(); }

void LogStdStreams(const base::Env& env, StdStreams streams) {
  if (env.Value(kSupervisorEnv) != kRelayStreams) return;
  Relay(streams.out_fd, "stdout", "(stdout)");
  Relay(streams.err_fd, "stderr", "(stderr)");
}

}  // namespace hv::agent
