#pragma once

// The tick source: turns the one-second ticker into one send tick per interval, at a second of
// the interval chosen by hashing the host identifier, which tells the dispatcher when to
// upload. The first tick after start is always forwarded.

#include <cstdint>

#include "runtime/chan.h"
#include "runtime/clock.h"
#include "runtime/polytick.h"
#include "telemetry/ts.h"

namespace hv::app {

using SendTickChan = runtime::Chan<telemetry::Ts>;
inline constexpr size_t kSendTickCapacity = 1;

// Runs until `ticks` is closed. A tick before the next send second is skipped; any other is
// offered on `send_tick` without waiting ("Dropped tick at <second>" when the dispatcher has
// not taken the previous one), and the next send second becomes the host's hashed second in
// the first interval that starts at or after the current second of `clock`.
void SendRandomTicks(uint64_t host, uint32_t interval, runtime::polytick::TickChan& ticks,
                     SendTickChan& send_tick, runtime::Clock& clock = runtime::SystemClock());

}  // namespace hv::app
