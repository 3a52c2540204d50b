#pragma once

// The wake-up plumbing shared by channels, signals, Select and the fake clock. A Waiter belongs
// to one blocked thread; the objects it waits on hold a pointer to it while it is registered
// and wake it when their state changes. The waiter then looks again at what it waits for.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace hv::runtime::internal {

// Waits longer than this are taken as "forever" (and kept clear of clock overflow).
inline constexpr std::chrono::nanoseconds kForever = std::chrono::hours(24 * 365 * 100);

// `d` in nanoseconds, saturated to kForever (a duration of hours::max() does not overflow).
template <typename Rep, typename Period>
std::chrono::nanoseconds SaturatingNanos(std::chrono::duration<Rep, Period> d) {
  if (std::chrono::duration<double>(d) >= std::chrono::duration<double>(kForever)) return kForever;
  if (std::chrono::duration<double>(d) <= std::chrono::duration<double>(-kForever)) {
    return -kForever;
  }
  return std::chrono::ceil<std::chrono::nanoseconds>(d);
}

// The steady-clock deadline `d` from now.
inline std::chrono::steady_clock::time_point DeadlineAfter(std::chrono::nanoseconds d) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::clamp(d, -kForever, kForever));
}

class Waiter {
 public:
  Waiter() = default;
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  // Called under the lock of the object the waiter is registered on, which the waiter must take
  // to unregister: the waiter outlives the call. The notification goes out after the waiter's
  // own lock is released, so a woken thread that runs at once does not block on that lock.
  void Wake() {
    {
      std::lock_guard<std::mutex> l(mu_);
      woken_ = true;
    }
    cv_.notify_one();
  }

  // Blocks until woken, then clears the wake-up.
  void Wait() {
    std::unique_lock<std::mutex> l(mu_);
    cv_.wait(l, [this] { return woken_; });
    woken_ = false;
  }

  // Like Wait, but gives up at `deadline`; false when it gave up without a wake-up.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> l(mu_);
    bool woken = cv_.wait_until(l, deadline, [this] { return woken_; });
    woken_ = false;
    return woken;
  }

  void Reset() {
    std::lock_guard<std::mutex> l(mu_);
    woken_ = false;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool woken_ = false;  // guarded by mu_
};

// The waiters registered on one object; guarded by that object's lock. Lock order: the
// object's lock, then a waiter's lock (a waiter never holds its own lock while taking one).
class WaiterList {
 public:
  void Add(Waiter* w) { list_.push_back(w); }
  void Remove(Waiter* w) {
    auto it = std::find(list_.begin(), list_.end(), w);
    if (it != list_.end()) {
      *it = list_.back();
      list_.pop_back();
    }
  }
  void WakeAll() {
    for (Waiter* w : list_) w->Wake();
  }
  bool empty() const { return list_.empty(); }

 private:
  std::vector<Waiter*> list_;
};

}  // namespace hv::runtime::internal
