#include "agent/task_state.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "log/log.h"
#include "runtime/task.h"
#include "telemetry/ts.h"

namespace hv::agent::checkin {

using std::chrono::nanoseconds;
using TimePoint = runtime::Clock::TimePoint;

namespace {

// How often the warning about an overdue task may repeat.
constexpr nanoseconds kWarnEvery = std::chrono::seconds(60);

// The word stored for an exit, from the word the entry had before (nullptr: no entry).
std::string_view ExitWord(const std::string* previous) {
  if (previous == nullptr) return kExitedOk;
  const std::string& p = *previous;
  if (p == kOk || p == kStarted || p == kExitedOk) return kExitedOk;
  if (p == kWarn || p == kExitedWarn) return kExitedWarn;
  return kExited;
}

}  // namespace

// The handle behind State. Its lock guards last_ts_, exited_ and reports_.
class TaskHandle final : public State {
 public:
  TaskHandle(TaskTable& table, std::string name, uint64_t id)
      : table_(table), name_(std::move(name)), id_(id) {}

  void CondOk(bool ok) override {
    if (ok) {
      Ok();
    } else {
      Error("");
    }
  }
  void Error(std::string_view text) override { SetState(kError, text); }
  void Exit() override { SetState(kExited, ""); }
  std::string Get() override { return table_.GetState(name_); }
  void Ok() override { SetState(kOk, ""); }
  void Unfinished(std::string_view text) override { SetState(kUnfinished, text); }
  void Warn(std::string_view text) override { SetState(kWarn, text); }

  // Starts the timing of a watched handle. REQUIRES: before the watcher starts.
  void StartTiming() {
    std::lock_guard<std::mutex> l(mu_);
    last_ts_ = table_.clock_.Now();
  }

  // The watcher task of a handle with a timeout; holds the handle's lock except while
  // sleeping. Ends once the handle has exited, a newer handle of the same name has been
  // started, or the table is closing.
  void Watch(nanoseconds timeout) {
    runtime::Clock& clock = table_.clock_;
    // The report count at which "Timeout" was last written, while the task stays overdue.
    // Comparing counts rather than keeping a flag lets a report made within the clock's
    // resolution of the "Timeout" still start a new episode.
    bool timed_out = false;
    uint64_t timed_out_at = 0;
    TimePoint last_warning{};
    nanoseconds sleep = timeout;
    std::unique_lock<std::mutex> l(mu_);
    for (;;) {
      if (exited_) return;
      l.unlock();
      const bool closing = clock.WaitFor(table_.closing_, sleep);
      l.lock();
      if (closing || exited_) return;
      if (!table_.IsCurrent(name_, id_)) return;

      const TimePoint now = clock.Now();
      const nanoseconds elapsed = now - last_ts_;
      if (elapsed < timeout) {
        timed_out = false;
        // Never longer than the timeout, even when the wall clock was set back.
        sleep = std::min(timeout - elapsed, timeout);
        continue;
      }
      if (!timed_out || timed_out_at != reports_) {
        table_.Update(name_, kTimeout, "");
        timed_out = true;
        timed_out_at = reports_;
      }
      sleep = timeout;
      const nanoseconds since_warning = now - last_warning;
      if (since_warning >= nanoseconds::zero() && since_warning < kWarnEvery) continue;
      log::Warnln("checkin timeout for", name_);
      last_warning = now;
    }
  }

  const std::string& name() const { return name_; }

 private:
  void SetState(std::string_view word, std::string_view text) {
    {
      std::lock_guard<std::mutex> l(mu_);
      if (!exited_) {
        table_.Update(name_, word, text);
        if (last_ts_ != TimePoint{}) last_ts_ = table_.clock_.Now();
        ++reports_;
        if (word == kExited) exited_ = true;
        return;
      }
    }
    std::string message = "checkin ";
    message += word;
    message += " for exited ";
    message += name_;
    throw base::TaskFault(message);
  }

  TaskTable& table_;
  const std::string name_;
  const uint64_t id_;
  std::mutex mu_;
  TimePoint last_ts_{};   // guarded by mu_; the zero time for a handle without a timeout
  bool exited_ = false;   // guarded by mu_
  uint64_t reports_ = 0;  // guarded by mu_
};

TaskTable::TaskTable(runtime::Clock& clock) : clock_(clock) {}

TaskTable::~TaskTable() {
  closing_.Close();
  std::list<Watcher> watchers;
  {
    std::lock_guard<std::mutex> l(watchers_mu_);
    watchers.swap(watchers_);
  }
  for (Watcher& w : watchers) w.thread.join();
}

TaskTable::Entry& TaskTable::UpdateLocked(std::string_view name, std::string_view status,
                                          std::string_view event) {
  auto it = tasks_.find(name);
  if (status == kExited) {
    status = ExitWord(it == tasks_.end() ? nullptr : &it->second.status.Status);
  }
  if (it == tasks_.end()) it = tasks_.emplace(std::string(name), Entry{}).first;
  records::AgentTaskStatus& s = it->second.status;
  s.Name = name;
  s.Status = status;
  s.Event = event;
  s.Ts = telemetry::Ts::FromTime(clock_.Now()).Seconds();
  return it->second;
}

void TaskTable::Update(std::string_view name, std::string_view status, std::string_view event) {
  std::lock_guard<std::mutex> l(mu_);
  UpdateLocked(name, status, event);
}

std::string TaskTable::GetState(std::string_view name) {
  std::lock_guard<std::mutex> l(mu_);
  auto it = tasks_.find(name);
  return it == tasks_.end() ? std::string() : it->second.status.Status;
}

std::vector<records::AgentTaskStatus> TaskTable::Snapshot() {
  std::lock_guard<std::mutex> l(mu_);
  std::vector<records::AgentTaskStatus> out;
  out.reserve(tasks_.size());
  for (const auto& [name, entry] : tasks_) out.push_back(entry.status);
  return out;
}

std::vector<records::AgentTaskStatus> TaskTable::Snapshot(const std::function<void()>& under_lock) {
  std::lock_guard<std::mutex> l(mu_);
  under_lock();
  std::vector<records::AgentTaskStatus> out;
  out.reserve(tasks_.size());
  for (const auto& [name, entry] : tasks_) out.push_back(entry.status);
  return out;
}

bool TaskTable::IsCurrent(std::string_view name, uint64_t handle) {
  std::lock_guard<std::mutex> l(mu_);
  auto it = tasks_.find(name);
  return it != tasks_.end() && it->second.handle == handle;
}

std::shared_ptr<State> TaskTable::StartWithTimeout(std::string name, nanoseconds timeout) {
  log::Debugln("checkin start for", name);
  std::shared_ptr<TaskHandle> handle;
  {
    std::lock_guard<std::mutex> l(mu_);
    handle = std::make_shared<TaskHandle>(*this, name, ++last_handle_);
    UpdateLocked(name, kStarted, "").handle = last_handle_;
  }
  if (timeout > nanoseconds::zero()) {
    handle->StartTiming();
    StartWatcher(handle, timeout);
  }
  return handle;
}

void TaskTable::StartWatcher(std::shared_ptr<TaskHandle> handle, nanoseconds timeout) {
  std::lock_guard<std::mutex> l(watchers_mu_);
  // Join the watchers that have ended (their handles exited or were replaced).
  for (auto it = watchers_.begin(); it != watchers_.end();) {
    if (it->done) {
      it->thread.join();
      it = watchers_.erase(it);
    } else {
      ++it;
    }
  }
  Watcher* w = &watchers_.emplace_back();
  w->thread = runtime::StartTask("checkin " + handle->name(), [this, handle, timeout, w] {
    handle->Watch(timeout);
    std::lock_guard<std::mutex> ended(watchers_mu_);
    w->done = true;
    watcher_ended_.notify_all();
  });
}

size_t TaskTable::Watching() {
  std::lock_guard<std::mutex> l(watchers_mu_);
  return RunningLocked();
}

bool TaskTable::AwaitWatching(size_t n, nanoseconds limit) {
  std::unique_lock<std::mutex> l(watchers_mu_);
  return watcher_ended_.wait_for(l, limit, [&] { return RunningLocked() <= n; });
}

size_t TaskTable::RunningLocked() const {
  size_t n = 0;
  for (const Watcher& w : watchers_) n += w.done ? 0 : 1;
  return n;
}

TaskTable& Tasks() {
  static TaskTable* table = new TaskTable();  // never destroyed: watchers may outlive main
  return *table;
}

void Update(std::string_view name, std::string_view status, std::string_view event) {
  Tasks().Update(name, status, event);
}

std::vector<records::AgentTaskStatus> Snapshot() { return Tasks().Snapshot(); }

std::shared_ptr<State> StartWithTimeout(std::string name, nanoseconds timeout) {
  return Tasks().StartWithTimeout(std::move(name), timeout);
}

std::shared_ptr<State> Start(std::string name) { return Tasks().Start(std::move(name)); }

}  // namespace hv::agent::checkin
