#pragma once

// Task states: every long-running task reports how it is doing through a State handle. The
// process keeps one table of task states, one entry per task name, which the check-in sends to
// the API once a minute. A handle started with a timeout is watched: when its task stops
// reporting for longer than the timeout, its entry is marked "Timeout" and a warning
// "checkin timeout for <name>" is logged at most once a minute while it stays overdue.
//
//   std::shared_ptr<State> state = StartWithTimeout("accumulate", std::chrono::seconds(10));
//   state->Ok();                         // "OK"
//   state->Warn("queue is filling up");  // "Warn" with its text
//   state->Exit();                       // "ExitedOK" / "ExitedWarn" / "Exited"
//
// Locks: each handle has its own lock and the table has one; whoever needs both takes the
// handle's lock first and the table's second. Nothing takes a handle lock while holding the
// table's.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "records/records.h"
#include "runtime/clock.h"
#include "runtime/signal.h"

namespace hv::agent::checkin {

class TaskHandle;

// The status words, exactly as the API receives them.
inline constexpr std::string_view kStarted = "Started";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kWarn = "Warn";
inline constexpr std::string_view kError = "Error";
inline constexpr std::string_view kUnfinished = "Unfinished";
inline constexpr std::string_view kTimeout = "Timeout";
inline constexpr std::string_view kExitedOk = "ExitedOK";
inline constexpr std::string_view kExitedWarn = "ExitedWarn";
inline constexpr std::string_view kExited = "Exited";

// A task state handle. Reports come from the owning task; Get may be called from any task.
// Once Exit has been reported, every further report raises base::TaskFault with the message
// "checkin <word> for exited <name>".
class State {
 public:
  virtual ~State() = default;

  // Ok() when `ok`, else Error with an empty text.
  virtual void CondOk(bool ok) = 0;
  virtual void Error(std::string_view text) = 0;
  // Ends the task's reports: "ExitedOK" after "Started"/"OK", "ExitedWarn" after "Warn",
  // "Exited" after anything else.
  virtual void Exit() = 0;
  // The status word of the task's entry ("" when there is none).
  virtual std::string Get() = 0;
  virtual void Ok() = 0;
  virtual void Unfinished(std::string_view text) = 0;
  virtual void Warn(std::string_view text) = 0;
};

// A table of task states with the watchers of its handles. The process has one (Tasks());
// tests make their own with a fake clock.
class TaskTable {
 public:
  // `clock` gives the update times and drives the watchers; it must outlive the table.
  explicit TaskTable(runtime::Clock& clock = runtime::SystemClock());
  TaskTable(const TaskTable&) = delete;
  TaskTable& operator=(const TaskTable&) = delete;
  // Ends and joins every watcher.
  // REQUIRES: no handle of this table is used afterwards.
  ~TaskTable();

  // Replaces the entry of `name` with {name, status, event, now}. The status "Exited" is
  // stored as the exit word chosen from the entry's previous word.
  void Update(std::string_view name, std::string_view status, std::string_view event);
  // The status word of `name`, "" when there is no entry.
  std::string GetState(std::string_view name);
  // A copy of every entry, ordered by name.
  std::vector<records::AgentTaskStatus> Snapshot();
  // The same, with `under_lock` run within the same hold of the table lock (the check-in
  // refreshes and copies its own record, which this lock also guards, together with the entries).
  std::vector<records::AgentTaskStatus> Snapshot(const std::function<void()>& under_lock);

  // Logs "checkin start for <name>" at DEBUG, sets the entry to "Started" (replacing any
  // entry of that name) and returns a new handle for it. With a timeout above zero the handle
  // is watched; the watcher of an earlier handle of the same name stops watching.
  std::shared_ptr<State> StartWithTimeout(std::string name, std::chrono::nanoseconds timeout);
  std::shared_ptr<State> Start(std::string name) {
    return StartWithTimeout(std::move(name), std::chrono::nanoseconds::zero());
  }

  // The number of watchers still running. A watcher ends at its first wake-up after its
  // handle has exited or a newer handle of the same name has been started.
  size_t Watching();
  // Blocks until at most `n` watchers are running, or for at most `limit`; true when they
  // are.
  bool AwaitWatching(size_t n, std::chrono::nanoseconds limit);

 private:
  friend class TaskHandle;
  struct Entry {
    records::AgentTaskStatus status;
    uint64_t handle = 0;  // the newest handle started under this name (0: none)
  };
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  // Replaces the entry of `name`. REQUIRES: mu_ held.
  Entry& UpdateLocked(std::string_view name, std::string_view status, std::string_view event);
  // Whether `handle` is still the newest handle of `name`.
  bool IsCurrent(std::string_view name, uint64_t handle);
  void StartWatcher(std::shared_ptr<TaskHandle> handle, std::chrono::nanoseconds timeout);
  // REQUIRES: watchers_mu_ held.
  size_t RunningLocked() const;

  runtime::Clock& clock_;
  runtime::Signal closing_;  // closed by the destructor: every watcher ends

  std::mutex mu_;                                    // the table lock
  std::map<std::string, Entry, std::less<>> tasks_;  // guarded by mu_; never shrinks
  uint64_t last_handle_ = 0;                         // guarded by mu_

  std::mutex watchers_mu_;                 // taken alone, never with another lock
  std::condition_variable watcher_ended_;  // guarded by watchers_mu_
  std::list<Watcher> watchers_;            // guarded by watchers_mu_
};

// The process-wide table (system clock). Never destroyed.
TaskTable& Tasks();

// The operations of the process-wide table.
void Update(std::string_view name, std::string_view status, std::string_view event);
std::vector<records::AgentTaskStatus> Snapshot();
std::shared_ptr<State> StartWithTimeout(std::string name, std::chrono::nanoseconds timeout);
std::shared_ptr<State> Start(std::string name);

}  // namespace hv::agent::checkin
