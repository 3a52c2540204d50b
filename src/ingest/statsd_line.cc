#include "ingest/statsd_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "base/bytes.h"
#include "base/text.h"
#include "ingest/counters.h"
#include "ingest/proto_line.h"
#include "ingest/statsd_name.h"
#include "ingest/text_scan.h"
#include "telemetry/observation.h"

namespace hv::ingest {

namespace {

using telemetry::Ts;

// The first `c` in `s`, or npos: a plain loop, cheaper than a library search over the few bytes
// between a line's separators.
inline size_t FindByte(std::string_view s, char c) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
  }
  return std::string_view::npos;
}

// A name and the suffix its tags add, joined (for messages and the series table).
std::string Joined(std::string_view name, std::string_view suffix) {
  std::string out;
  out.reserve(name.size() + suffix.size());
  out.append(name);
  out.append(suffix);
  return out;
}

StatsdError Fail(std::string* message, StatsdError e, const char* format, std::string_view what) {
  *message = base::Sprintf(format, what);
  return e;
}

constexpr std::string_view kReasons[] = {"",     "no_value",  "no_type", "type",      "value",
                                         "rate", "timestamp", "name",    "state_full"};
static_assert(std::size(kReasons) == static_cast<size_t>(StatsdError::kCount));

}  // namespace

std::string_view StatsdErrorReason(StatsdError e) { return kReasons[static_cast<size_t>(e)]; }

namespace {

// ParseStatsdLine, inlined into the decoder's hot path.
inline StatsdError ParseLine(std::string_view line, std::string& scratch, StatsdLine* out,
                             std::string* message) {
  // Field by field: a whole-struct copy of a temporary costs more than the rest of the line.
  out->kind = StatsdLine::Kind::kMetric;
  out->rate = 1;
  out->timestamp = Ts();
  out->tags = {};
  if (line.starts_with("_e{")) {
    out->kind = StatsdLine::Kind::kEvent;
    return StatsdError::kNone;
  }
  if (line.starts_with("_sc|")) {
    out->kind = StatsdLine::Kind::kServiceCheck;
    return StatsdError::kNone;
  }
  // The name is found and checked in one pass; only a name that breaks the rule is mapped.
  bool legal = false;
  const size_t colon = ScanMetricNameUntilColon(line.data(), line.size(), &legal);
  if (colon == line.size()) {
    return Fail(message, StatsdError::kNoValue, "statsd line has no value: %s", line);
  }
  std::string_view rest = line.substr(colon + 1);
  size_t bar = FindByte(rest, '|');
  if (bar == std::string_view::npos) {
    return Fail(message, StatsdError::kNoType, "statsd line has no type: %s", line);
  }
  out->values = rest.substr(0, bar);
  rest.remove_prefix(bar + 1);
  bar = FindByte(rest, '|');
  const std::string_view type = rest.substr(0, bar);
  rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  // By length and letters rather than string comparisons: this runs for every line.
  const char t0 = type.empty() ? '\0' : type[0];
  if (type.size() == 1 && t0 == 'c') {
    out->type = StatsdLine::Type::kCounter;
  } else if (type.size() == 1 && t0 == 'g') {
    out->type = StatsdLine::Type::kGauge;
  } else if ((type.size() == 2 && t0 == 'm' && type[1] == 's') ||
             (type.size() == 1 && (t0 == 'h' || t0 == 'd'))) {
    out->type = StatsdLine::Type::kTimer;
  } else if (type.size() == 1 && t0 == 's') {
    out->type = StatsdLine::Type::kSet;
  } else {
    return Fail(message, StatsdError::kType, "statsd type isn't c, g, ms, h, d or s: %s", type);
  }
  // The sections after the type, in any order.
  while (!rest.empty() || bar != std::string_view::npos) {
    bar = FindByte(rest, '|');
    const std::string_view section = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    if (section.starts_with('@')) {
      const std::string_view text = section.substr(1);
      if (!ParseDecimal(text, &out->rate) || !(out->rate > 0)) {
        return Fail(message, StatsdError::kRate, "statsd sample rate isn't legal: %s", text);
      }
    } else if (section.starts_with('T')) {
      const std::string_view text = section.substr(1);
      uint64_t seconds;
      if (!ParseHostNumber(text, &seconds) || seconds == 0 ||
          seconds > std::numeric_limits<uint32_t>::max()) {
        return Fail(message, StatsdError::kTimestamp, "statsd timestamp isn't legal: %s", text);
      }
      out->timestamp = Ts(static_cast<uint32_t>(seconds));
    } else if (section.starts_with('#') && out->tags.empty()) {
      out->tags = section.substr(1);
    }
    // The container (c:...) and sections of newer protocol versions are ignored.
    if (bar == std::string_view::npos) break;
  }
  out->name = line.substr(0, colon);
  if (legal) return StatsdError::kNone;
  out->name = MapStatsdName(out->name, scratch);
  if (!LegalMetricName(out->name)) {
    return Fail(message, StatsdError::kName, "statsd name isn't a legal metric name: %s",
                line.substr(0, colon));
  }
  return StatsdError::kNone;
}

}  // namespace

StatsdError ParseStatsdLine(std::string_view line, std::string& scratch, StatsdLine* out,
                            std::string* message) {
  return ParseLine(line, scratch, out, message);
}

StatsdDecoder::StatsdDecoder(StatsdTagKeys tag_keys, std::string_view listener,
                             std::vector<TimerStatistic> timer_statistics)
    : tag_names_(std::move(tag_keys)),
      timer_statistics_(std::move(timer_statistics)),
      events_skipped_(stats::Default().GetCounter("hv_aggregator_statsd_skipped_total",
                                                  "DogStatsD events and service checks skipped",
                                                  {{"kind", "event"}})),
      checks_skipped_(stats::Default().GetCounter("hv_aggregator_statsd_skipped_total",
                                                  "DogStatsD events and service checks skipped",
                                                  {{"kind", "service_check"}})) {
  for (size_t i = 1; i < static_cast<size_t>(StatsdError::kCount); ++i) {
    errors_[i] = &DecodeErrorCounter(stats::Default(), listener, kReasons[i]);
  }
}

size_t StatsdDecoder::DecodeDatagram(std::string_view datagram, Ts now, Batch& batch,
                                     const OnError& on_error) {
  size_t failed = 0;
  std::string message;
  ForEachLine(datagram, [&](std::string_view line) {
    const StatsdError e = DecodeLine(line, now, batch, &message);
    if (e == StatsdError::kNone) return;
    ++failed;
    errors_[static_cast<size_t>(e)]->Add(1);
    on_error(base::Error(message));
  });
  return failed;
}

StatsdError StatsdDecoder::DecodeLine(std::string_view line, Ts now, Batch& batch,
                                      std::string* message) {
  StatsdLine l;
  const StatsdError e = ParseLine(line, scratch_, &l, message);
  if (e != StatsdError::kNone) return e;
  if (l.kind != StatsdLine::Kind::kMetric) {
    (l.kind == StatsdLine::Kind::kEvent ? events_skipped_ : checks_skipped_).Add(1);
    return StatsdError::kNone;
  }
  std::string_view suffix;  // what the listed tags add to the name
  // Laid out after the way of a line without listed tags, which then runs straight through.
  if (!tag_names_.empty() && !l.tags.empty()) [[unlikely]] {
    // The suffix the listed tags make is kept by the decoder: no allocation.
    if (!tag_names_.Compose(l.name, suffix, l.tags)) {
      return Fail(message, StatsdError::kName, "statsd name isn't a legal metric name: %s",
                  Joined(l.name, suffix));
    }
  }
  const Ts second = l.timestamp.IsZero() ? now : l.timestamp;
  // The values are checked before any of them is used, so a failed line leaves nothing.
  const size_t start = batch.size();
  parsed_.clear();
  uint32_t index = kNoSeries;
  if (l.type == StatsdLine::Type::kGauge || l.type == StatsdLine::Type::kSet) {
    index = Find(l.name, suffix, now);
    if (index == kNoSeries) {
      return Fail(message, StatsdError::kStateFull,
                  "statsd gauge and set table full, value dropped: %s", Joined(l.name, suffix));
    }
  }
  Series* s = index != kNoSeries ? &series_[index] : nullptr;
  // A gauge's deltas are applied to a copy until the whole line has parsed.
  double gauge = s != nullptr ? s->gauge : 0;
  std::string_view values = l.values;
  for (;;) {
    const size_t colon = FindByte(values, ':');
    const std::string_view v = values.substr(0, colon);
    double x = 0;
    if (l.type == StatsdLine::Type::kSet) {
      if (v.empty()) return Fail(message, StatsdError::kValue, "statsd value is empty: %s", line);
    } else if (!ParseDecimal(v, &x) || !std::isfinite(x)) {
      batch.Truncate(start);
      return Fail(message, StatsdError::kValue, "statsd value isn't a number: %s", v);
    }
    switch (l.type) {
      case StatsdLine::Type::kCounter:
      case StatsdLine::Type::kTimer: {
        const bool timer = l.type == StatsdLine::Type::kTimer;
        double value = timer ? x * 1000 : x;
        if (l.rate != 1) value /= l.rate;  // a division costs more than the rest of the value
        if (!std::isfinite(value)) {
          batch.Truncate(start);
          return Fail(message, StatsdError::kValue, "statsd value out of range: %s", v);
        }
        batch.Add(0, l.name, suffix, value, timer ? telemetry::kTimer : telemetry::kCounter,
                  second, telemetry::Origin::kStatsd);
        if (timer) parsed_.push_back(x);
        break;
      }
      case StatsdLine::Type::kGauge:
        gauge = (v[0] == '+' || v[0] == '-') ? gauge + x : x;
        if (!std::isfinite(gauge)) {
          return Fail(message, StatsdError::kValue, "statsd value out of range: %s", v);
        }
        break;
      case StatsdLine::Type::kSet:
        break;
    }
    if (colon == std::string_view::npos) break;
    values.remove_prefix(colon + 1);
  }
  if (l.type == StatsdLine::Type::kTimer) {
    return HoldTimer(l.name, suffix, l.rate, now, second, batch, message);
  }
  if (s == nullptr) return StatsdError::kNone;
  // Gauges and sets: the line parsed whole, so its values now change the series.
  if (l.type == StatsdLine::Type::kGauge) {
    Hold(index, second, batch);
    s->gauge = gauge;
    if (s->set) {
      members_ -= s->members.size();
      s->members.clear();
      s->set = false;
    }
    return StatsdError::kNone;
  }
  Hold(index, second, batch);
  // Until the set's line is read whole, the value held is the one before it.
  if (!s->set) s->held = s->gauge;
  s->set = true;
  values = l.values;
  for (;;) {
    const size_t colon = FindByte(values, ':');
    if (members_ >= kMaxSetMembers) {
      return Fail(message, StatsdError::kStateFull,
                  "statsd gauge and set table full, value dropped: %s", Joined(l.name, suffix));
    }
    if (s->members.insert(telemetry::HashObservationKey(0, values.substr(0, colon))).second) {
      ++members_;
    }
    if (colon == std::string_view::npos) break;
    values.remove_prefix(colon + 1);
  }
  s->held = static_cast<double>(s->members.size());
  return StatsdError::kNone;
}

StatsdError StatsdDecoder::HoldTimer(std::string_view name, std::string_view suffix, double rate,
                                     Ts now, Ts second, Batch& batch, std::string* message) {
  // The line's timer observations stay whatever happens to its statistics.
  if (timer_statistics_.empty()) return StatsdError::kNone;
  const uint32_t index = Find(name, suffix, now, /*timer=*/true);
  if (index == kNoSeries) {
    return Fail(message, StatsdError::kStateFull, "statsd timer table full, statistics dropped: %s",
                Joined(name, suffix));
  }
  Hold(index, second, batch);
  TimerValues& values = series_[index].values;
  bool left_out = false;
  for (double x : parsed_) {
    const bool room = timer_values_ < kMaxTimerValues;
    if (values.Add(x, rate, room, random_)) ++timer_values_;
    left_out = left_out || values.stored() == 0;
  }
  if (left_out) {
    return Fail(message, StatsdError::kStateFull,
                "statsd timer table full, value left out of the percentiles: %s",
                Joined(name, suffix));
  }
  return StatsdError::kNone;
}

uint32_t StatsdDecoder::Find(std::string_view name, std::string_view suffix, Ts now, bool timer) {
  // A timer's statistics and a gauge of the same name are two series: the timer's hash is
  // taken as of another host. A name without a suffix is hashed and compared in one piece:
  // untagged lines pay nothing for the tags.
  const bool whole = suffix.empty();
  const uint64_t host = timer ? 1 : 0;
  const uint64_t hash = whole ? telemetry::HashObservationKey(host, name)
                              : telemetry::HashObservationKey(host, name, suffix);
  const auto same = [&](const std::string& n) {
    return n.size() == name.size() + suffix.size() &&
           base::EqualBytes(n.data(), name.data(), name.size()) &&
           (whole || base::EqualBytes(n.data() + name.size(), suffix.data(), suffix.size()));
  };
  const size_t mask = slots_.size() - 1;
  size_t i = slots_.empty() ? 0 : hash & mask;
  if (!slots_.empty()) {
    for (; slots_[i] != 0; i = (i + 1) & mask) {
      Series& s = series_[slots_[i] - 1];
      if (s.hash == hash && s.timer == timer && same(s.name)) {
        s.seen = now;
        return slots_[i] - 1;
      }
    }
  }
  bool reindex = 2 * (series_.size() + 1) > slots_.size();
  if (series_.size() >= kMaxSeries) {
    // A full table is swept at most once a second, so a stream of new names cannot make every
    // line pay for a pass over it.
    if (last_forget_ == now) return kNoSeries;
    Forget(now);
    if (series_.size() >= kMaxSeries) return kNoSeries;
    reindex = true;
  }
  Series s;
  s.name = Joined(name, suffix);
  s.hash = hash;
  s.seen = now;
  s.timer = timer;
  series_.push_back(std::move(s));
  if (reindex) {
    Reindex();
  } else {
    slots_[i] = static_cast<uint32_t>(series_.size());
  }
  return static_cast<uint32_t>(series_.size() - 1);
}

void StatsdDecoder::Reindex() {
  size_t n = 16;
  while (n < 2 * series_.size() + 2) n *= 2;
  slots_.assign(n, 0);
  const size_t mask = n - 1;
  for (size_t k = 0; k < series_.size(); ++k) {
    size_t i = series_[k].hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<uint32_t>(k + 1);
  }
}

void StatsdDecoder::Hold(uint32_t i, Ts second, Batch& batch) {
  Series& s = series_[i];
  if (s.pending) {
    if (s.second != second) {
      // While the accumulate loop takes the held points, this one waits for it too.
      Emit(s, last_pull_.IsZero() ? batch : ready_);
      s.second = second;
    }
    return;
  }
  s.pending = true;
  s.second = second;
  if (pending_.empty()) pending_since_ = s.seen;
  pending_.push_back(i);
}

void StatsdDecoder::Emit(Series& s, Batch& batch) {
  if (s.timer) {
    for (TimerStatistic t : timer_statistics_) {
      const double v = s.values.Statistic(t);
      if (std::isnan(v)) continue;
      statistic_name_.assign(s.name);
      statistic_name_ += '.';
      statistic_name_ += TimerStatisticName(t);
      // A name at the length limit has no room for the suffix: that statistic is left out.
      if (statistic_name_.size() > telemetry::kMaxMetricNameLength) continue;
      batch.Add(0, statistic_name_, v, telemetry::kGauge, s.second, telemetry::Origin::kStatsd);
    }
    timer_values_ -= s.values.stored();
    s.values.Clear();
    return;
  }
  batch.Add(0, s.name, s.set ? s.held : s.gauge, telemetry::kGauge, s.second,
            telemetry::Origin::kStatsd);
  if (s.set) {
    members_ -= s.members.size();
    s.members.clear();
  }
}

void StatsdDecoder::Flush(Ts now, Batch& batch, bool all) {
  const bool pulled = !last_pull_.IsZero() && now.Seconds() <= last_pull_.Seconds() + kPullGrace;
  if (all || !pulled) {
    for (const telemetry::ObservationView o : ready_) batch.Add(o);
    ready_.Clear();
    EmitBefore(all ? Ts(~uint32_t{0}) : now, batch);
  }
  if (now.Sub(last_forget_).Seconds() >= 60) Forget(now);
}

void StatsdDecoder::HandOn(Ts now, Batch& batch) {
  last_pull_ = now;
  for (const telemetry::ObservationView o : ready_) batch.Add(o);
  ready_.Clear();
  EmitBefore(now, batch);
}

void StatsdDecoder::EmitBefore(Ts now, Batch& batch) {
  if (pending_.empty() || !(pending_since_ < now)) return;
  size_t kept = 0;
  Ts since = now;
  for (uint32_t i : pending_) {
    Series& s = series_[i];
    if (s.seen < now) {
      Emit(s, batch);
      s.pending = false;
      continue;
    }
    since = std::min(since, s.seen);
    pending_[kept++] = i;
  }
  pending_.resize(kept);
  pending_since_ = since;
}

void StatsdDecoder::Forget(Ts now) {
  last_forget_ = now;
  // The series that stay keep their order, so the held ones are renumbered in one pass.
  std::vector<uint32_t> moved(series_.size(), kNoSeries);
  size_t kept = 0;
  for (size_t k = 0; k < series_.size(); ++k) {
    Series& s = series_[k];
    if (!s.pending && now.Sub(s.seen).Seconds() > kForgetAfter) continue;
    moved[k] = static_cast<uint32_t>(kept);
    if (kept != k) series_[kept] = std::move(s);
    ++kept;
  }
  if (kept == series_.size()) return;
  series_.resize(kept);
  for (uint32_t& i : pending_) i = moved[i];
  Reindex();
}

}  // namespace hv::ingest
