#pragma once

// A completion signal: it carries no values and can only be closed. Closing tells every waiter,
// present and future, that its producer has finished. Usable as a receive case of Select.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "runtime/select_waiter.h"

namespace hv::runtime {

class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Idempotent; wakes every waiter.
  void Close();
  bool Closed() const { return closed_.load(std::memory_order_acquire); }

  // Blocks until closed.
  void Wait() const;
  // Blocks until closed or `d` has passed; true when closed.
  template <typename Rep, typename Period>
  bool WaitFor(std::chrono::duration<Rep, Period> d) const {
    return WaitUntil(internal::DeadlineAfter(internal::SaturatingNanos(d)));
  }
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;

  // For Select and clocks: registers `w` to be woken at close. Returns false, registering
  // nothing, when already closed.
  bool AddWaiter(internal::Waiter* w) const;
  void RemoveWaiter(internal::Waiter* w) const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;    // plain waiters, guarded by mu_
  mutable internal::WaiterList waiters_;  // guarded by mu_
  std::atomic<bool> closed_{false};       // written under mu_
};

}  // namespace hv::runtime
