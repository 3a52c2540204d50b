#include "agent/supervision.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "log/log.h"

namespace hv::agent {

namespace {

// "no such file or directory": the errno text starting in lower case.
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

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
      if (errno != EINTR) return base::Error("read " + name_ + ": " + ErrnoText(errno));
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

EnvSource ProcessEnv() {
  return [](const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return std::string(v != nullptr ? v : "");
  };
}

bool IsSupervisorChild(const EnvSource& env) { return !env(kSupervisorEnv).empty(); }

void LogStdStreams(const EnvSource& env, StdStreams streams) {
  if (env(kSupervisorEnv) != kRelayStreams) return;
  Relay(streams.out_fd, "stdout", "(stdout)");
  Relay(streams.err_fd, "stderr", "(stderr)");
}

}  // namespace hv::agent
