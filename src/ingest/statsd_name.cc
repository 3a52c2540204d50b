#include "ingest/statsd_name.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/text.h"
#include "ingest/text_scan.h"
#include "telemetry/observation.h"

namespace hv::ingest {

namespace {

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

NameByte Class(char c) { return static_cast<NameByte>(kNameTable[static_cast<unsigned char>(c)]); }

// Appends `text` mapped to `out` (a std::string or a NameWriter): runs of blanks to '_', '/' to
// '-', other bytes the rule forbids removed.
template <typename Out>
void AppendMapped(std::string_view text, Out& out) {
  // The bytes kept as they are, in one piece: most texts need no mapping at all.
  size_t i = 0;
  while (i < text.size() && Class(text[i]) == kKeep) ++i;
  out.append(text.data(), i);
  bool blank = false;
  for (const char c : text.substr(i)) {
    const NameByte b = Class(c);
    if (b == kKeep) {
      out.push_back(c);
    } else if (b == kBlank && !blank) {
      out.push_back('_');
    } else if (b == kSlash) {
      out.push_back('-');
    }
    blank = b == kBlank;
  }
}

// Writes into a fixed buffer, cutting what does not fit: cheaper on the hot path than a string
// that checks its capacity and terminates itself at every append.
class NameWriter {
 public:
  explicit NameWriter(char* out) : out_(out) {}
  void append(const char* p, size_t n) {
    if (n > kTaggedNameBuffer - size_) {
      n = kTaggedNameBuffer - size_;
      cut_ = true;
    }
    std::memcpy(out_ + size_, p, n);
    size_ += n;
  }
  void push_back(char c) {
    if (size_ == kTaggedNameBuffer) {
      cut_ = true;
      return;
    }
    out_[size_++] = c;
  }
  void pop_back() { --size_; }
  size_t size() const { return size_; }
  bool cut() const { return cut_; }
  std::string_view view(size_t from = 0) const {
    return std::string_view(out_ + from, size_ - from);
  }

 private:
  char* out_;
  size_t size_ = 0;
  bool cut_ = false;
};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view MapStatsdName(std::string_view name, std::string& scratch) {
  size_t i = 0;
  while (i < name.size() && Class(name[i]) == kKeep) ++i;
  if (i == name.size()) return name;
  scratch.clear();
  AppendMapped(name, scratch);
  return scratch;
}

base::Result<StatsdTagKeys> StatsdTagKeys::Parse(std::string_view list) {
  StatsdTagKeys out;
  if (TrimBlanks(list).empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string_view key = TrimBlanks(list.substr(start, comma - start));
    if (key.empty()) {
      return base::Error(base::Sprintf("statsd-tags: empty tag key in %s", list));
    }
    if (!LegalMetricName(key)) {
      return base::Error(
          base::Sprintf("statsd-tags: tag key isn't a legal metric name part: %s", key));
    }
    if (std::find(out.keys_.begin(), out.keys_.end(), key) != out.keys_.end()) {
      return base::Error(base::Sprintf("statsd-tags: tag key listed twice: %s", key));
    }
    if (out.keys_.size() == kMaxKeys) {
      return base::Error(base::Sprintf("statsd-tags: more than %d tag keys", kMaxKeys));
    }
    out.keys_.emplace_back(key);
    out.dotted_.push_back("." + std::string(key) + ".");
    const auto first = static_cast<unsigned char>(key[0]);
    out.first_bytes_[first >> 6] |= uint64_t{1} << (first & 63);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string_view StatsdTagKeys::Compose(std::string_view name, std::string_view tags, char* out,
                                        bool* legal) const {
  // One pass over the tags finds the first tag of every listed key; they are written in the
  // order of the list afterwards. A tag is "key:value" or a bare "key". Left uninitialised but
  // for the bits of `found`: clearing them all would cost more than the pass.
  const char* value_at[kMaxKeys];
  size_t value_size[kMaxKeys];
  uint32_t found = 0;
  size_t missing = keys_.size();
  const char* p = tags.data();
  const char* const end = p + tags.size();
  while (p < end && missing > 0) {
    const void* comma = std::memchr(p, ',', static_cast<size_t>(end - p));
    const char* const tag_end = comma != nullptr ? static_cast<const char*>(comma) : end;
    const size_t tag_size = static_cast<size_t>(tag_end - p);
    // Most tags start with a byte no listed key starts with.
    const auto first = static_cast<unsigned char>(*p);
    if ((first_bytes_[first >> 6] >> (first & 63) & 1) != 0) {
      for (size_t k = 0; k < keys_.size(); ++k) {
        const std::string& dotted = dotted_[k];  // ".<key>."
        const size_t key_size = dotted.size() - 2;
        if ((found >> k & 1) != 0 || tag_size < key_size ||
            (tag_size > key_size && p[key_size] != ':') ||
            std::memcmp(p, dotted.data() + 1, key_size) != 0) {
          continue;
        }
        found |= uint32_t{1} << k;
        --missing;
        value_at[k] = tag_size > key_size ? p + key_size + 1 : tag_end;
        value_size[k] = static_cast<size_t>(tag_end - value_at[k]);
        break;
      }
    }
    p = tag_end + 1;
  }
  NameWriter w(out);
  w.append(name.data(), name.size());
  *legal = true;
  for (size_t k = 0; k < keys_.size(); ++k) {
    if ((found >> k & 1) == 0) continue;
    w.append(dotted_[k].data(), dotted_[k].size());
    const size_t from = w.size();
    AppendMapped(std::string_view(value_at[k], value_size[k]), w);
    // The value holds only bytes the rule allows; its dots must still not make "..", nor end
    // the name.
    const std::string_view value = w.view(from);
    if (value.empty()) {
      w.pop_back();  // no value, or nothing of it kept: the key alone
    } else if (value.front() == '.' || value.back() == '.' ||
               value.find("..") != std::string_view::npos) {
      *legal = false;
    }
  }
  if (w.cut() || w.size() > telemetry::kMaxMetricNameLength) *legal = false;
  return w.view();
}

}  // namespace hv::ingest
