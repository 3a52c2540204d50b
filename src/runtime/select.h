#pragma once

// Select waits on several channel operations at once and runs exactly one:
//
//   int which = Select(
//       RecvCase(incoming, [&](std::optional<Batch> b) { ... }),   // nullopt: closed
//       RecvCase(stop, [&] { ... }),                               // a Signal
//       SendCase(outbound, snapshot, [&](bool sent) { ... }),     // sent=false: closed
//       Timeout(std::chrono::seconds(1), [&] { ... }));           // or Default([&] {...})
//
// When several cases are ready, one is chosen at random. Without a Default, Select blocks until
// a case is ready (or the Timeout passes). A closed channel is a ready receive that yields
// nullopt, and a ready send that reports sent=false. The callback runs after the operation, on
// the calling thread, with no lock held. Select returns the position of the case that ran.
//
// A send case given a non-const lvalue moves from it only when that case runs, so the caller
// keeps the value when another case runs; an rvalue is held by the case; a const lvalue is
// copied when the case runs.

#include <chrono>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

#include "runtime/chan.h"
#include "runtime/select_waiter.h"
#include "runtime/signal.h"

namespace hv::runtime {

class Clock;

namespace internal {

class SelectCase {
 public:
  enum class Kind { kOp, kDefault, kTimeout };
  explicit SelectCase(Kind kind) : kind_(kind) {}
  virtual ~SelectCase() = default;
  Kind kind() const { return kind_; }

  // Ops only: performs the operation if it is ready now.
  virtual bool Try() { return false; }
  // Ops only: registers `w` unless ready now; false when ready (nothing registered).
  virtual bool Arm(Waiter*) { return true; }
  virtual void Disarm(Waiter*) {}
  // Runs the callback (after a successful Try, or for Default/Timeout).
  virtual void Run() = 0;

  // Timeout only: how long, and the clock that measures it (null: the steady clock).
  std::chrono::nanoseconds timeout{0};
  Clock* clock = nullptr;

 private:
  Kind kind_;
};

// Returns the position of the case that ran.
int SelectImpl(SelectCase* const* cases, size_t n);

template <typename F, typename... A>
void Invoke(F& fn, A&&... a) {
  if constexpr (std::is_invocable_v<F&, A...>) {
    fn(std::forward<A>(a)...);
  } else {
    fn();
  }
}

template <typename T, typename F>
class ChanRecvCase final : public SelectCase {
 public:
  ChanRecvCase(Chan<T>& ch, F fn) : SelectCase(Kind::kOp), ch_(ch), fn_(std::move(fn)) {}
  bool Try() override { return ch_.SelectTryRecv(value_); }
  bool Arm(Waiter* w) override { return ch_.SelectArmRecv(w); }
  void Disarm(Waiter* w) override { ch_.SelectDisarmRecv(w); }
  void Run() override { Invoke(fn_, std::move(value_)); }

 private:
  Chan<T>& ch_;
  F fn_;
  std::optional<T> value_;
};

template <typename F>
class SignalRecvCase final : public SelectCase {
 public:
  SignalRecvCase(const Signal& s, F fn) : SelectCase(Kind::kOp), s_(s), fn_(std::move(fn)) {}
  bool Try() override { return s_.Closed(); }
  bool Arm(Waiter* w) override { return s_.AddWaiter(w); }
  void Disarm(Waiter* w) override { s_.RemoveWaiter(w); }
  void Run() override { fn_(); }

 private:
  const Signal& s_;
  F fn_;
};

// Holder is T* (moved from the caller's lvalue), T (owned) or const T* (copied).
template <typename T, typename Holder, typename F>
class ChanSendCase final : public SelectCase {
 public:
  ChanSendCase(Chan<T>& ch, Holder h, F fn)
      : SelectCase(Kind::kOp), ch_(ch), h_(std::move(h)), fn_(std::move(fn)) {}
  bool Try() override {
    if constexpr (std::is_same_v<Holder, T*>) {
      return ch_.SelectTrySend(*h_, sent_);
    } else if constexpr (std::is_same_v<Holder, const T*>) {
      if (!copy_) copy_.emplace(*h_);
      return ch_.SelectTrySend(*copy_, sent_);
    } else {
      return ch_.SelectTrySend(h_, sent_);
    }
  }
  bool Arm(Waiter* w) override { return ch_.SelectArmSend(w); }
  void Disarm(Waiter* w) override { ch_.SelectDisarmSend(w); }
  void Run() override { Invoke(fn_, sent_); }

 private:
  Chan<T>& ch_;
  Holder h_;
  F fn_;
  bool sent_ = false;
  std::optional<T> copy_;  // const lvalues only
};

template <typename F>
class PlainCase final : public SelectCase {
 public:
  PlainCase(Kind kind, F fn) : SelectCase(kind), fn_(std::move(fn)) {}
  void Run() override { fn_(); }

 private:
  F fn_;
};

}  // namespace internal

struct NoAction {
  void operator()() const {}
};

// A receive from `ch`; `fn` takes std::optional<T> (nullopt: closed and drained) or nothing.
template <typename T, typename F = NoAction>
internal::ChanRecvCase<T, F> RecvCase(Chan<T>& ch, F fn = F()) {
  return internal::ChanRecvCase<T, F>(ch, std::move(fn));
}

// Ready once `s` is closed; `fn` takes nothing.
template <typename F = NoAction>
internal::SignalRecvCase<F> RecvCase(const Signal& s, F fn = F()) {
  return internal::SignalRecvCase<F>(s, std::move(fn));
}

// A send of `v` on `ch`; `fn` takes bool sent (false: the channel is closed) or nothing.
template <typename T, typename F = NoAction>
internal::ChanSendCase<T, T*, F> SendCase(Chan<T>& ch, std::type_identity_t<T>& v, F fn = F()) {
  return internal::ChanSendCase<T, T*, F>(ch, &v, std::move(fn));
}
template <typename T, typename F = NoAction>
internal::ChanSendCase<T, const T*, F> SendCase(Chan<T>& ch, const std::type_identity_t<T>& v,
                                                F fn = F()) {
  return internal::ChanSendCase<T, const T*, F>(ch, &v, std::move(fn));
}
template <typename T, typename F = NoAction>
internal::ChanSendCase<T, T, F> SendCase(Chan<T>& ch, std::type_identity_t<T>&& v, F fn = F()) {
  return internal::ChanSendCase<T, T, F>(ch, std::move(v), std::move(fn));
}

// Runs when no other case is ready at once.
template <typename F = NoAction>
internal::PlainCase<F> Default(F fn = F()) {
  return internal::PlainCase<F>(internal::SelectCase::Kind::kDefault, std::move(fn));
}

// Runs when no other case became ready within `d` (real time, on the steady clock).
template <typename Rep, typename Period, typename F = NoAction>
internal::PlainCase<F> Timeout(std::chrono::duration<Rep, Period> d, F fn = F()) {
  internal::PlainCase<F> c(internal::SelectCase::Kind::kTimeout, std::move(fn));
  c.timeout = internal::SaturatingNanos(d);
  return c;
}

// Runs when no other case became ready before `clock` moved on by `d`; with a FakeClock the
// time-out comes when the test advances the clock (the waiting Select counts as a sleeper).
// Of several Timeout cases the shortest one counts, read from its own clock.
template <typename Rep, typename Period, typename F = NoAction>
internal::PlainCase<F> Timeout(Clock& clock, std::chrono::duration<Rep, Period> d, F fn = F()) {
  internal::PlainCase<F> c = Timeout(d, std::move(fn));
  c.clock = &clock;
  return c;
}

template <typename... C>
int Select(C&&... cases) {
  static_assert(sizeof...(C) > 0, "Select needs at least one case");
  internal::SelectCase* const list[] = {static_cast<internal::SelectCase*>(&cases)...};
  return internal::SelectImpl(list, sizeof...(C));
}

}  // namespace hv::runtime
