#pragma once

// The process-wide log. Messages are filtered by one process-wide level, tagged with their
// level name (and, at INFO and above, with the process identifier) and written as lines with a
// local date and time prefix to one destination: standard error, a rotating log file or the
// system log.
//
//   log::Printf("dispatcher: %d batches queued", n);   // "[INFO] pid[42] dispatcher: ..."
//   log::Warnln("sender: upload failed:", err);
//   log::Write(log::kVerbose, "detail ", x);
//
// Call sites stay plain: the position of the caller (shown at level SOURCE) is captured by the
// first parameter (`Operand`, `Format` or `At`), so those are never spelled out.

#include <atomic>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/text.h"
#include "log/logfile.h"

namespace hv::log {

using LogLevel = int;
inline constexpr LogLevel kDisabled = 0;
inline constexpr LogLevel kFatal = 1;
inline constexpr LogLevel kError = 2;
inline constexpr LogLevel kWarn = 3;
inline constexpr LogLevel kInfo = 4;
inline constexpr LogLevel kVerbose = 5;
inline constexpr LogLevel kDebug = 6;
inline constexpr LogLevel kSource = 7;  // DEBUG with the source position on every line

// "DISABLED" "FATAL" "ERROR" "WARN" "INFO" "VERBOSE" "DEBUG" "SOURCE".
// A level outside 0..7 is a programming error: raises base::TaskFault.
std::string_view LevelName(LogLevel level);

namespace internal {
extern std::atomic<LogLevel> current_level;
}  // namespace internal

// Clamps `level` to 0..7 and makes it current; SOURCE (7) is stored as DEBUG (6) with the
// source position turned on in the line writer, any other level turns it off.
void SetLevel(LogLevel level);
inline LogLevel CurrentLevel() { return internal::current_level.load(std::memory_order_relaxed); }

// The position of a logging call in the source. Captured by default arguments of the first
// parameter of every logging operation (the compiler builtins work with both compilers of the
// build; std::source_location is not available to clang with this standard library).
struct SourcePos {
  const char* file = "";
  int line = 0;
};

// The first operand of a plain (Print) or ln (Println) call, with the caller's position.
class Operand {
 public:
  template <typename T>
  requires std::constructible_from<base::Arg, const T&> Operand(
      const T& value,  // NOLINT: implicit by design
      const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : arg_(value), where_{file, line} {}

  const SourcePos& where() const { return where_; }

  // This operand and `rest` joined as base::Sprint / base::Sprintln do.
  template <typename... A>
  std::string Sprint(const A&... rest) const {
    const base::Arg args[] = {arg_, base::Arg(rest)...};
    return base::SprintArgs(args);
  }
  template <typename... A>
  std::string Sprintln(const A&... rest) const {
    const base::Arg args[] = {arg_, base::Arg(rest)...};
    return base::SprintlnArgs(args);
  }

 private:
  base::Arg arg_;
  SourcePos where_;
};

// The format of an f call (base::Sprintf verbs), with the caller's position.
class Format {
 public:
  Format(const char* text,  // NOLINT: implicit by design
         const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : text_(text), where_{file, line} {}
  Format(std::string_view text,  // NOLINT
         const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : text_(text), where_{file, line} {}
  Format(const std::string& text,  // NOLINT
         const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : text_(text), where_{file, line} {}

  std::string_view text() const { return text_; }
  const SourcePos& where() const { return where_; }

  template <typename... A>
  std::string Sprintf(const A&... args) const {
    return base::Sprintf(text_, args...);
  }

 private:
  std::string_view text_;
  SourcePos where_;
};

// The level argument of the Write family, with the caller's position.
class At {
 public:
  At(LogLevel level,  // NOLINT: implicit by design
     const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : level_(level), where_{file, line} {}
  LogLevel level() const { return level_; }
  const SourcePos& where() const { return where_; }

 private:
  LogLevel level_;
  SourcePos where_;
};

namespace internal {
// Forms the tagged line of `message` ("[WARN] pid[42] message" at INFO and above, "[WARN]
// message" below) and hands it to the current line writer.
void Emit(LogLevel level, const SourcePos& where, std::string_view message);
// Ends the process with exit status 1 after flushing the standard streams.
[[noreturn]] void ExitFatal();
// Writes (when enabled) and raises the task fault of a Panic call.
[[noreturn]] void Panic(bool write, const SourcePos& where, std::string message);
}  // namespace internal

// The core logging interface: what listeners and the accumulator receive. The Fatal family
// ends the process with status 1 (whether or not the message was written); the Panic family
// raises base::TaskFault whose value is the message text.
class CoreLogger {
 public:
  virtual ~CoreLogger() = default;

  template <typename... A>
  void Print(Operand first, const A&... rest) {
    if (Enabled(kInfo)) Output(kInfo, first.where(), first.Sprint(rest...));
  }
  template <typename... A>
  void Printf(Format format, const A&... args) {
    if (Enabled(kInfo)) Output(kInfo, format.where(), format.Sprintf(args...));
  }
  template <typename... A>
  void Println(Operand first, const A&... rest) {
    if (Enabled(kInfo)) Output(kInfo, first.where(), first.Sprintln(rest...));
  }

  template <typename... A>
  [[noreturn]] void Fatal(Operand first, const A&... rest) {
    if (Enabled(kFatal)) Output(kFatal, first.where(), first.Sprint(rest...));
    internal::ExitFatal();
  }
  template <typename... A>
  [[noreturn]] void Fatalf(Format format, const A&... args) {
    if (Enabled(kFatal)) Output(kFatal, format.where(), format.Sprintf(args...));
    internal::ExitFatal();
  }
  template <typename... A>
  [[noreturn]] void Fatalln(Operand first, const A&... rest) {
    if (Enabled(kFatal)) Output(kFatal, first.where(), first.Sprintln(rest...));
    internal::ExitFatal();
  }

  template <typename... A>
  [[noreturn]] void Panic(Operand first, const A&... rest) {
    RaisePanic(first.where(), first.Sprint(rest...));
  }
  template <typename... A>
  [[noreturn]] void Panicf(Format format, const A&... args) {
    RaisePanic(format.where(), format.Sprintf(args...));
  }
  template <typename... A>
  [[noreturn]] void Panicln(Operand first, const A&... rest) {
    RaisePanic(first.where(), first.Sprintln(rest...));
  }

 protected:
  // Whether a message checked at `level` is written.
  virtual bool Enabled(LogLevel level) const = 0;
  // Writes one message of `level`.
  virtual void Output(LogLevel level, const SourcePos& where, std::string_view message) = 0;

 private:
  [[noreturn]] void RaisePanic(const SourcePos& where, std::string message);
};

// Where a line writer's lines go.
class Sink {
 public:
  virtual ~Sink() = default;
  // Writes one complete line (ending in a newline) of a message of `level` with a single
  // write. A failure is not reported: the line is lost.
  virtual void WriteLine(LogLevel level, std::string_view line) = 0;
  // Lets go of the destination, so the next line opens it again by its name (after an outside
  // rotation). Nothing to do for a destination without a name.
  virtual void Reopen() {}
};

// A sink writing to a file descriptor it does not own (standard error: 2).
std::unique_ptr<Sink> FdSink(int fd);
// A sink writing to a rotating log file.
std::unique_ptr<Sink> LogfileSink(std::unique_ptr<logfile::Writer> writer);

// Writes date/time-prefixed lines ("2016/05/19 12:35:22 msg"), optionally with the source
// position of the caller ("file.cc:123: "), one write per message under its own lock. Through
// its CoreLogger face it writes every message as given: no tag, no pid, no level filter.
class LineWriter : public CoreLogger {
 public:
  enum Flag : int {
    kDate = 1,       // 2016/05/19
    kTime = 2,       // 12:35:22
    kSourcePos = 4,  // file.cc:123
  };
  static constexpr int kStandardFlags = kDate | kTime;
  using NowFunc = std::function<std::chrono::system_clock::time_point()>;

  // REQUIRES: sink != nullptr. `now` defaults to the system clock.
  LineWriter(std::unique_ptr<Sink> sink, int flags, NowFunc now = {});
  // A writer on a file descriptor it does not own.
  explicit LineWriter(int fd, int flags = kStandardFlags);

  int flags() const { return flags_.load(std::memory_order_relaxed); }
  void SetFlags(int flags) { flags_.store(flags, std::memory_order_relaxed); }

  // Writes `message` as one line: date and time, source position, the message, and a newline
  // when it does not end with one. `level` only chooses the system log priority.
  void Output(LogLevel level, const SourcePos& where, std::string_view message) override;
  // The sink's Reopen, between two lines.
  void Reopen();

 protected:
  bool Enabled(LogLevel) const override { return true; }

 private:
  std::atomic<int> flags_;
  NowFunc now_;
  std::mutex mu_;  // one line at a time into sink_
  std::unique_ptr<Sink> sink_;
};

// The process's current line writer (standard error with date and time until a destination is
// chosen).
LineWriter& CurrentLineWriter();
// Makes `writer` the process's line writer. The previous one stays alive (tasks may still hold
// it) but is no longer used by the module-level operations.
void UseLineWriter(std::unique_ptr<LineWriter> writer);

// Makes the current line writer open its file again by name before the next line (SIGHUP
// after an outside rotation).
void ReopenLog();

// Switches the log to the rotating file `path`. On failure returns the error and changes
// nothing; on success the new line writer keeps the flags of the old one.
base::Error UseLogfile(const std::string& path, logfile::Options options = {});

inline constexpr std::string_view kSyslogSocket = "/dev/log";
// Switches the log to the local system log (facility user, "<PRI>tag[pid]: message"), the
// level choosing the priority. `socket_path` is the system log's datagram socket.
base::Error UseSyslog(std::string_view tag, std::string_view socket_path = kSyslogSocket);

// The Logger value: forwards to the module-level operations below.
class Logger : public CoreLogger {
 protected:
  bool Enabled(LogLevel level) const override { return CurrentLevel() >= level; }
  void Output(LogLevel level, const SourcePos& where, std::string_view message) override {
    internal::Emit(level, where, message);
  }
};

// Message families: plain (operands joined as base::Sprint), f (base::Sprintf) and ln
// (base::Sprintln). Debug at DEBUG, Print at INFO, Warn at WARN, Fatal at FATAL (then exit
// status 1, even when not written), Panic at ERROR with the FATAL tag (then base::TaskFault with
// the message, even when not written), Write at the given level with its name as tag.

template <typename... A>
void Debug(Operand first, const A&... rest) {
  if (CurrentLevel() >= kDebug) internal::Emit(kDebug, first.where(), first.Sprint(rest...));
}
template <typename... A>
void Debugf(Format format, const A&... args) {
  if (CurrentLevel() >= kDebug) internal::Emit(kDebug, format.where(), format.Sprintf(args...));
}
template <typename... A>
void Debugln(Operand first, const A&... rest) {
  if (CurrentLevel() >= kDebug) internal::Emit(kDebug, first.where(), first.Sprintln(rest...));
}

template <typename... A>
void Print(Operand first, const A&... rest) {
  if (CurrentLevel() >= kInfo) internal::Emit(kInfo, first.where(), first.Sprint(rest...));
}
template <typename... A>
void Printf(Format format, const A&... args) {
  if (CurrentLevel() >= kInfo) internal::Emit(kInfo, format.where(), format.Sprintf(args...));
}
template <typename... A>
void Println(Operand first, const A&... rest) {
  if (CurrentLevel() >= kInfo) internal::Emit(kInfo, first.where(), first.Sprintln(rest...));
}

template <typename... A>
void Warn(Operand first, const A&... rest) {
  if (CurrentLevel() >= kWarn) internal::Emit(kWarn, first.where(), first.Sprint(rest...));
}
template <typename... A>
void Warnf(Format format, const A&... args) {
  if (CurrentLevel() >= kWarn) internal::Emit(kWarn, format.where(), format.Sprintf(args...));
}
template <typename... A>
void Warnln(Operand first, const A&... rest) {
  if (CurrentLevel() >= kWarn) internal::Emit(kWarn, first.where(), first.Sprintln(rest...));
}

template <typename... A>
[[noreturn]] void Fatal(Operand first, const A&... rest) {
  if (CurrentLevel() >= kFatal) internal::Emit(kFatal, first.where(), first.Sprint(rest...));
  internal::ExitFatal();
}
template <typename... A>
[[noreturn]] void Fatalf(Format format, const A&... args) {
  if (CurrentLevel() >= kFatal) internal::Emit(kFatal, format.where(), format.Sprintf(args...));
  internal::ExitFatal();
}
template <typename... A>
[[noreturn]] void Fatalln(Operand first, const A&... rest) {
  if (CurrentLevel() >= kFatal) internal::Emit(kFatal, first.where(), first.Sprintln(rest...));
  internal::ExitFatal();
}

template <typename... A>
[[noreturn]] void Panic(Operand first, const A&... rest) {
  internal::Panic(CurrentLevel() >= kError, first.where(), first.Sprint(rest...));
}
template <typename... A>
[[noreturn]] void Panicf(Format format, const A&... args) {
  internal::Panic(CurrentLevel() >= kError, format.where(), format.Sprintf(args...));
}
template <typename... A>
[[noreturn]] void Panicln(Operand first, const A&... rest) {
  internal::Panic(CurrentLevel() >= kError, first.where(), first.Sprintln(rest...));
}

template <typename... A>
void Write(At level, const A&... a) {
  if (CurrentLevel() >= level.level())
    internal::Emit(level.level(), level.where(), base::Sprint(a...));
}
template <typename... A>
void Writef(At level, std::string_view format, const A&... args) {
  if (CurrentLevel() >= level.level()) {
    internal::Emit(level.level(), level.where(), base::Sprintf(format, args...));
  }
}
template <typename... A>
void Writeln(At level, const A&... a) {
  if (CurrentLevel() >= level.level()) {
    internal::Emit(level.level(), level.where(), base::Sprintln(a...));
  }
}

// A stream of bytes relayed into the log.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to buf.size() bytes into buf; 0 is the end of the stream.
  virtual base::Result<size_t> Read(std::span<char> buf) = 0;
};
// A source reading the file descriptor `fd`, which it owns and closes.
std::unique_ptr<ByteSource> FdSource(int fd);

// Starts a task relaying the lines of `fd` (owned from now on) into the log at `level`, each
// after `prefix` and two spaces (no prefix: the bare line); returns at once.
void WriteStream(LogLevel level, int fd, std::string prefix);
void WriteStream(LogLevel level, std::unique_ptr<ByteSource> source, std::string prefix);
// The relay itself, on the calling task, until the stream ends or fails for good. A line may
// be at most 65536 bytes with its end marker; a carriage return before the newline is dropped.
// A read error is logged at ERROR ("error in log stream scanner: ..."); the sixth one without
// a line in between ends the relay ("too many errors reading stream: ...").
void RelayStream(LogLevel level, ByteSource& source, std::string prefix);

}  // namespace hv::log
