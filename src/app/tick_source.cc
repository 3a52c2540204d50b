#include "app/tick_source.h"

#include <optional>

#include "log/log.h"

namespace hv::app {

void SendRandomTicks(uint64_t host, uint32_t interval, runtime::polytick::TickChan& ticks,
                     SendTickChan& send_tick, runtime::Clock& clock) {
  const telemetry::Ts period(interval);
  const uint32_t salt = static_cast<uint32_t>(host);
  telemetry::Ts next;
  while (std::optional<runtime::polytick::TickTime> t = ticks.Recv()) {
    const telemetry::Ts d = telemetry::Ts::FromTime(*t);
    // next starts at zero, so the first tick is always forwarded.
    if (!next.IsZero() && d < next) continue;
    // The current second, read as the tick is handled.
    const telemetry::Ts now = telemetry::Ts::FromTime(clock.Now());
    if (!send_tick.TrySend(d)) log::Warnf("Dropped tick at %d", d.Seconds());
    // The next send second is computed from the clock rather than the tick, so a tick handled late
    // pushes the next send past the current second.
    next = now.Ceil(period).RandomlyWithin(period, salt);
  }
}

}  // namespace hv::app
