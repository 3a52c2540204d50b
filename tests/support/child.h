#pragma once

// A child process started by a test: arguments and environment, its standard output read line
// by line with a deadline, stopped with SIGTERM (then SIGKILL) and reaped at the end of scope.
//
//   ChildProcess sink({.argv = {path, "--record", file}, .capture_stdout = true});
//   ASSERT_TRUE(sink.started()) << sink.error();
//   std::optional<std::string> port = sink.ReadLine(std::chrono::seconds(20));
//   ...
//   std::optional<ExitStatus> st = sink.Stop(std::chrono::seconds(5));
//   EXPECT_EQ(st->code, 0);

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace hv::test_support {

struct ChildOptions {
  std::vector<std::string> argv{};  // argv[0] is the program's path (not searched in PATH)
  // "NAME=value" entries set over the test's own environment; "NAME" alone removes NAME.
  std::vector<std::string> env{};
  bool capture_stdout = false;  // read it with ReadLine; otherwise it goes to stdout_path
  std::string stdout_path = "/dev/null";
  std::string stderr_path = "/dev/null";  // created or truncated, 0600
  std::string cwd{};                      // "" = the test's working directory
};

struct ExitStatus {
  bool exited = false;  // ended through exit(); `code` holds the exit code
  int code = -1;
  int signal = 0;  // the signal that ended it when !exited
  bool operator==(const ExitStatus&) const = default;
};

class ChildProcess {
 public:
  explicit ChildProcess(ChildOptions options);
  ~ChildProcess();  // Stop() with a short grace time
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& error() const { return error_; }  // why it did not start
  pid_t pid() const { return pid_; }

  // The next line of standard output without its newline; nullopt at end of output or when
  // no whole line arrived within `deadline`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds deadline);

  // Sends a signal to the running child.
  bool Signal(int sig);

  // Waits for the child to end by itself; nullopt if it still runs after `deadline`.
  std::optional<ExitStatus> Wait(std::chrono::milliseconds deadline);

  // SIGTERM, up to `grace` for it to end, then SIGKILL; the way it ended (nullopt if it never
  // ran). Calling it again returns the same status.
  std::optional<ExitStatus> Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string out_buffer_;
  std::string error_;
  std::optional<ExitStatus> status_;
};

// True when `path` is an executable file (a peer program that may not be installed).
bool HaveProgram(const std::string& path);

}  // namespace hv::test_support
