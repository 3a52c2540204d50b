/*
 * Implements the process-wide log. Callers check the level, Emit tags each message with its level
 * name (and, at INFO and above, the process id), and the current LineWriter adds date, time and
 * source position. The writer then hands one complete line to its sink under its own lock. Sinks
 * write to a file descriptor, a rotating log file or the system log datagram socket. The current
 * writer is an atomic pointer that falls back to a standard error writer, and replaced writers are
 * kept alive so threads still holding one stay valid. A detached relay thread splits a byte stream
 * into lines and feeds them through Emit.
 */
#include "log/log.h"

#include <errno.h>
#include <pthread.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "base/errno_text.h"

namespace hv::log {

namespace internal {
// Stored by SetLevel under level_mutex and read with relaxed ordering by every logging call's
// level check.
std::atomic<LogLevel> current_level{kInfo};
}  // namespace internal

namespace {

// Indexed directly by level, so the order must match the constants kDisabled (0) through kSource
// (7).
constexpr std::string_view kLevelNames[] = {"DISABLED", "FATAL",   "ERROR", "WARN",
                                            "INFO",     "VERBOSE", "DEBUG", "SOURCE"};

// Serializes SetLevel, so the read-modify-write of the writer's flags and the stored level come
// from the same call.
std::mutex level_mutex;  // taken by SetLevel

// The process's line writer; null until a destination is chosen (standard error then).
std::atomic<LineWriter*> current_writer{nullptr};

LineWriter& StderrWriter() {
  // Never deleted, so the reference returned here stays valid until the process ends.
  static LineWriter* const writer = new LineWriter(STDERR_FILENO);  // lives until exit
  return *writer;
}

// Writes all of `data` to `fd`; false when the descriptor fails.
bool WriteAll(int fd, std::string_view data) {
  // A short write leaves the rest in data for the next round; EINTR retries and any other error
  // drops the remainder. Example: a 100-byte line written as 60 then 40 bytes takes two rounds.
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

class FdSinkImpl : public Sink {
 public:
  explicit FdSinkImpl(int fd) : fd_(fd) {}
  // The result of WriteAll is dropped, so a failed line is simply lost.
  void WriteLine(LogLevel, std::string_view line) override { WriteAll(fd_, line); }

 private:
  int fd_;
};

class LogfileSinkImpl : public Sink {
 public:
  explicit LogfileSinkImpl(std::unique_ptr<logfile::Writer> w) : writer_(std::move(w)) {}
  void WriteLine(LogLevel, std::string_view line) override {
    static_cast<void>(writer_->Write(line));  // a lost line is not reported
  }
  // Ignore() discards the Close error, so a failed reopen is as silent as a lost line.
  void Reopen() override { writer_->Close().Ignore(); }

 private:
  std::unique_ptr<logfile::Writer> writer_;
};

// The syslog priority of a level, facility user.
int SyslogPriority(LogLevel level) {
  // Priority is facility times 8 plus severity, and user is facility 1. WARN gives 8|4 = 12, while
  // VERBOSE and DEBUG give 8|7 = 15. Levels at or below FATAL, DISABLED included, map to critical.
  constexpr int kUser = 1 << 3;
  constexpr int kCrit = 2, kErr = 3, kWarning = 4, kInfoPri = 6, kDebugPri = 7;
  if (level <= kFatal) return kUser | kCrit;
  if (level == kError) return kUser | kErr;
  if (level == kWarn) return kUser | kWarning;
  if (level == kInfo) return kUser | kInfoPri;
  return kUser | kDebugPri;
}

// Sends each line as one datagram to the local system log socket, reconnecting once when the
// log daemon has gone away and come back.
class SyslogSink : public Sink {
 public:
  SyslogSink(std::string tag, std::string path) : tag_(std::move(tag)), path_(std::move(path)) {}
  ~SyslogSink() override {
    if (fd_ >= 0) ::close(fd_);
  }

  base::Error Connect() {
    // The old descriptor is closed first, so a failed reconnect leaves fd_ at -1 and never writes
    // to a stale socket.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero after the path.
    if (path_.size() >= sizeof addr.sun_path) {
      return base::Error("syslog: socket path too long: " + path_);
    }
    memcpy(addr.sun_path, path_.data(), path_.size());
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return base::Error("syslog: socket: " + base::ErrnoText(errno));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      int err = errno;
      ::close(fd);
      return base::Error("syslog: connect " + path_ + ": " + base::ErrnoText(err));
    }
    fd_ = fd;
    return base::Error();
  }

  void WriteLine(LogLevel level, std::string_view line) override {
    // The system log message carries no newline of its own, so the one LineWriter appended is
    // removed.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    // Example: tag "hv", pid 42 and a WARN line give "<12>hv[42]: " before the text.
    std::string msg = base::Sprintf("<%d>%s[%d]: ", SyslogPriority(level), tag_, ::getpid());
    msg.append(line);
    if (Send(msg)) return;
    // errno is saved from the failed Send. Only errors meaning the peer or descriptor is gone lead
    // to one reconnect and one more try; a second failure is dropped.
    const int err = errno;
    if (err == ECONNREFUSED || err == ENOTCONN || err == ECONNRESET || err == EPIPE ||
        err == EBADF) {
      if (!Connect()) Send(msg);
    }
  }

 private:
  bool Send(const std::string& msg) {
    // After a failed reconnect fd_ is -1. ENOTCONN is in WriteLine's list, so every later line
    // tries to reconnect.
    if (fd_ < 0) {
      errno = ENOTCONN;
      return false;
    }
    for (;;) {
      // MSG_NOSIGNAL keeps a dead peer from raising SIGPIPE. On a datagram socket one send is one
      // whole message.
      if (::send(fd_, msg.data(), msg.size(), MSG_NOSIGNAL) >= 0) return true;
      if (errno != EINTR) return false;
    }
  }

  const std::string tag_;
  const std::string path_;
  int fd_ = -1;
};

void AppendSourcePos(std::string& out, const SourcePos& where) {
  std::string_view file = where.file;
  if (size_t slash = file.rfind('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  out.append(file);
  out += ':';
  out += std::to_string(where.line);
  out += ": ";
}

}  // namespace

std::string_view LevelName(LogLevel level) {
  // Checked before indexing kLevelNames, so an out-of-range level raises a TaskFault instead of
  // reading past the table.
  if (level < kDisabled || level > kSource) {
    throw base::TaskFault(base::Sprintf("log: invalid level %d", level));
  }
  return kLevelNames[level];
}

void SetLevel(LogLevel level) {
  // Clamping makes SetLevel(9) act as SOURCE and SetLevel(-1) as DISABLED.
  if (level < kDisabled) level = kDisabled;
  if (level > kSource) level = kSource;
  std::lock_guard<std::mutex> lock(level_mutex);
  LineWriter& writer = CurrentLineWriter();
  // SOURCE is never stored. It turns on kSourcePos in the current writer and stores DEBUG; writers
  // installed later by UseLogfile or UseSyslog inherit that flag from this one.
  if (level == kSource) {
    writer.SetFlags(writer.flags() | LineWriter::kSourcePos);
    level = kDebug;
  } else {
    writer.SetFlags(writer.flags() & ~LineWriter::kSourcePos);
  }
  internal::current_level.store(level, std::memory_order_relaxed);
}

namespace internal {

void Emit(LogLevel level, const SourcePos& where, std::string_view message) {
  // LevelName throws on a bad level before any text is built.
  std::string_view name = LevelName(level);
  std::string text;
  text.reserve(name.size() + message.size() + 24);
  text += '[';
  text.append(name);
  text += "] ";
  // The pid tag follows the current level, not the message's. At level WARN an ERROR message reads
  // "[ERROR] msg"; at INFO it reads "[ERROR] pid[42] msg".
  if (CurrentLevel() >= kInfo) {
    text += "pid[";
    text += std::to_string(::getpid());
    text += "] ";
  }
  text.append(message);
  CurrentLineWriter().Output(level, where, text);
}

void ExitFatal() {
  // _exit skips atexit handlers and static destructors, so the C streams are flushed by hand
  // first.
  std::fflush(nullptr);
  ::_exit(1);
}

void Panic(bool write, const SourcePos& where, std::string message) {
  // `write` is the caller's level check. The fault is raised either way and carries the untagged
  // message.
  if (write) Emit(kFatal, where, message);
  throw base::TaskFault(message);
}

}  // namespace internal

void CoreLogger::RaisePanic(const SourcePos& where, std::string message) {
  // LineWriter's Enabled returns true, so a panic raised through a LineWriter is always written at
  // FATAL before the throw.
  if (Enabled(kError)) Output(kFatal, where, message);
  throw base::TaskFault(message);
}

std::unique_ptr<Sink> FdSink(int fd) { return std::make_unique<FdSinkImpl>(fd); }

std::unique_ptr<Sink> LogfileSink(std::unique_ptr<logfile::Writer> writer) {
  return std::make_unique<LogfileSinkImpl>(std::move(writer));
}

LineWriter::LineWriter(std::unique_ptr<Sink> sink, int flags, NowFunc now)
    : flags_(flags), now_(std::move(now)), sink_(std::move(sink)) {}

// FdSinkImpl never closes its descriptor, so destroying this writer leaves fd open.
LineWriter::LineWriter(int fd, int flags) : LineWriter(FdSink(fd), flags) {}

void LineWriter::Output(LogLevel level, const SourcePos& where, std::string_view message) {
  // Flags are read once, so a concurrent SetFlags cannot mix two settings within one line.
  const int flags = this->flags();
  std::string line;
  line.reserve(message.size() + 48);
  if (flags & (kDate | kTime)) {
    // An empty now_ falls back to the system clock.
    auto now = now_ ? now_() : std::chrono::system_clock::now();
    time_t secs = std::chrono::system_clock::to_time_t(now);
    tm local{};
    // localtime_r follows TZ. The prefix has the shape "yyyy/mm/dd hh:mm:ss ", each part present
    // only when its flag is set.
    localtime_r(&secs, &local);
    char buf[32];
    if (flags & kDate) {
      snprintf(buf, sizeof buf, "%04d/%02d/%02d ", local.tm_year + 1900, local.tm_mon + 1,
               local.tm_mday);
      line += buf;
    }
    if (flags & kTime) {
      snprintf(buf, sizeof buf, "%02d:%02d:%02d ", local.tm_hour, local.tm_min, local.tm_sec);
      line += buf;
    }
  }
  if (flags & kSourcePos) AppendSourcePos(line, where);
  line.append(message);
  // A message already ending in a newline gets no second one; an empty message becomes a bare
  // newline after the prefix.
  if (message.empty() || message.back() != '\n') line += '\n';
  // Formatting happens outside the lock and only the sink call is serialized, so lines from
  // different threads never interleave within this writer.
  std::lock_guard<std::mutex> lock(mu_);
  sink_->WriteLine(level, line);
}

void LineWriter::Reopen() {
  std::lock_guard<std::mutex> lock(mu_);
  sink_->Reopen();
}

void ReopenLog() { CurrentLineWriter().Reopen(); }

LineWriter& CurrentLineWriter() {
  // Acquire pairs with the release store in UseLineWriter, so a writer seen here is fully
  // constructed.
  LineWriter* writer = current_writer.load(std::memory_order_acquire);
  return writer != nullptr ? *writer : StderrWriter();
}

void UseLineWriter(std::unique_ptr<LineWriter> writer) {
  // Writers handed out earlier may still be in use by tasks: they live until the process ends.
  static std::mutex mu;
  // The vector gains one writer per call and is never emptied.
  static auto* const retired = new std::vector<std::unique_ptr<LineWriter>>();
  std::lock_guard<std::mutex> lock(mu);
  current_writer.store(writer.get(), std::memory_order_release);
  retired->push_back(std::move(writer));
}

base::Error UseLogfile(const std::string& path, logfile::Options options) {
  auto writer = logfile::Writer::New(path, options);
  if (!writer.ok()) return writer.error();
  // Built only after logfile::Writer::New succeeded, so on error the current writer stays in
  // place. Copying the flags keeps a SOURCE level's source positions.
  UseLineWriter(std::make_unique<LineWriter>(LogfileSink(std::move(writer).value()),
                                             CurrentLineWriter().flags()));
  return base::Error();
}

base::Error UseSyslog(std::string_view tag, std::string_view socket_path) {
  auto sink = std::make_unique<SyslogSink>(std::string(tag), std::string(socket_path));
  // Connecting before installing means an unreachable socket leaves the log where it was.
  if (base::Error err = sink->Connect()) return err;
  // The system log stamps the time itself.
  UseLineWriter(std::make_unique<LineWriter>(std::move(sink),
                                             CurrentLineWriter().flags() & LineWriter::kSourcePos));
  return base::Error();
}

// ---- stream relay

namespace {

// A line and its newline must fit in the scanner's buffer, so the longest accepted text is 65535
// bytes.
constexpr size_t kMaxLine = 64 * 1024;

class FdSourceImpl : public ByteSource {
 public:
  explicit FdSourceImpl(int fd) : fd_(fd) {}
  // The source owns fd, so destroying it (at the end of a WriteStream relay) closes the
  // descriptor.
  ~FdSourceImpl() override { ::close(fd_); }

  base::Result<size_t> Read(std::span<char> buf) override {
    for (;;) {
      ssize_t n = ::read(fd_, buf.data(), buf.size());
      // A 0 from read is passed up as the end of the stream; EINTR retries.
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return base::Error("read: " + base::ErrnoText(errno));
    }
  }

 private:
  int fd_;
};

// Splits a byte stream into lines of at most kMaxLine bytes with their end marker. A read
// error is permanent: the read that meets it reports it, the next one delivers what was
// buffered before it as one last line, every later one reports the error again.
class LineScanner {
 public:
  enum class Step { kLine, kEnd, kError };

  // buf_ is sized once to kMaxLine and never grows. The bytes from start_ to end_ are read but not
  // yet returned.
  explicit LineScanner(ByteSource& source) : source_(source), buf_(kMaxLine) {}

  // On kLine sets *line (without its end marker), on kError sets *err.
  Step Next(std::string* line, base::Error* err) {
    for (;;) {
      std::string_view pending(buf_.data() + start_, end_ - start_);
      if (size_t nl = pending.find('\n'); nl != std::string_view::npos) {
        TakeLine(pending.substr(0, nl), line);
        // Skips past the newline; the consumed bytes stay in buf_ until the next compaction.
        start_ += nl + 1;
        return Step::kLine;
      }
      if (error_ || eof_) {
        if (error_ && !error_reported_) {
          error_reported_ = true;
          *err = error_;
          return Step::kError;
        }
        if (!pending.empty()) {
          TakeLine(pending, line);
          start_ = end_;
          return Step::kLine;
        }
        // Reached only after the error was reported and the buffer drained. RelayStream then sees
        // kError on every call until its limit.
        if (error_) {
          *err = error_;
          return Step::kError;
        }
        return Step::kEnd;
      }
      // A full buffer without a newline can never finish its line, so it becomes the permanent
      // error. The loop goes around to report it, and the next call delivers those 65536 bytes as
      // one line.
      if (pending.size() == kMaxLine) {
        error_ = base::Error("line too long");
        continue;
      }
      // Example: start_ 10 and end_ 30 become 0 and 20, giving the read all the free space.
      if (start_ > 0) {  // make room at the end
        std::copy(buf_.begin() + start_, buf_.begin() + end_, buf_.begin());
        end_ -= start_;
        start_ = 0;
      }
      // After compaction end_ is below kMaxLine, so the read always has at least one byte of room.
      auto n = source_.Read(std::span<char>(buf_.data() + end_, buf_.size() - end_));
      if (!n.ok()) {
        error_ = n.error();
      } else if (*n == 0) {
        eof_ = true;
      } else {
        end_ += *n;
      }
    }
  }

 private:
  static void TakeLine(std::string_view text, std::string* line) {
    // A trailing carriage return is dropped, so CRLF input logs like LF input.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line->assign(text);
  }

  ByteSource& source_;
  std::vector<char> buf_;
  size_t start_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  base::Error error_;
  bool error_reported_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> FdSource(int fd) { return std::make_unique<FdSourceImpl>(fd); }

void RelayStream(LogLevel level, ByteSource& source, std::string prefix) {
  constexpr int kMaxErrors = 5;
  // Example: prefix "child" and line "ok" log as "child  ok".
  if (!prefix.empty()) prefix += "  ";
  LineScanner scanner(source);
  std::string line;
  base::Error err;
  int errors = 0;
  for (;;) {
    switch (scanner.Next(&line, &err)) {
      case LineScanner::Step::kLine:
        // The level is checked per line, so a SetLevel during the relay takes effect at the next
        // line.
        if (CurrentLevel() >= level) {
          internal::Emit(level, SourcePos{__FILE__, __LINE__}, prefix + line);
        }
        // Any delivered line resets the count, so only consecutive errors end the relay.
        errors = 0;
        break;
      case LineScanner::Step::kEnd:
        return;
      case LineScanner::Step::kError:
        // errors runs 0 to 4 as the first five are logged; the sixth in a row finds 5 and returns.
        if (errors < kMaxErrors) {
          Write(kError, "error in log stream scanner: ", err.message());
          ++errors;
          break;
        }
        Write(kError, "too many errors reading stream: ", err.message());
        return;
    }
  }
}

void WriteStream(LogLevel level, int fd, std::string prefix) {
  WriteStream(level, FdSource(fd), std::move(prefix));
}

void WriteStream(LogLevel level, std::unique_ptr<ByteSource> source, std::string prefix) {
  // The source and prefix are moved into the thread, so they outlive the caller; the source is
  // destroyed when the thread's function object is.
  std::thread relay([level, source = std::move(source), prefix = std::move(prefix)]() mutable {
    // Linux limits thread names to 15 characters plus the terminator.
    pthread_setname_np(pthread_self(), "logstream");
    RelayStream(level, *source, std::move(prefix));
  });
  // No one joins the relay: it runs until the stream ends, fails for good or the process exits.
  relay.detach();
}

}  // namespace hv::log
