#include "ingest/statsd_line.h"

#include <array>
#include <cmath>
#include <limits>

#include "base/text.h"
#include "ingest/proto_line.h"
#include "ingest/text_scan.h"
#include "telemetry/observation.h"

namespace hv::ingest {

namespace {

using telemetry::Ts;

// How a byte of a name is mapped.
enum NameByte : uint8_t { kKeep, kBlank, kSlash, kDrop };

constexpr std::array<uint8_t, 256> MakeNameTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == '?';
    t[static_cast<size_t>(c)] = keep ? kKeep : kDrop;
  }
  for (char c : {' ', '\t', '\v', '\f', '\r'}) t[static_cast<unsigned char>(c)] = kBlank;
  t['/'] = kSlash;
  return t;
}
constexpr std::array<uint8_t, 256> kNameTable = MakeNameTable();

// Maps a name to the characters the name rule allows: runs of blanks to '_', '/' to '-', any
// other character removed. Returns `name` itself when nothing needs mapping.
std::string_view MapName(std::string_view name, std::string& scratch) {
  size_t i = 0;
  while (i < name.size() && kNameTable[static_cast<unsigned char>(name[i])] == kKeep) ++i;
  if (i == name.size()) return name;
  scratch.assign(name.substr(0, i));
  bool blank = false;
  for (; i < name.size(); ++i) {
    const char c = name[i];
    switch (kNameTable[static_cast<unsigned char>(c)]) {
      case kKeep:
        scratch += c;
        break;
      case kBlank:
        if (!blank) scratch += '_';
        break;
      case kSlash:
        scratch += '-';
        break;
      default:
        break;
    }
    blank = kNameTable[static_cast<unsigned char>(c)] == kBlank;
  }
  return scratch;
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

StatsdError ParseStatsdLine(std::string_view line, std::string& scratch, StatsdLine* out,
                            std::string* message) {
  *out = StatsdLine();
  if (line.starts_with("_e{")) {
    out->kind = StatsdLine::Kind::kEvent;
    return StatsdError::kNone;
  }
  if (line.starts_with("_sc|")) {
    out->kind = StatsdLine::Kind::kServiceCheck;
    return StatsdError::kNone;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return Fail(message, StatsdError::kNoValue, "statsd line has no value: %s", line);
  }
  std::string_view rest = line.substr(colon + 1);
  size_t bar = rest.find('|');
  if (bar == std::string_view::npos) {
    return Fail(message, StatsdError::kNoType, "statsd line has no type: %s", line);
  }
  out->values = rest.substr(0, bar);
  rest.remove_prefix(bar + 1);
  bar = rest.find('|');
  const std::string_view type = rest.substr(0, bar);
  rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  if (type == "c") {
    out->type = StatsdLine::Type::kCounter;
  } else if (type == "g") {
    out->type = StatsdLine::Type::kGauge;
  } else if (type == "ms" || type == "h" || type == "d") {
    out->type = StatsdLine::Type::kTimer;
  } else if (type == "s") {
    out->type = StatsdLine::Type::kSet;
  } else {
    return Fail(message, StatsdError::kType, "statsd type isn't c, g, ms, h, d or s: %s", type);
  }
  // The sections after the type, in any order.
  while (!rest.empty() || bar != std::string_view::npos) {
    bar = rest.find('|');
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
    }
    // Tags (#...), the container (c:...) and sections of newer protocol versions are ignored.
    if (bar == std::string_view::npos) break;
  }
  out->name = MapName(line.substr(0, colon), scratch);
  if (!LegalMetricName(out->name)) {
    return Fail(message, StatsdError::kName, "statsd name isn't a legal metric name: %s",
                line.substr(0, colon));
  }
  return StatsdError::kNone;
}

StatsdDecoder::StatsdDecoder()
    : events_skipped_(stats::Default().GetCounter("hv_aggregator_statsd_skipped_total",
                                                  "DogStatsD events and service checks skipped",
                                                  {{"kind", "event"}})),
      checks_skipped_(stats::Default().GetCounter("hv_aggregator_statsd_skipped_total",
                                                  "DogStatsD events and service checks skipped",
                                                  {{"kind", "service_check"}})) {
  for (size_t i = 1; i < static_cast<size_t>(StatsdError::kCount); ++i) {
    errors_[i] = &stats::Default().GetCounter(
        "hv_aggregator_ingest_decode_errors_total", "Lines or messages that failed to decode",
        {{"listener", "statsd"}, {"reason", std::string(kReasons[i])}});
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
  const StatsdError e = ParseStatsdLine(line, scratch_, &l, message);
  if (e != StatsdError::kNone) return e;
  if (l.kind != StatsdLine::Kind::kMetric) {
    (l.kind == StatsdLine::Kind::kEvent ? events_skipped_ : checks_skipped_).Add(1);
    return StatsdError::kNone;
  }
  const Ts second = l.timestamp.IsZero() ? now : l.timestamp;
  // The values are checked before any of them is used, so a failed line leaves nothing.
  const size_t start = batch.size();
  Entry* entry = nullptr;
  if (l.type == StatsdLine::Type::kGauge || l.type == StatsdLine::Type::kSet) {
    entry = Find(l.name, now);
    if (entry == nullptr) {
      return Fail(message, StatsdError::kStateFull,
                  "statsd gauge and set table full, value dropped: %s", l.name);
    }
  }
  Series* s = entry != nullptr ? &entry->second : nullptr;
  // A gauge's deltas are applied to a copy until the whole line has parsed.
  double gauge = s != nullptr ? s->gauge : 0;
  std::string_view values = l.values;
  for (;;) {
    const size_t colon = values.find(':');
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
        const double value = (timer ? x * 1000 : x) / l.rate;
        if (!std::isfinite(value)) {
          batch.Truncate(start);
          return Fail(message, StatsdError::kValue, "statsd value out of range: %s", v);
        }
        batch.Add(0, l.name, value, timer ? telemetry::kTimer : telemetry::kCounter, second);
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
  if (s == nullptr) return StatsdError::kNone;
  // Gauges and sets: the line parsed whole, so its values now change the series.
  if (l.type == StatsdLine::Type::kGauge) {
    Hold(*entry, second, batch);
    s->gauge = gauge;
    s->held = gauge;
    if (s->set) {
      members_ -= s->members.size();
      s->members.clear();
      s->set = false;
    }
    return StatsdError::kNone;
  }
  Hold(*entry, second, batch);
  s->set = true;
  values = l.values;
  for (;;) {
    const size_t colon = values.find(':');
    if (members_ >= kMaxSetMembers) {
      return Fail(message, StatsdError::kStateFull,
                  "statsd gauge and set table full, value dropped: %s", l.name);
    }
    if (s->members.insert(std::hash<std::string_view>()(values.substr(0, colon))).second) {
      ++members_;
    }
    if (colon == std::string_view::npos) break;
    values.remove_prefix(colon + 1);
  }
  s->held = static_cast<double>(s->members.size());
  return StatsdError::kNone;
}

StatsdDecoder::Entry* StatsdDecoder::Find(std::string_view name, Ts now) {
  auto it = series_.find(name);
  if (it == series_.end()) {
    if (series_.size() >= kMaxSeries) {
      Forget(now);
      if (series_.size() >= kMaxSeries) return nullptr;
    }
    it = series_.emplace(std::string(name), Series()).first;
  }
  it->second.seen = now;
  return &*it;
}

void StatsdDecoder::Hold(Entry& e, Ts second, Batch& batch) {
  Series& s = e.second;
  if (s.pending) {
    if (s.second != second) {
      Emit(s, e.first, batch);
      s.second = second;
    }
    return;
  }
  s.pending = true;
  s.second = second;
  if (pending_.empty()) pending_since_ = s.seen;
  pending_.push_back(&e);
}

void StatsdDecoder::Emit(Series& s, std::string_view name, Batch& batch) {
  batch.Add(0, name, s.held, telemetry::kGauge, s.second);
  if (s.set) {
    members_ -= s.members.size();
    s.members.clear();
  }
}

void StatsdDecoder::Flush(Ts now, Batch& batch, bool all) {
  if (!pending_.empty() && (all || pending_since_ != now)) {
    for (Entry* e : pending_) {
      Emit(e->second, e->first, batch);
      e->second.pending = false;
    }
    pending_.clear();
  }
  if (now.Sub(last_forget_).Seconds() >= 60) Forget(now);
}

void StatsdDecoder::Forget(Ts now) {
  last_forget_ = now;
  for (auto it = series_.begin(); it != series_.end();) {
    const Series& s = it->second;
    if (!s.pending && now.Sub(s.seen).Seconds() > kForgetAfter) {
      it = series_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hv::ingest
