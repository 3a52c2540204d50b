/*
 * Starts a test's child process with posix_spawn and tracks it until it is reaped. The constructor
 * merges the environment and sends stdin to /dev/null, stdout to a pipe or a file, and stderr to a
 * file; it records either a pid or an error text. ReadLine keeps the pipe's bytes in out_buffer_
 * across calls and hands them out one line at a time. Wait polls waitpid without blocking and
 * caches the decoded status in status_. Signal, Stop and later Wait calls check status_, so a
 * reaped pid is never signalled or waited on again. The destructor stops the child, then closes
 * the read end.
 */
#include "support/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <thread>

#include "base/errno_text.h"

extern char** environ;

namespace hv::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Keys each entry of the process's own environment by the text before its first '=', then applies
// the changes in order: "A=2" replaces A and a bare "A" erases it. Because of the map, the result
// comes out sorted by name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;  // name -> whole entry
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    vars[entry.substr(0, entry.find('='))] = entry;
  }
  for (const std::string& c : changes) {
    size_t eq = c.find('=');
    if (eq == std::string::npos) {
      vars.erase(c);
    } else {
      vars[c.substr(0, eq)] = c;
    }
  }
  std::vector<std::string> out;
  for (auto& [name, entry] : vars) out.push_back(entry);
  return out;
}

// The pointers point into `strings`, so `strings` must outlive the returned vector and must not be
// resized; the trailing nullptr is the terminator that posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// A status that neither exited nor was signalled keeps exited=false, code=-1 and signal=0.
ExitStatus Decode(int raw) {
  ExitStatus st;
  if (WIFEXITED(raw)) {
    st.exited = true;
    st.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    st.signal = WTERMSIG(raw);
  }
  return st;
}

}  // namespace

ChildProcess::ChildProcess(ChildOptions options) {
  if (options.argv.empty()) {
    error_ = "no program given";
    return;
  }
  std::vector<std::string> env = MergedEnvironment(options.env);
  std::vector<char*> argv = Pointers(options.argv);
  std::vector<char*> envp = Pointers(env);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  int pipe_fds[2] = {-1, -1};
  if (options.capture_stdout) {
    // O_CLOEXEC keeps both pipe ends from surviving exec, except the copy that the file actions
    // dup2 onto the child's fd 1.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
      error_ = "pipe: " + base::ErrnoText(errno);
      posix_spawn_file_actions_destroy(&fa);
      return;
    }
    posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, options.stdout_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&fa, 2, options.stderr_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, options.cwd.c_str());

  int rc = ::posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // Closing the parent's write end lets ReadLine see end of output once the child side has closed
  // fd 1.
  if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
  if (rc != 0) {
    pid_ = -1;
    error_ = "spawn " + options.argv[0] + ": " + base::ErrnoText(rc);
    if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
    return;
  }
  out_fd_ = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
  Stop(std::chrono::seconds(5));
  if (out_fd_ >= 0) ::close(out_fd_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds deadline) {
  if (out_fd_ < 0) return std::nullopt;
  const auto end = Clock::now() + deadline;
  for (;;) {
    size_t nl = out_buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = out_buffer_.substr(0, nl);
      out_buffer_.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{out_fd_, POLLIN, 0};
    // Each poll waits at most one second and the deadline is checked again each round, so a
    // timeout or an EINTR just loops.
    int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(out_fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // end of output before a whole line
    out_buffer_.append(buf, static_cast<size_t>(n));
  }
}

bool ChildProcess::Signal(int sig) { return pid_ > 0 && !status_ && ::kill(pid_, sig) == 0; }

std::optional<ExitStatus> ChildProcess::Wait(std::chrono::milliseconds deadline) {
  if (status_ || pid_ <= 0) return status_;
  const auto end = Clock::now() + deadline;
  // The sleep starts at 100 µs and doubles up to a 5 ms cap: 100, 200, 400, 800, 1600, 3200, then
  // 5000 every round after that.
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    int raw = 0;
    pid_t got = ::waitpid(pid_, &raw, WNOHANG);
    if (got == pid_) {
      status_ = Decode(raw);
      return status_;
    }
    if (got < 0 && errno != EINTR) return std::nullopt;  // not our child any more
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
}

std::optional<ExitStatus> ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (status_ || pid_ <= 0) return status_;
  ::kill(pid_, SIGTERM);
  // If SIGTERM has not ended the child within `grace`, SIGKILL follows with a fixed 30 second
  // wait.
  if (auto st = Wait(grace)) return st;
  ::kill(pid_, SIGKILL);
  return Wait(std::chrono::seconds(30));
}

// Checks execute permission for this process only.
bool HaveProgram(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

}  // namespace hv::test_support
