#include "records/batch_shape.h"

#include <boost/json/basic_parser_impl.hpp>
#include <limits>
#include <utility>

#include "base/text.h"

namespace hv::records {

namespace {

namespace json = boost::json;
using boost::system::error_code;

// The member whose value comes next.
enum class Member { kNone, kHost, kMetrics, kStartTs, kOther };

// The nesting of the containers that matter; deeper ones are inside a skipped member.
enum Level : int {
  kDocument = 0,  // before the array
  kHostList = 1,  // in the array
  kHostRecord = 2,
  kSeriesList = 3,
  kSeriesRecord = 4,
};

// The longest key that can name a member looked at ("metrics", "startts").
constexpr size_t kLongestKey = 7;

// The events of Boost.JSON's push parser, turned into the counts. Every handler returns false
// (with an error code set) on text that is not a list of host records; the parser then stops.
class ShapeHandler {
 public:
  static constexpr size_t max_object_size = std::numeric_limits<size_t>::max();
  static constexpr size_t max_array_size = std::numeric_limits<size_t>::max();
  static constexpr size_t max_key_size = std::numeric_limits<size_t>::max();
  static constexpr size_t max_string_size = std::numeric_limits<size_t>::max();

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }

  bool on_array_begin(error_code& ec) {
    if (skip_ > 0) return Enter();
    if (level_ == kDocument) return Descend(kHostList);
    if (level_ == kHostRecord && member_ == Member::kMetrics) {
      hosts_.back().series = 0;
      host_first_start_ = 0;
      return Descend(kSeriesList);
    }
    return SkipContainer(ec);
  }
  bool on_object_begin(error_code& ec) {
    if (skip_ > 0) return Enter();
    if (level_ == kHostList) {
      hosts_.push_back({});
      host_seen_ = false;
      host_first_start_ = 0;
      return Descend(kHostRecord);
    }
    if (level_ == kSeriesList) {
      first_series_ = ++hosts_.back().series == 1;
      return Descend(kSeriesRecord);
    }
    return SkipContainer(ec);
  }
  bool on_array_end(size_t, error_code&) { return Leave(); }
  bool on_object_end(size_t, error_code& ec) {
    if (skip_ == 0 && level_ == kHostRecord) {
      if (!host_seen_) return Fail(ec);
      if (first_start_ == 0) first_start_ = host_first_start_;
    }
    return Leave();
  }

  bool on_key_part(json::string_view part, size_t, error_code&) {
    AddToKey(part);
    return true;
  }
  bool on_key(json::string_view part, size_t, error_code&) {
    AddToKey(part);
    const std::string_view key(key_, key_size_ <= kLongestKey ? key_size_ : 0);
    key_size_ = 0;
    if (skip_ > 0) return true;
    member_ = Member::kOther;
    if (level_ == kHostRecord) {
      if (base::EqualFold(key, "host")) member_ = Member::kHost;
      if (base::EqualFold(key, "metrics")) member_ = Member::kMetrics;
    } else if (level_ == kSeriesRecord && base::EqualFold(key, "startts")) {
      member_ = Member::kStartTs;
    }
    return true;
  }

  bool on_string_part(json::string_view, size_t, error_code&) { return true; }
  bool on_string(json::string_view, size_t, error_code& ec) { return Other(ec); }
  bool on_number_part(json::string_view, error_code&) { return true; }
  bool on_int64(int64_t v, json::string_view, error_code& ec) {
    return v < 0 ? Other(ec) : Unsigned(static_cast<uint64_t>(v), ec);
  }
  bool on_uint64(uint64_t v, json::string_view, error_code& ec) { return Unsigned(v, ec); }
  bool on_double(double, json::string_view, error_code& ec) { return Other(ec); }
  bool on_bool(bool, error_code& ec) { return Other(ec); }
  bool on_null(error_code& ec) {
    if (skip_ == 0 && level_ == kHostRecord && member_ == Member::kMetrics) {
      hosts_.back().series = 0;  // as the record reader takes it: no series
      host_first_start_ = 0;
      member_ = Member::kNone;
      return true;
    }
    return Other(ec);
  }
  bool on_comment_part(json::string_view, error_code&) { return true; }
  bool on_comment(json::string_view, error_code&) { return true; }

  std::vector<HostCount> hosts_;
  uint32_t first_start_ = 0;

 private:
  bool Fail(error_code& ec) {
    ec = json::make_error_code(json::error::syntax);
    return false;
  }
  bool Descend(Level to) {
    level_ = to;
    member_ = Member::kNone;
    return true;
  }
  // A container inside a skipped member.
  bool Enter() {
    ++skip_;
    return true;
  }
  bool Leave() {
    if (skip_ > 0) {
      if (--skip_ == 0) member_ = Member::kNone;
      return true;
    }
    level_ = static_cast<Level>(level_ - 1);
    member_ = Member::kNone;
    return true;
  }
  // A container that is not one of the records: the value of a member skipped, or misplaced.
  bool SkipContainer(error_code& ec) {
    if (member_ != Member::kOther) return Fail(ec);
    skip_ = 1;
    return true;
  }
  // Any other value but an unsigned integer: the value of a member skipped, or misplaced.
  bool Other(error_code& ec) {
    if (skip_ > 0) return true;
    if (member_ != Member::kOther) return Fail(ec);
    member_ = Member::kNone;
    return true;
  }
  bool Unsigned(uint64_t v, error_code& ec) {
    if (skip_ > 0) return true;
    if (member_ == Member::kHost) {
      hosts_.back().host = v;
      host_seen_ = true;
    } else if (member_ == Member::kStartTs) {
      if (v > std::numeric_limits<uint32_t>::max()) return Fail(ec);
      if (first_series_) host_first_start_ = static_cast<uint32_t>(v);
    } else if (member_ != Member::kOther) {
      return Fail(ec);
    }
    member_ = Member::kNone;
    return true;
  }
  void AddToKey(json::string_view part) {
    for (char c : part) {
      if (key_size_ < kLongestKey) key_[key_size_] = c;
      if (key_size_ <= kLongestKey) ++key_size_;
    }
  }

  Level level_ = kDocument;
  Member member_ = Member::kNone;
  int skip_ = 0;  // containers open inside a skipped member
  bool host_seen_ = false;
  bool first_series_ = false;      // in the first series of the host's metrics
  uint32_t host_first_start_ = 0;  // the start of that series, so far
  char key_[kLongestKey] = {};
  size_t key_size_ = 0;  // kLongestKey + 1: longer than any key looked at
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

struct BatchShape::Parser {
  json::basic_parser<ShapeHandler> parser{json::parse_options{}};
  base::Error error;
};

BatchShape::BatchShape() : parser_(std::make_unique<Parser>()) {}
BatchShape::~BatchShape() = default;

base::Error BatchShape::Feed(std::string_view piece) {
  Parser& p = *parser_;
  if (p.error) return p.error;
  if (!p.parser.done()) {
    error_code ec;
    const size_t used = p.parser.write_some(true, piece.data(), piece.size(), ec);
    if (ec) {
      p.error = base::Error(std::string(kNotHostRecords));
      return p.error;
    }
    piece.remove_prefix(used);
  }
  // After the array: blanks only.
  for (char c : piece) {
    if (!Blank(c)) {
      p.error = base::Error(std::string(kNotHostRecords));
      return p.error;
    }
  }
  return {};
}

base::Error BatchShape::Finish() {
  Parser& p = *parser_;
  if (p.error) return p.error;
  if (!p.parser.done()) {
    error_code ec;
    p.parser.write_some(false, nullptr, 0, ec);
    if (ec || !p.parser.done()) p.error = base::Error(std::string(kNotHostRecords));
  }
  return p.error;
}

const std::vector<HostCount>& BatchShape::Hosts() const { return parser_->parser.handler().hosts_; }

std::vector<HostCount> BatchShape::TakeHosts() {
  return std::move(parser_->parser.handler().hosts_);
}

uint32_t BatchShape::FirstStart() const { return parser_->parser.handler().first_start_; }

}  // namespace hv::records
