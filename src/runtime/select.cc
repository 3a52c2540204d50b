#include "runtime/select.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "runtime/block_profile.h"
#include "runtime/clock.h"

namespace hv::runtime::internal {

namespace {

uint32_t NextRandom() {
  thread_local std::minstd_rand rng(std::random_device{}());
  return static_cast<uint32_t>(rng());
}

// Fills `order` with a random permutation of the operation cases.
template <typename Vec>
void Shuffle(Vec& order, size_t n) {
  for (size_t i = n; i > 1; --i) {
    size_t j = NextRandom() % i;
    std::swap(order[i - 1], order[j]);
  }
}

// The deadline of a Timeout case, on the steady clock or on the case's own clock.
class TimeoutDeadline {
 public:
  void Start(Clock* clock, std::chrono::nanoseconds d) {
    clock_ = clock;
    if (clock_ == nullptr) {
      steady_ = DeadlineAfter(d);
      return;
    }
    Clock::TimePoint now = clock_->Now();
    auto step =
        std::chrono::duration_cast<Clock::TimePoint::duration>(std::clamp(d, -kForever, kForever));
    at_ = now + step;
  }

  bool Passed() const {
    return clock_ == nullptr ? std::chrono::steady_clock::now() >= steady_ : clock_->Now() >= at_;
  }

  // Blocks until `waiter` is woken or the deadline passes; false when it passed first.
  bool Wait(Waiter& waiter) {
    return clock_ == nullptr ? waiter.WaitUntil(steady_) : clock_->WaitUntil(waiter, at_);
  }

 private:
  Clock* clock_ = nullptr;
  std::chrono::steady_clock::time_point steady_;
  Clock::TimePoint at_;
};

}  // namespace

int SelectImpl(SelectCase* const* cases, size_t n) {
  int default_case = -1;
  int timeout_case = -1;
  std::array<uint16_t, 16> small_order;
  std::vector<uint16_t> big_order;
  uint16_t* order = small_order.data();
  if (n > small_order.size()) {
    big_order.resize(n);
    order = big_order.data();
  }
  size_t ops = 0;
  for (size_t i = 0; i < n; ++i) {
    switch (cases[i]->kind()) {
      case SelectCase::Kind::kOp:
        order[ops++] = static_cast<uint16_t>(i);
        break;
      case SelectCase::Kind::kDefault:
        default_case = static_cast<int>(i);
        break;
      case SelectCase::Kind::kTimeout:
        if (timeout_case < 0 || cases[i]->timeout < cases[timeout_case]->timeout) {
          timeout_case = static_cast<int>(i);
        }
        break;
    }
  }
  TimeoutDeadline deadline;
  if (timeout_case >= 0) deadline.Start(cases[timeout_case]->clock, cases[timeout_case]->timeout);

  Waiter waiter;
  for (;;) {
    Shuffle(order, ops);
    for (size_t k = 0; k < ops; ++k) {
      if (cases[order[k]]->Try()) {
        cases[order[k]]->Run();
        return order[k];
      }
    }
    if (default_case >= 0) {
      cases[default_case]->Run();
      return default_case;
    }
    if (timeout_case >= 0 && deadline.Passed()) {
      cases[timeout_case]->Run();
      return timeout_case;
    }

    // Nothing ready: register on every case, unless one became ready meanwhile; then sleep
    // until a case's object wakes us and look again.
    waiter.Reset();
    size_t armed = 0;
    bool ready = false;
    for (; armed < ops; ++armed) {
      if (!cases[order[armed]]->Arm(&waiter)) {
        ready = true;
        break;
      }
    }
    bool timed_out = false;
    if (!ready) {
      internal::BlockedSpan blocked;
      if (timeout_case >= 0) {
        timed_out = !deadline.Wait(waiter);
      } else {
        waiter.Wait();
      }
    }
    for (size_t k = 0; k < armed; ++k) cases[order[k]]->Disarm(&waiter);
    if (timed_out) {
      // A case may have become ready at the last moment; the next round serves it first.
      for (size_t k = 0; k < ops; ++k) {
        if (cases[order[k]]->Try()) {
          cases[order[k]]->Run();
          return order[k];
        }
      }
      cases[timeout_case]->Run();
      return timeout_case;
    }
  }
}

}  // namespace hv::runtime::internal
