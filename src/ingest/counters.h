// The ingest counters of one listener (label `listener`: "text", "binary", "unix", "statsd",
// "statsd_tcp"):
// datagrams or messages received, observations decoded, decode errors by reason, datagrams
// the kernel dropped and the receive buffer it granted. Looked up once per receive loop; each
// count is one relaxed atomic add, made per receive call where the loop can.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "stats/stats.h"

namespace hv::ingest {

// The counter of `listener`'s decode errors for `reason`: every listener counts its decode
// errors in this one family.
stats::Counter& DecodeErrorCounter(stats::Registry& registry, std::string_view listener,
                                   std::string_view reason);

class ListenerCounters {
 public:
  explicit ListenerCounters(std::string_view listener,
                            stats::Registry& registry = stats::Default());

  stats::Counter& datagrams;
  stats::Counter& observations;
  stats::Counter& kernel_drops;
  stats::Gauge& receive_buffer_bytes;

  // Counts one decode error under the short fixed word for its text. Only the loop that owns
  // these counters calls it.
  void DecodeError(std::string_view error_text);

  // The reason word of an error text of the text protocol or the binary protocol; "other" for
  // a text neither produces.
  static std::string_view Reason(std::string_view error_text);

 private:
  stats::Registry& registry_;
  const std::string listener_;
  std::array<stats::Counter*, 12> errors_;  // by reason word; registered on first use
};

}  // namespace hv::ingest
