/*
 * Implements the real clock on the system clock and plain thread sleeps, and a FakeClock whose
 * time moves only through Advance and Set. A FakeClock sleeper puts a Sleeper (a wake time and a
 * Waiter) on its own stack and lists it in sleepers_ under mu_. Advance and Set wake each sleeper
 * whose time has come, and the sleeper checks the time again itself before taking its entry off
 * the list. Every add and removal notifies sleepers_changed_, so BlockUntilSleepers can see a task
 * fall asleep.
 */
#include "runtime/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace hv::runtime {

namespace {

class RealClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
  void SleepFor(std::chrono::nanoseconds d) override {
    if (d > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(d);
  }
  bool WaitFor(const Signal& stop, std::chrono::nanoseconds d) override {
    // A zero or negative wait only reports whether `stop` is already closed.
    if (d <= std::chrono::nanoseconds::zero()) return stop.Closed();
    return stop.WaitFor(d);
  }
};

}  // namespace

bool Clock::WaitUntil(internal::Waiter& waiter, TimePoint t) {
  // The time left is read once, so a later jump of Now does not move the deadline.
  auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(t - Now());
  return waiter.WaitUntil(internal::DeadlineAfter(left));
}

Clock& SystemClock() {
  static RealClock* clock = new RealClock();  // never destroyed: tasks may outlive main
  return *clock;
}

FakeClock::FakeClock(TimePoint start) : now_(start) {}

Clock::TimePoint FakeClock::Now() const {
  std::lock_guard<std::mutex> l(mu_);
  return now_;
}

void FakeClock::SleepFor(std::chrono::nanoseconds d) { Sleep(d, nullptr); }

bool FakeClock::WaitFor(const Signal& stop, std::chrono::nanoseconds d) { return Sleep(d, &stop); }

bool FakeClock::Sleep(std::chrono::nanoseconds d, const Signal* stop) {
  // The closed check comes before the zero check, so a closed `stop` reports true even for d <= 0.
  if (stop != nullptr && stop->Closed()) return true;
  if (d <= std::chrono::nanoseconds::zero()) return false;
  internal::Waiter waiter;
  Sleeper me{TimePoint(), &waiter};
  {
    std::lock_guard<std::mutex> l(mu_);
    auto step = std::chrono::duration_cast<TimePoint::duration>(d);
    // Clamps rather than overflowing: a wait of nanoseconds::max parks at TimePoint::max.
    me.wake = step >= TimePoint::max() - now_ ? TimePoint::max() : now_ + step;
    // duration_cast truncates toward the clock's tick, so a wait shorter than one tick would
    // otherwise wake at once without any Advance.
    if (me.wake == now_) me.wake += TimePoint::duration(1);  // below the clock's resolution
    sleepers_.push_back(&me);
    sleepers_changed_.notify_all();
  }
  bool stopped = false;
  // A false from AddWaiter is taken as `stop` having closed; the entry is still removed below.
  if (stop != nullptr && !stop->AddWaiter(&waiter)) stopped = true;
  while (!stopped) {
    {
      std::lock_guard<std::mutex> l(mu_);
      // The time is checked again after every wake, because the waiter is shared with `stop` and a
      // wake may come from either.
      if (now_ >= me.wake) break;
    }
    waiter.Wait();
    if (stop != nullptr && stop->Closed()) stopped = true;
  }
  if (stop != nullptr) stop->RemoveWaiter(&waiter);
  {
    std::lock_guard<std::mutex> l(mu_);
    // `me` lives in this frame, so it must leave the list before returning.
    sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), &me));
    sleepers_changed_.notify_all();
  }
  return stopped;
}

bool FakeClock::WaitUntil(internal::Waiter& waiter, TimePoint t) {
  Sleeper me{t, &waiter};
  {
    std::lock_guard<std::mutex> l(mu_);
    // Already past `t`: returns false without registering.
    if (now_ >= t) return false;
    sleepers_.push_back(&me);
    sleepers_changed_.notify_all();
  }
  waiter.Wait();  // by whatever else the waiter waits on, or by Advance/Set reaching `t`
  std::lock_guard<std::mutex> l(mu_);
  sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), &me));
  sleepers_changed_.notify_all();
  // When both the wake and `t` have happened, the clock reading decides, and the result is false.
  return now_ < t;
}

void FakeClock::Advance(std::chrono::nanoseconds d) {
  std::lock_guard<std::mutex> l(mu_);
  auto step = std::chrono::duration_cast<TimePoint::duration>(d);
  now_ = step >= TimePoint::max() - now_ ? TimePoint::max() : now_ + step;
  for (Sleeper* s : sleepers_) {
    if (now_ >= s->wake) s->waiter->Wake();
  }
}

void FakeClock::Set(TimePoint t) {
  std::lock_guard<std::mutex> l(mu_);
  // Moving back wakes nobody new; a sleeper whose time is still ahead keeps waiting.
  now_ = t;
  for (Sleeper* s : sleepers_) {
    if (now_ >= s->wake) s->waiter->Wake();
  }
}

size_t FakeClock::Sleepers() const {
  std::lock_guard<std::mutex> l(mu_);
  return sleepers_.size();
}

void FakeClock::BlockUntilSleepers(size_t n) const {
  std::unique_lock<std::mutex> l(mu_);
  // A test that waits for a sleeper that never comes fails loudly instead of hanging.
  if (!sleepers_changed_.wait_for(l, std::chrono::seconds(60),
                                  [&] { return sleepers_.size() >= n; })) {
    std::fprintf(stderr, "FakeClock: timed out waiting for %zu sleepers (%zu asleep)\n", n,
                 sleepers_.size());
    std::abort();
  }
}

}  // namespace hv::runtime
