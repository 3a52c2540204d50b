/*
 * Sorts decode error texts into short reason words and counts them per listener. Reason scans
 * kReasons in order and takes the first prefix the text starts with. WordIndex turns that word
 * into a slot of errors_, and DecodeError registers the slot's counter in the shared error family
 * the first time it is needed. The constructor registers the listener's other counters up front
 * and keeps the registry and name for those later registrations.
 */
#include "ingest/counters.h"

namespace hv::ingest {

namespace {

// One classification rule: a text beginning with prefix gets reason.
struct ReasonRow {
  std::string_view prefix;  // the start of the error text
  std::string_view reason;
};

// Every decode error text of the listeners, by its fixed start. The last row catches the rest.
constexpr ReasonRow kReasons[] = {
    {"field isn't a legal metric name", "name"},
    {"not enough fields", "fields"},
    {"too many fields", "fields"},
    {"field isn't a legal metric value", "value"},
    {"field isn't a legal timer value", "value"},
    {"field must be t", "type"},
    {"timer (t) expected", "type"},
    {"Invalid metric type received", "type"},
    {"sampling rate is illegal", "rate"},
    {"field isn't a legal sampling rate", "rate"},
    {"datagram longer than", "truncated"},
    {"line cut off", "truncated"},
    {"line longer than", "too_long"},
    {"Payload is smaller than binary header", "short"},
    {"header specifies payload size", "size"},
    {"Incomplete sample decoded", "size"},
    {"header specifies", "count"},
    {"", "other"},
};

// The distinct reason words, in a fixed order.
constexpr std::string_view kWords[] = {"name",  "fields", "value", "type",     "rate", "truncated",
                                       "short", "size",   "count", "too_long", "other"};

// Linear search over the eleven words; a word not in the list maps to the last slot, "other".
size_t WordIndex(std::string_view word) {
  for (size_t i = 0; i < std::size(kWords); ++i) {
    if (kWords[i] == word) return i;
  }
  return std::size(kWords) - 1;
}

}  // namespace

stats::Counter& DecodeErrorCounter(stats::Registry& registry, std::string_view listener,
                                   std::string_view reason) {
  // One metric family for all listeners, told apart by the listener and reason labels.
  return registry.GetCounter("hv_aggregator_ingest_decode_errors_total",
                             "Lines (text) or messages (binary) that failed to decode, by reason.",
                             {{"listener", std::string(listener)}, {"reason", std::string(reason)}});
}

ListenerCounters::ListenerCounters(std::string_view listener, stats::Registry& registry)
    : datagrams(registry.GetCounter("hv_aggregator_ingest_datagrams_total",
                                    "Datagrams (UDP) or messages (Unix socket) received.",
                                    {{"listener", std::string(listener)}})),
      observations(registry.GetCounter("hv_aggregator_ingest_observations_total",
                                       "Observations decoded and queued for accumulation.",
                                       {{"listener", std::string(listener)}})),
      kernel_drops(registry.GetCounter(
          "hv_aggregator_ingest_kernel_drops_total",
          "Datagrams the kernel dropped because the socket's receive buffer was full (counted "
          "when the next datagram is read).",
          {{"listener", std::string(listener)}})),
      receive_buffer_bytes(registry.GetGauge("hv_aggregator_ingest_receive_buffer_bytes",
                                             "Receive buffer the kernel granted the socket.",
                                             {{"listener", std::string(listener)}})),
      registry_(registry),
      listener_(listener) {
  // Each of the 11 words needs a slot, and there are 12.
  static_assert(std::size(kWords) <= std::tuple_size_v<decltype(errors_)>);
  // A null slot means that reason's counter is not yet registered.
  errors_.fill(nullptr);
}

void ListenerCounters::DecodeError(std::string_view error_text) {
  // errors_ is read and written here without a lock.
  const size_t i = WordIndex(Reason(error_text));
  // A reason's counter is registered when it first occurs, so a listener shows only the
  // reasons it has seen.
  if (errors_[i] == nullptr) {
    errors_[i] = &DecodeErrorCounter(registry_, listener_, kWords[i]);
  }
  errors_[i]->Add();
}

// Row order decides overlaps. "header specifies payload size" comes before the bare "header
// specifies", so "header specifies 2 observations" skips the first row (it differs at "2") and
// gets "count", while size errors get "size". The empty prefix matches any text.
std::string_view ListenerCounters::Reason(std::string_view error_text) {
  for (const ReasonRow& r : kReasons) {
    // substr on a text shorter than the prefix returns the whole text, which then cannot equal the
    // prefix, so short texts fall through without error.
    if (error_text.substr(0, r.prefix.size()) == r.prefix) return r.reason;
  }
  return "other";
}

}  // namespace hv::ingest
