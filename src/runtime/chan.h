#pragma once

// Chan<T>: a bounded first-in-first-out queue between tasks.
//
//   Chan<Batch> dispatch(2);
//   dispatch.Send(std::move(batch));          // waits while full; false once closed
//   while (std::optional<Batch> b = dispatch.Recv()) { ... }   // nullopt: closed and drained
//
// Closing tells the readers that the stream has ended: values queued before Close are still
// received, then Recv reports the end. Send and TrySend take the value only when they succeed,
// so a caller whose offer was refused still holds it.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/block_profile.h"
#include "runtime/select_waiter.h"

namespace hv::runtime {

template <typename T>
class Chan {
 public:
  // REQUIRES: capacity >= 1 (0 is taken as 1).
  explicit Chan(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {}
  Chan(const Chan&) = delete;
  Chan& operator=(const Chan&) = delete;

  // Waits while the queue is full. False when the queue is (or becomes) closed; `v` is then
  // left with the caller.
  bool Send(T&& v) { return SendImpl(v); }
  bool Send(const T& v) {
    T copy(v);
    return SendImpl(copy);
  }

  // Offers without waiting: false when full or closed, `v` then left with the caller.
  bool TrySend(T&& v) {
    std::unique_lock<std::mutex> l = internal::LockNotingWait(mu_);
    return TryPushLocked(v);
  }
  bool TrySend(const T& v) {
    std::unique_lock<std::mutex> l = internal::LockNotingWait(mu_);
    if (closed_ || count_ == ring_.size()) return false;
    T copy(v);
    return TryPushLocked(copy);
  }

  // Waits for a value; nullopt once the queue is closed and drained.
  std::optional<T> Recv() {
    std::unique_lock<std::mutex> l = internal::LockNotingWait(mu_);
    if (count_ == 0 && !closed_) {
      internal::BlockedSpan blocked;
      while (count_ == 0 && !closed_) {
        ++recv_waiting_;
        not_empty_.wait(l);
        --recv_waiting_;
      }
    }
    if (count_ == 0) return std::nullopt;
    return PopLocked();
  }

  // A value if one is queued; nullopt when empty (or closed and drained).
  std::optional<T> TryRecv() {
    std::unique_lock<std::mutex> l = internal::LockNotingWait(mu_);
    if (count_ == 0) return std::nullopt;
    return PopLocked();
  }

  // Idempotent; wakes every waiting sender (they fail) and receiver (they drain, then end).
  void Close() {
    std::lock_guard<std::mutex> l(mu_);
    if (closed_) return;
    closed_ = true;
    not_empty_.notify_all();
    not_full_.notify_all();
    select_recv_.WakeAll();
    select_send_.WakeAll();
  }

  bool Closed() const {
    std::lock_guard<std::mutex> l(mu_);
    return closed_;
  }
  size_t Len() const {
    std::lock_guard<std::mutex> l(mu_);
    return count_;
  }
  size_t Cap() const { return ring_.size(); }

  // --- For Select (runtime/select.h) ---

  // Receive attempt: true when the case is ready; `out` is the value, or nullopt when closed
  // and drained.
  bool SelectTryRecv(std::optional<T>& out) {
    std::lock_guard<std::mutex> l(mu_);
    if (count_ > 0) {
      out = PopLocked();
      return true;
    }
    if (closed_) {
      out.reset();
      return true;
    }
    return false;
  }
  // Send attempt: true when the case is ready; `sent` tells whether `v` was taken (false: the
  // queue is closed).
  bool SelectTrySend(T& v, bool& sent) {
    std::lock_guard<std::mutex> l(mu_);
    if (closed_) {
      sent = false;
      return true;
    }
    sent = TryPushLocked(v);
    return sent;
  }
  // Registers `w` for a wake-up when a receive may be ready; false (nothing registered) when it
  // is ready now.
  bool SelectArmRecv(internal::Waiter* w) {
    std::lock_guard<std::mutex> l(mu_);
    if (count_ > 0 || closed_) return false;
    select_recv_.Add(w);
    return true;
  }
  bool SelectArmSend(internal::Waiter* w) {
    std::lock_guard<std::mutex> l(mu_);
    if (count_ < ring_.size() || closed_) return false;
    select_send_.Add(w);
    return true;
  }
  void SelectDisarmRecv(internal::Waiter* w) {
    std::lock_guard<std::mutex> l(mu_);
    select_recv_.Remove(w);
  }
  void SelectDisarmSend(internal::Waiter* w) {
    std::lock_guard<std::mutex> l(mu_);
    select_send_.Remove(w);
  }

 private:
  bool SendImpl(T& v) {
    std::unique_lock<std::mutex> l = internal::LockNotingWait(mu_);
    if (count_ == ring_.size() && !closed_) {
      internal::BlockedSpan blocked;
      while (count_ == ring_.size() && !closed_) {
        ++send_waiting_;
        not_full_.wait(l);
        --send_waiting_;
      }
    }
    return TryPushLocked(v);
  }

  // REQUIRES: mu_ held.
  bool TryPushLocked(T& v) {
    if (closed_ || count_ == ring_.size()) return false;
    size_t tail = head_ + count_;
    if (tail >= ring_.size()) tail -= ring_.size();
    ring_[tail].emplace(std::move(v));
    ++count_;
    if (recv_waiting_ > 0) not_empty_.notify_one();
    if (!select_recv_.empty()) select_recv_.WakeAll();
    return true;
  }

  // REQUIRES: mu_ held, count_ > 0.
  T PopLocked() {
    std::optional<T>& slot = ring_[head_];
    T v(std::move(*slot));
    slot.reset();
    if (++head_ == ring_.size()) head_ = 0;
    --count_;
    if (send_waiting_ > 0) not_full_.notify_one();
    if (!select_send_.empty()) select_send_.WakeAll();
    return v;
  }

  mutable std::mutex mu_;
  std::condition_variable not_empty_;   // plain receivers
  std::condition_variable not_full_;    // plain senders
  std::vector<std::optional<T>> ring_;  // guarded by mu_; size is the capacity
  size_t head_ = 0;                     // guarded by mu_
  size_t count_ = 0;                    // guarded by mu_
  size_t recv_waiting_ = 0;             // guarded by mu_
  size_t send_waiting_ = 0;             // guarded by mu_
  bool closed_ = false;                 // guarded by mu_
  internal::WaiterList select_recv_;    // guarded by mu_
  internal::WaiterList select_send_;    // guarded by mu_
};

}  // namespace hv::runtime
