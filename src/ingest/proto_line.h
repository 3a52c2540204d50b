#pragma once

// The text line protocol: local agents send lines of the form
//
//     [host] name value [type] [rate]
//
// in UDP datagrams, one or more lines per datagram separated by line feeds. A line carries no
// timestamp; every observation of a datagram gets the second at which it was read.
//
//   host   unsigned 64-bit decimal, optional (0: the agent's own host)
//   name   a legal metric name (telemetry::ValidMetricName)
//   value  a decimal number, or a timer duration: a number followed by s, ms or us, stored in
//          microseconds
//   type   one of c, d, g, t; optional, default d; a timer value requires t
//   rate   sampling rate, optionally written @rate; only for c and t; above 0; the value is
//          divided by it (a rate or unit that would make the value infinite is refused)
//
// Blanks (space, tab, carriage return) before a field are skipped; only a space ends a field.

#include <cstddef>
#include <string_view>

#include "base/error.h"
#include "ingest/batch.h"
#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::ingest {

// Decodes one line into an observation whose name points into `line`. On success Host, Name,
// Value and Type are set and Timestamp is 0; on failure the error carries the reason.
base::Result<telemetry::ObservationView> DecodeProtoLineView(std::string_view line);

// Decodes one line into an owning observation (Timestamp and Rate 0).
base::Result<telemetry::Observation> DecodeProtoLine(std::string_view line);

// Calls fn(line) for every non-empty piece of `datagram` between line feeds, in order.
template <typename Fn>
void ForEachLine(std::string_view datagram, Fn&& fn) {
  size_t start = 0;
  while (start < datagram.size()) {
    size_t end = datagram.find('\n', start);
    if (end == std::string_view::npos) end = datagram.size();
    if (end > start) fn(datagram.substr(start, end - start));
    start = end + 1;
  }
}

// Cuts a datagram into lines and appends the observation of every line that decodes to
// `batch`, in line order, stamped with `now`. For every line that fails, on_error(error) is
// called (the listener logs it); the other lines are kept. Returns the number of failed lines.
template <typename OnError>
size_t DecodeDatagram(std::string_view datagram, telemetry::Ts now, Batch& batch,
                      OnError&& on_error) {
  size_t failed = 0;
  ForEachLine(datagram, [&](std::string_view line) {
    base::Result<telemetry::ObservationView> r = DecodeProtoLineView(line);
    if (!r.ok()) {
      ++failed;
      on_error(r.error());
      return;
    }
    const telemetry::ObservationView& o = r.value();
    batch.Add(o.Host, o.Name, o.Value, o.Type, now);
  });
  return failed;
}

}  // namespace hv::ingest
