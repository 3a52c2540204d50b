#pragma once

// The shared ticker: one timer task that fans each tick out to any number of named
// subscriptions. A subscription's queue holds one tick; a tick that does not fit is dropped and
// counted, so a slow subscriber never holds up the ticker or the others. Stopping the ticker
// closes every subscription queue; the finish signal fires once the ticker is stopped and every
// subscriber has unsubscribed.
//
//   std::unique_ptr<Ticker> ticker = New(std::chrono::seconds(1), std::chrono::seconds(1));
//   std::shared_ptr<Subscriber> sub = ticker->Subscribe("accumulate");
//   while (std::optional<TickTime> t = sub->C().Recv()) { ... }   // closed: finish the work
//   sub->Unsubscribe();
//   ...
//   ticker->Stop();            // at shutdown
//   ticker->FinishCh().Wait(); // every subscriber has left
//
// One lock per ticker guards all of its state, the subscribers' flags and counts included; it
// is never held while waiting (ticks are offered without waiting).

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "runtime/chan.h"
#include "runtime/clock.h"
#include "runtime/signal.h"

namespace hv::runtime::polytick {

// A tick: the wall-clock time at which the timer fired.
using TickTime = std::chrono::system_clock::time_point;
using TickChan = Chan<TickTime>;

class Ticker;

// One subscription. Shared by its subscriber task and the ticker's table.
// REQUIRES: no operation is called after the owning Ticker has been destroyed.
class Subscriber {
 public:
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  // The subscription's tick queue (capacity 1). When it is closed the subscriber is to finish
  // its work.
  TickChan& C();
  // Closes the queue if it is still open; the subscription stays registered.
  void Nuke();
  // Leaves the ticker; safe to call more than once. A subscriber that has been replaced by a
  // subscription of the same name never removes its replacement.
  void Unsubscribe();

  const std::string& name() const { return name_; }

 private:
  friend class Ticker;
  Subscriber(Ticker* owner, std::string name, int64_t dropped);

  // REQUIRES: owner's mu_ held.
  void CloseLocked();

  TickChan ch_{1};
  bool ch_closed_ = false;     // guarded by owner_->mu_; ch_ is never closed twice
  bool unsubscribed_ = false;  // guarded by owner_->mu_
  Ticker* const owner_;
  const std::string name_;
  int64_t dropped_ = 0;  // guarded by owner_->mu_; carried over when the name is subscribed again
};

class Ticker {
 public:
  // Use New.
  Ticker(std::chrono::nanoseconds period, std::chrono::nanoseconds phase, Clock& clock);
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;
  // Stops the ticker and waits for the timer task to end.
  ~Ticker();

  // The total number of ticks dropped over all subscribers since creation.
  int64_t Dropped();
  // Subscription name to its dropped count, plus "ticker" with the total (which wins over a
  // subscription of that name).
  std::map<std::string, int64_t> DroppedDetails();
  // Like Subscribe, but the queue is closed at once: the subscriber gets no ticks and only
  // takes part in the finish signal.
  std::shared_ptr<Subscriber> DrySubscribe(std::string_view name);
  // Fires once the ticker is stopped and no subscription is left.
  const Signal& FinishCh() const { return finish_ch_; }
  bool IsSubscribed(std::string_view name);
  // Stops the ticker: no tick is delivered afterwards and every subscription queue is closed
  // by the timer task. Further calls do nothing.
  void Stop();
  // Closed by Stop.
  const Signal& StopCh() const { return stop_ch_; }
  bool Stopped();
  // Registers a subscription under `name`. An existing subscription of that name is replaced:
  // its queue is closed and its dropped count carried over. After Stop the new queue is
  // closed at once.
  std::shared_ptr<Subscriber> Subscribe(std::string_view name);

 private:
  friend class Subscriber;

  std::shared_ptr<Subscriber> SubscribeImpl(std::string_view name, bool dry);
  void Run();
  // Offers `t` to every open subscription queue. REQUIRES: mu_ held.
  void DeliverLocked(TickTime t);
  // Closes every open subscription queue. REQUIRES: mu_ held.
  void CloseAllLocked();
  // Fires the finish signal when it is due. REQUIRES: mu_ held.
  void MaybeFinishLocked();

  const std::chrono::nanoseconds period_;
  const std::chrono::nanoseconds phase_;
  Clock& clock_;

  std::mutex mu_;
  std::map<std::string, std::shared_ptr<Subscriber>, std::less<>> subscribers_;  // guarded by mu_
  Signal stop_ch_;                                                               // closed by Stop
  Signal finish_ch_;               // closed once stopped and subscribers_ is empty
  bool stop_ch_closed_ = false;    // guarded by mu_
  bool finish_ch_closed_ = false;  // guarded by mu_
  int64_t dropped_ = 0;            // guarded by mu_

  std::thread timer_task_;
};

// Creates a ticker and starts its timer task. The timer is started at a moment congruent to
// `phase` modulo `period` (period and phase both 1 s: on a whole second) and fires every
// period after that; a negative phase starts it at once, unaligned. `clock` must outlive the
// ticker.
// REQUIRES: period > 0.
std::unique_ptr<Ticker> New(std::chrono::nanoseconds period, std::chrono::nanoseconds phase,
                            Clock& clock = SystemClock());

namespace internal {

// The time at which a timer created at `now` starts. With c = the Unix time of `now` in
// nanoseconds modulo `period`: `now` when c == phase, now + (phase - c) when c < phase, else
// now + (phase + period - c). A negative phase starts it at `now`.
TickTime AlignedStart(TickTime now, std::chrono::nanoseconds period,
                      std::chrono::nanoseconds phase);

// The next firing of a timer anchored at `anchor` with `period`, strictly after `now`.
TickTime NextFiring(TickTime anchor, std::chrono::nanoseconds period, TickTime now);

}  // namespace internal

}  // namespace hv::runtime::polytick
