#include "runtime/polytick.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "runtime/task.h"

namespace hv::runtime::polytick {

using std::chrono::nanoseconds;

namespace internal {

namespace {

// a mod m in [0, m). REQUIRES: m > 0.
int64_t PositiveMod(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// floor(a / m). REQUIRES: m > 0.
int64_t FloorDiv(int64_t a, int64_t m) {
  int64_t q = a / m;
  return (a % m != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

TickTime AlignedStart(TickTime now, nanoseconds period, nanoseconds phase) {
  if (phase < nanoseconds::zero()) return now;
  const int64_t unix_ns = std::chrono::duration_cast<nanoseconds>(now.time_since_epoch()).count();
  const nanoseconds c(PositiveMod(unix_ns, period.count()));
  if (c == phase) return now;
  const nanoseconds wait = c < phase ? phase - c : phase + period - c;
  return now + std::chrono::duration_cast<TickTime::duration>(wait);
}

TickTime NextFiring(TickTime anchor, nanoseconds period, TickTime now) {
  const int64_t since = std::chrono::duration_cast<nanoseconds>(now - anchor).count();
  const int64_t k = FloorDiv(since, period.count()) + 1;
  return anchor + std::chrono::duration_cast<TickTime::duration>(period * k);
}

}  // namespace internal

// ---- Subscriber

Subscriber::Subscriber(Ticker* owner, std::string name, int64_t dropped)
    : owner_(owner), name_(std::move(name)), dropped_(dropped) {}

// The queue itself never changes, so handing it out needs no lock.
TickChan& Subscriber::C() { return ch_; }

void Subscriber::CloseLocked() {
  if (ch_closed_) return;
  ch_closed_ = true;
  ch_.Close();
}

void Subscriber::Nuke() {
  std::lock_guard<std::mutex> l(owner_->mu_);
  CloseLocked();
}

void Subscriber::Unsubscribe() {
  std::lock_guard<std::mutex> l(owner_->mu_);
  if (!unsubscribed_) {
    unsubscribed_ = true;
    auto it = owner_->subscribers_.find(name_);
    if (it != owner_->subscribers_.end() && it->second.get() == this) {
      owner_->subscribers_.erase(it);
    }
  }
  CloseLocked();
  owner_->MaybeFinishLocked();
}

// ---- Ticker

Ticker::Ticker(nanoseconds period, nanoseconds phase, Clock& clock)
    : period_(period), phase_(phase), clock_(clock) {
  if (period_ <= nanoseconds::zero()) throw base::TaskFault("polytick: period must be positive");
  timer_task_ = StartTask("polytick", [this] { Run(); });
}

Ticker::~Ticker() {
  Stop();
  if (timer_task_.joinable()) timer_task_.join();
}

std::unique_ptr<Ticker> New(nanoseconds period, nanoseconds phase, Clock& clock) {
  return std::make_unique<Ticker>(period, phase, clock);
}

int64_t Ticker::Dropped() {
  std::lock_guard<std::mutex> l(mu_);
  return dropped_;
}

std::map<std::string, int64_t> Ticker::DroppedDetails() {
  std::lock_guard<std::mutex> l(mu_);
  std::map<std::string, int64_t> details;
  for (const auto& [name, sub] : subscribers_) details[name] = sub->dropped_;
  details["ticker"] = dropped_;  // last, so it wins over a subscription of that name
  return details;
}

std::shared_ptr<Subscriber> Ticker::Subscribe(std::string_view name) {
  return SubscribeImpl(name, /*dry=*/false);
}

std::shared_ptr<Subscriber> Ticker::DrySubscribe(std::string_view name) {
  return SubscribeImpl(name, /*dry=*/true);
}

std::shared_ptr<Subscriber> Ticker::SubscribeImpl(std::string_view name, bool dry) {
  std::lock_guard<std::mutex> l(mu_);
  int64_t carried = 0;
  auto it = subscribers_.find(name);
  if (it != subscribers_.end()) {
    Subscriber& old = *it->second;
    carried = old.dropped_;
    // The old subscription is being replaced: its later Unsubscribe must not remove the new
    // one, whether or not its queue was still open.
    old.CloseLocked();
    old.unsubscribed_ = true;
  }
  std::shared_ptr<Subscriber> sub(new Subscriber(this, std::string(name), carried));
  if (stop_ch_closed_ || dry) sub->CloseLocked();
  subscribers_.insert_or_assign(std::string(name), sub);
  return sub;
}

bool Ticker::IsSubscribed(std::string_view name) {
  std::lock_guard<std::mutex> l(mu_);
  return subscribers_.find(name) != subscribers_.end();
}

void Ticker::Stop() {
  std::lock_guard<std::mutex> l(mu_);
  if (stop_ch_closed_) return;
  stop_ch_closed_ = true;
  stop_ch_.Close();
  MaybeFinishLocked();
}

bool Ticker::Stopped() {
  std::lock_guard<std::mutex> l(mu_);
  return stop_ch_closed_;
}

void Ticker::MaybeFinishLocked() {
  if (stop_ch_closed_ && !finish_ch_closed_ && subscribers_.empty()) {
    finish_ch_closed_ = true;
    finish_ch_.Close();
  }
}

void Ticker::DeliverLocked(TickTime t) {
  for (auto& [name, sub] : subscribers_) {
    if (sub->ch_closed_) continue;
    if (!sub->ch_.TrySend(t)) {
      ++sub->dropped_;
      ++dropped_;
    }
  }
}

void Ticker::CloseAllLocked() {
  for (auto& [name, sub] : subscribers_) sub->CloseLocked();
}

// The timer task. The schedule is kept as wall-clock firing times anchored at the aligned
// start; each wait is measured afresh from the clock, so a wall clock that is set back or
// forward re-aligns the schedule instead of stalling it.
void Ticker::Run() {
  TickTime now = clock_.Now();
  const TickTime start = internal::AlignedStart(now, period_, phase_);
  bool stopped = false;
  if (start > now) stopped = clock_.WaitFor(stop_ch_, start - now);
  {
    std::lock_guard<std::mutex> l(mu_);
    if (stopped || stop_ch_closed_) {
      CloseAllLocked();
      return;
    }
  }

  TickTime next = start + std::chrono::duration_cast<TickTime::duration>(period_);
  for (;;) {
    now = clock_.Now();
    if (now < next) {
      // Set back by more than a period: take the firing that follows the new time.
      if (next - now > period_) next = internal::NextFiring(start, period_, now);
      if (clock_.WaitFor(stop_ch_, next - now)) break;
      continue;  // measure again: the wait may end early by the wall clock
    }
    {
      std::lock_guard<std::mutex> l(mu_);
      if (stop_ch_closed_) break;
      DeliverLocked(now);
    }
    // Firings missed while late are skipped, as a periodic timer does.
    next = std::max(next + std::chrono::duration_cast<TickTime::duration>(period_),
                    internal::NextFiring(start, period_, now));
  }

  std::lock_guard<std::mutex> l(mu_);
  CloseAllLocked();
}

}  // namespace hv::runtime::polytick
