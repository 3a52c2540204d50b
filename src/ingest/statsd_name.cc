#include "ingest/statsd_name.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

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
  // Appends p[0, n) where p[0, 16) may be read: a short text is moved as one block of 16 bytes,
  // cheaper than a call to memcpy for a few bytes.
  void append_padded(const char* p, size_t n) {
    if (n > 16 || kTaggedNameBuffer - size_ < 16) {
      append(p, n);
      return;
    }
    char block[16];
    std::memcpy(block, p, 16);
    std::memcpy(out_ + size_, block, 16);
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
#if defined(__SSE2__)
  // Appends p[0, n) when n <= 16 and all its bytes are kept, p[0, 16) being readable: checked and
  // moved as one block. Returns false, having written nothing, otherwise; *dots tells whether two
  // of the bytes were adjacent dots.
  bool append_kept_block(const char* p, size_t n, bool* dots) {
    if (n > 16 || kTaggedNameBuffer - size_ < 16) return false;
    const NameBlock b = ClassifyNameBlock(p);
    const unsigned bytes = (1u << n) - 1;
    if ((b.allowed & bytes) != bytes) return false;
    const unsigned d = b.dots & bytes;
    *dots = (d & (d << 1)) != 0;
    std::memcpy(out_ + size_, p, 16);
    size_ += n;
    return true;
  }
#endif
  // Copies `text` while it holds only bytes a name keeps and room lasts; returns how many it
  // copied, and in *dots whether two of them were adjacent dots.
  size_t append_kept(std::string_view text, bool* dots) {
    const size_t room = kTaggedNameBuffer - size_;
    const size_t n = text.size() < room ? text.size() : room;
    bool prev_dot = false;
    bool twice = false;
    size_t i = 0;
    for (; i < n; ++i) {
      const char c = text[i];
      if (Class(c) != kKeep) break;
      const bool dot = c == '.';
      twice |= prev_dot & dot;
      prev_dot = dot;
      out_[size_ + i] = c;
    }
    size_ += i;
    *dots = twice;
    return i;
  }

 private:
  char* out_;
  size_t size_ = 0;
  bool cut_ = false;
};

// Whether p[0, n) and q[0, n) are the same bytes, where p[0, readable) and q[0, 16) may be read:
// one block of 16 bytes when it can, else a loop; either is cheaper than a call for a tag key.
bool SameBytes(const char* p, size_t readable, const char* q, size_t n) {
#if defined(__SSE2__)
  if (n <= 16 && readable >= 16) {
    const unsigned bytes = (1u << n) - 1;
    return (SameBytesMask(p, q) & bytes) == bytes;
  }
#else
  (void)readable;
#endif
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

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
    out.texts_[out.keys_.size()] = {static_cast<uint32_t>(out.dotted_.size()),
                                    static_cast<uint32_t>(key.size())};
    out.keys_.emplace_back(key);
    out.dotted_ += '.';
    out.dotted_ += key;
    out.dotted_ += '.';
    const auto first = static_cast<unsigned char>(key[0]);
    out.first_bytes_[first >> 6] |= uint64_t{1} << (first & 63);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  out.dotted_.append(16, '\0');
  return out;
}

std::string_view StatsdTagKeys::Compose(std::string_view name, std::string_view tags, char* out,
                                        bool* legal) const {
  // One pass over the tags finds the first tag of every listed key; they are written in the
  // order of the list afterwards. A tag is "key:value" or a bare "key". The commas are found 16
  // bytes at a time. Left uninitialised but for the bits of `found`: clearing them all would
  // cost more than the pass.
  const char* value_at[kMaxKeys];
  size_t value_size[kMaxKeys];
  uint32_t found = 0;
  const uint32_t all = (uint32_t{1} << keys_.size()) - 1;
  const char* const text = dotted_.data();
  const char* const tags_end = tags.data() + tags.size();
  size_t start = 0;  // of the tag being cut
  for (size_t block = 0; block < tags.size() && found != all; block += 16) {
    uint32_t cuts = ByteMask16(tags, block, ',');
    if (tags.size() - block <= 16) cuts |= uint32_t{1} << (tags.size() - block);  // the last tag
    for (; cuts != 0 && found != all; cuts &= cuts - 1) {
      const size_t end = block + static_cast<size_t>(__builtin_ctz(cuts));
      const char* const p = tags.data() + start;
      const size_t tag_size = end - start;
      start = end + 1;
      if (tag_size == 0) continue;
      // Most tags start with a byte no listed key starts with.
      const auto first = static_cast<unsigned char>(*p);
      if ((first_bytes_[first >> 6] >> (first & 63) & 1) == 0) continue;
      for (size_t k = 0; k < keys_.size(); ++k) {
        const size_t key_size = texts_[k].size;
        if ((found >> k & 1) != 0 || tag_size < key_size ||
            (tag_size > key_size && p[key_size] != ':') ||
            !SameBytes(p, tags.size() - (end - tag_size), text + texts_[k].at + 1, key_size)) {
          continue;
        }
        found |= uint32_t{1} << k;
        value_at[k] = tag_size > key_size ? p + key_size + 1 : p + tag_size;
        value_size[k] = static_cast<size_t>(p + tag_size - value_at[k]);
        break;
      }
    }
  }
  NameWriter w(out);
  w.append(name.data(), name.size());
  *legal = true;
  for (size_t k = 0; k < keys_.size(); ++k) {
    if ((found >> k & 1) == 0) continue;
    w.append_padded(text + texts_[k].at, texts_[k].size + 2);
    const size_t from = w.size();
    const std::string_view raw(value_at[k], value_size[k]);
    bool dots = false;
#if defined(__SSE2__)
    const bool block =
        tags_end - value_at[k] >= 16 && w.append_kept_block(value_at[k], value_size[k], &dots);
#else
    const bool block = false;
#endif
    if (!block) {
      const size_t kept = w.append_kept(raw, &dots);
      if (kept < raw.size()) {
        // A value with bytes to map (or one that meets the end of the buffer): the plain way.
        AppendMapped(raw.substr(kept), w);
        dots = w.view(from).find("..") != std::string_view::npos;
      }
    }
    // The value holds only bytes the rule allows; its dots must still not make "..", nor end
    // the name.
    const std::string_view value = w.view(from);
    if (value.empty()) {
      w.pop_back();  // no value, or nothing of it kept: the key alone
    } else if (dots || value.front() == '.' || value.back() == '.') {
      *legal = false;
    }
  }
  if (w.cut() || w.size() > telemetry::kMaxMetricNameLength) *legal = false;
  return w.view();
}

StatsdTagNames::StatsdTagNames(StatsdTagKeys keys) : keys_(std::move(keys)) {
  if (!keys_.empty()) entries_.resize(kEntries);
}

void StatsdTagNames::Fill(Entry& e, std::string_view tags) {
  bool suffix_legal = false;
  const std::string_view suffix = keys_.Compose(std::string_view(""), tags, out_, &suffix_legal);
  e.tags_size = static_cast<uint32_t>(tags.size());
  std::memcpy(e.tags, tags.data(), tags.size());
  e.suffix_size = suffix.size() <= kMaxSuffix ? static_cast<uint32_t>(suffix.size()) : kLong;
  if (e.suffix_size != kLong) std::memcpy(e.suffix, suffix.data(), suffix.size());
  e.name_room = suffix_legal && e.suffix_size != kLong
                    ? static_cast<uint32_t>(telemetry::kMaxMetricNameLength - suffix.size())
                    : 0;
}

bool StatsdTagNames::ComposeMissed(std::string_view& name, std::string_view& suffix,
                                   const std::string_view& tags) {
  if (tags.size() - 1 < kMaxTags) {
    Entry& e = entries_[Slot(tags.data(), tags.size())];
    if (!Holds(e, tags.data(), tags.size())) Fill(e, tags);
    if (e.suffix_size != kLong) {
      suffix = Suffix(e);
      return name.size() <= e.name_room;
    }
  }
  bool legal = false;
  name = keys_.Compose(name, tags, out_, &legal);
  return legal;
}

}  // namespace hv::ingest
