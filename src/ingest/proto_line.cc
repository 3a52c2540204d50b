#include "ingest/proto_line.h"

#include <cmath>
#include <cstdint>

#include "base/text.h"
#include "ingest/text_scan.h"

namespace hv::ingest {

namespace {

// Cuts a line into fields: blanks before a field are skipped, only a space ends one.
class FieldScanner {
 public:
  explicit FieldScanner(std::string_view line) : line_(line) {}

  bool Next(std::string_view* field) {
    if (!SkipBlanks()) return false;
    const char* p = line_.data();
    const size_t start = pos_;
    while (pos_ < line_.size() && p[pos_] != ' ') ++pos_;
    *field = std::string_view(p + start, pos_ - start);
    return true;
  }

  // Like Next for a field that must be a metric name, checked in the same pass.
  bool NextName(std::string_view* field, bool* legal) {
    if (!SkipBlanks()) return false;
    const size_t start = pos_;
    pos_ += ScanMetricName(line_.data() + start, line_.size() - start, legal);
    *field = std::string_view(line_.data() + start, pos_ - start);
    return true;
  }

  // The first byte of the next field, or 0 at the end of the line.
  char Peek() { return SkipBlanks() ? line_[pos_] : '\0'; }

 private:
  // Moves past the blanks before a field; false when none follows.
  bool SkipBlanks() {
    const char* p = line_.data();
    const size_t n = line_.size();
    while (pos_ < n && (p[pos_] == ' ' || p[pos_] == '\t' || p[pos_] == '\r')) ++pos_;
    return pos_ < n;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

// The fields after the name, in order.
enum class Stage { kValue, kType, kRate, kDone };

}  // namespace

base::Result<telemetry::ObservationView> DecodeProtoLineView(std::string_view line) {
  telemetry::ObservationView o;
  o.Type = telemetry::kDerivative;
  bool timer = false;
  FieldScanner fields(line);
  std::string_view f;
  // The name, with or without a host number before it, is scanned and checked in one pass.
  // A first field that starts like a number is a host number or else an illegal name, since a
  // name starts with a letter.
  const char first = fields.Peek();
  if ((first >= '0' && first <= '9') || first == '.') {
    fields.Next(&f);
    uint64_t host;
    if (!ParseHostNumber(f, &host)) {
      return base::Error(base::Sprintf("field isn't a legal metric name: %s", f));
    }
    o.Host = host;
  }
  bool legal = false;
  if (!fields.NextName(&f, &legal)) return base::Error("not enough fields");
  if (!legal) return base::Error(base::Sprintf("field isn't a legal metric name: %s", f));
  o.Name = f;
  Stage stage = Stage::kValue;
  while (fields.Next(&f)) {
    switch (stage) {
      case Stage::kValue:
        if (f.back() == 's') {
          timer = true;
          std::string_view number = f.substr(0, f.size() - 1);
          double factor = 1000000;
          if (f.size() > 1 && (f[f.size() - 2] == 'm' || f[f.size() - 2] == 'u')) {
            factor = f[f.size() - 2] == 'm' ? 1000 : 1;
            number = f.substr(0, f.size() - 2);
          }
          double v;
          // A huge number times its unit would overflow into infinity, which no later stage
          // can report; it is refused like a number that does not parse.
          if (!ParseDecimal(number, &v) || !std::isfinite(v * factor)) {
            return base::Error(base::Sprintf("field isn't a legal timer value: %s", number));
          }
          o.Value = v * factor;
        } else if (!ParseDecimal(f, &o.Value)) {
          return base::Error(base::Sprintf("field isn't a legal metric value: %s", f));
        }
        stage = Stage::kType;
        break;
      case Stage::kType:
        if (f.size() == 1) {
          if (timer && f[0] != telemetry::kTimer) {
            return base::Error(base::Sprintf("field must be t (Timer), but is: %s", f));
          }
          if (telemetry::ValidMetricType(f[0])) {
            o.Type = f[0];
            stage = Stage::kRate;
            break;
          }
        } else if (timer) {
          return base::Error(base::Sprintf("field must be t (Timer), but is: %s", f));
        }
        // The type is optional: this field is the sampling rate.
        [[fallthrough]];
      case Stage::kRate: {
        if (o.Type != telemetry::kCounter && o.Type != telemetry::kTimer) {
          return base::Error(base::Sprintf("sampling rate is illegal for Type=%v",
                                           static_cast<unsigned char>(o.Type)));
        }
        std::string_view text = f;
        if (text.front() == '@') text.remove_prefix(1);
        double rate;
        // A rate of zero or below would turn the value into an infinity or flip its sign,
        // and an infinite value cannot be uploaded: such rates are refused.
        if (!ParseDecimal(text, &rate) || !(rate > 0) || !std::isfinite(o.Value / rate)) {
          return base::Error(base::Sprintf("field isn't a legal sampling rate: %s", text));
        }
        o.Value /= rate;
        stage = Stage::kDone;
        break;
      }
      case Stage::kDone:
        return base::Error(base::Sprintf("too many fields: %s", f));
    }
  }
  if (stage == Stage::kValue) return base::Error("not enough fields");
  if (timer && o.Type != telemetry::kTimer) return base::Error("timer (t) expected");
  return o;
}

base::Result<telemetry::Observation> DecodeProtoLine(std::string_view line) {
  base::Result<telemetry::ObservationView> r = DecodeProtoLineView(line);
  if (!r.ok()) return r.error();
  return r.value().ToObservation();
}

}  // namespace hv::ingest
