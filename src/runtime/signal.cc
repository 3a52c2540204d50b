/*
 * Implements Signal with one mutex that guards both a condition variable for plain waiters and a
 * WaiterList for registered ones; Close sets the flag and wakes both groups under that mutex, so a
 * check made under the lock cannot miss the close.
 */
#include "runtime/signal.h"

#include "runtime/block_profile.h"

namespace hv::runtime {

void Signal::Close() {
  std::lock_guard<std::mutex> l(mu_);
  if (closed_.load(std::memory_order_relaxed)) return;
  closed_.store(true, std::memory_order_release);
  cv_.notify_all();
  waiters_.WakeAll();
}

void Signal::Wait() const {
  if (Closed()) return;
  internal::BlockedSpan blocked;
  std::unique_lock<std::mutex> l(mu_);
  cv_.wait(l, [this] { return closed_.load(std::memory_order_relaxed); });
}

bool Signal::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
  if (Closed()) return true;
  internal::BlockedSpan blocked;
  std::unique_lock<std::mutex> l(mu_);
  return cv_.wait_until(l, deadline, [this] { return closed_.load(std::memory_order_relaxed); });
}

bool Signal::AddWaiter(internal::Waiter* w) const {
  std::lock_guard<std::mutex> l(mu_);
  // Checked under mu_, so a Close cannot fall between this check and the registration.
  if (closed_.load(std::memory_order_relaxed)) return false;
  waiters_.Add(w);
  return true;
}

void Signal::RemoveWaiter(internal::Waiter* w) const {
  std::lock_guard<std::mutex> l(mu_);
  waiters_.Remove(w);
}

}  // namespace hv::runtime
