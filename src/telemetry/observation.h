#pragma once

// The smallest units of the telemetry model: one measured value (Observation), the identity
// of a series (ObservationKey), a value at a second (DataPoint), a named value (Specimen), the
// metric type letters and the rule for legal metric names.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "telemetry/ts.h"

namespace hv::telemetry {

// Metric type letters.
inline constexpr char kCounter = 'c';     // each value is an increment; reported as a rate
inline constexpr char kDerivative = 'd';  // cumulative reading; reported as rate of increase
inline constexpr char kGauge = 'g';       // the value itself is reported
inline constexpr char kTimer = 't';       // microseconds, accumulated like a counter

// Where an observation was received, for the few rules that differ by protocol: a StatsD
// gauge's every value is a point (the first of a series, 0 and below included), and a StatsD
// counter's every second whose sum is not 0. It travels beside the type letter and never
// reaches the API.
enum class Origin : uint8_t { kOwn, kStatsd };

// Whether `type` is one of the four metric type letters.
constexpr bool ValidMetricType(char type) {
  return type == kCounter || type == kDerivative || type == kGauge || type == kTimer;
}

// Longest legal metric name, in bytes.
inline constexpr size_t kMaxMetricNameLength = 255;

// A legal metric name is 1 to 255 bytes, starts with an ASCII letter, continues with ASCII
// letters, digits, '_', '-', '.', '?', holds no two adjacent dots and does not end in a dot.
bool ValidMetricName(std::string_view name);

struct DataPoint {
  double Value = 0;
  Ts Timestamp;
};

struct Specimen {
  std::string Name;
  double Value = 0;
  char Type = 0;
};

// A non-owning key: how a series is looked up by host and name without building a string.
struct ObservationKeyView {
  uint64_t Host = 0;
  std::string_view Name;

  friend bool operator==(const ObservationKeyView&, const ObservationKeyView&) = default;
};

// The identity of one series: the key of every series table.
struct ObservationKey {
  uint64_t Host = 0;
  std::string Name;

  ObservationKeyView View() const { return {Host, Name}; }
  friend bool operator==(const ObservationKey&, const ObservationKey&) = default;
};

// Hash of a (host, name) pair, equal for an ObservationKey and an ObservationKeyView of the
// same fields. Well mixed in every bit, so open-addressing tables use it as is.
uint64_t HashObservationKey(uint64_t host, std::string_view name);
// The hash of the name `head` followed by `tail`, without joining them: equal to
// HashObservationKey(host, joined).
uint64_t HashObservationKey(uint64_t host, std::string_view head, std::string_view tail);

// Transparent hash and equality: tables keyed by ObservationKey (boost::unordered_flat_map,
// std::unordered_map) can be searched with an ObservationKeyView.
struct ObservationKeyHash {
  using is_transparent = void;
  using is_avalanching = void;
  size_t operator()(const ObservationKey& k) const { return HashObservationKey(k.Host, k.Name); }
  size_t operator()(const ObservationKeyView& k) const {
    return HashObservationKey(k.Host, k.Name);
  }
};

struct ObservationKeyEqual {
  using is_transparent = void;
  bool operator()(const ObservationKey& a, const ObservationKey& b) const { return a == b; }
  bool operator()(const ObservationKey& a, const ObservationKeyView& b) const {
    return a.Host == b.Host && a.Name == b.Name;
  }
  bool operator()(const ObservationKeyView& a, const ObservationKey& b) const {
    return a.Host == b.Host && a.Name == b.Name;
  }
  bool operator()(const ObservationKeyView& a, const ObservationKeyView& b) const { return a == b; }
};

// One measured value.
struct Observation {
  uint64_t Host = 0;  // 0: the host this agent runs on
  std::string Name;
  double Value = 0;
  char Type = 0;  // metric type letter
  Ts Timestamp;
  double Rate = 0;  // carried, always 0

  ObservationKey GetObservationKey() const { return {Host, Name}; }
  ObservationKeyView GetObservationKeyView() const { return {Host, Name}; }
  Specimen GetSpecimen() const { return {Name, Value, Type}; }
  DataPoint GetDataPoint() const { return {Value, Timestamp}; }
};

// A non-owning observation: how decoded batches hand names to the accumulator. The name
// points into a buffer that outlives the view.
struct ObservationView {
  uint64_t Host = 0;
  std::string_view Name;
  double Value = 0;
  char Type = 0;
  Origin Source = Origin::kOwn;
  Ts Timestamp;

  ObservationView() = default;
  ObservationView(uint64_t host, std::string_view name, double value, char type, Ts timestamp,
                  Origin source = Origin::kOwn)
      : Host(host), Name(name), Value(value), Type(type), Source(source), Timestamp(timestamp) {}
  explicit ObservationView(const Observation& o)
      : Host(o.Host), Name(o.Name), Value(o.Value), Type(o.Type), Timestamp(o.Timestamp) {}

  ObservationKeyView GetObservationKeyView() const { return {Host, Name}; }
  DataPoint GetDataPoint() const { return {Value, Timestamp}; }
  Observation ToObservation() const {
    return Observation{Host, std::string(Name), Value, Type, Timestamp, 0};
  }
};

}  // namespace hv::telemetry

template <>
struct std::hash<hv::telemetry::ObservationKey> {
  size_t operator()(const hv::telemetry::ObservationKey& k) const {
    return hv::telemetry::HashObservationKey(k.Host, k.Name);
  }
};
