#include "runtime/task.h"

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <list>
#include <mutex>

#include "base/error.h"
#include "base/stacktrace.h"

namespace hv::runtime {

namespace {

thread_local std::string current_name;

// The longest prefix of `name` of at most 15 bytes that does not cut a UTF-8 sequence.
std::string OsThreadName(std::string_view name) {
  if (name.size() <= 15) return std::string(name);
  size_t n = 15;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return std::string(name.substr(0, n));
}

[[noreturn]] void DieOfFault(const std::string& what) {
  std::string report = "panic: " + what + "\n\n" + base::CurrentStack() + "\n";
  ssize_t ignored = write(STDERR_FILENO, report.data(), report.size());
  (void)ignored;
  std::_Exit(2);
}

// The live task threads and the stacks that started every task (kept for the process's life;
// the program starts a bounded number of tasks).
struct TaskRegistry {
  std::mutex mu;
  std::list<LiveTask> live;
  std::vector<std::vector<void*>> created;
};

TaskRegistry& Registry() {
  static auto* r = new TaskRegistry();
  return *r;
}

// Lists the calling thread as live while it exists.
class LiveEntry {
 public:
  explicit LiveEntry(const std::string& name) {
    TaskRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mu);
    it_ = r.live.insert(r.live.end(), LiveTask{pthread_self(), name});
  }
  ~LiveEntry() {
    TaskRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mu);
    r.live.erase(it_);
  }
  LiveEntry(const LiveEntry&) = delete;
  LiveEntry& operator=(const LiveEntry&) = delete;

 private:
  std::list<LiveTask>::iterator it_;
};

void NoteCreation() {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  const int n = backtrace(frames, kMaxFrames);
  // Frame 0 is this function.
  std::vector<void*> stack(frames + (n > 1 ? 1 : 0), frames + n);
  TaskRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mu);
  r.created.push_back(std::move(stack));
}

}  // namespace

std::vector<LiveTask> LiveTasks() {
  TaskRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mu);
  return std::vector<LiveTask>(r.live.begin(), r.live.end());
}

std::vector<std::vector<void*>> TaskCreationStacks() {
  TaskRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.created;
}

void SetCurrentTaskName(std::string_view name) {
  current_name.assign(name);
  pthread_setname_np(pthread_self(), OsThreadName(name).c_str());
}

const std::string& CurrentTaskName() { return current_name; }

std::thread StartTask(std::string name, std::function<void()> body) {
  NoteCreation();
  return std::thread([name = std::move(name), body = std::move(body)] {
    SetCurrentTaskName(name);
    LiveEntry live(name);
    try {
      body();
    } catch (const base::TaskFault& f) {
      DieOfFault(f.what());
    } catch (const std::exception& e) {
      DieOfFault(e.what());
    } catch (...) {
      DieOfFault("unknown exception");
    }
  });
}

}  // namespace hv::runtime
