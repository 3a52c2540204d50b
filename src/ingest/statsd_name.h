#pragma once

// The series name of a StatsD line: its name mapped to the metric name rule, and the DogStatsD
// tags the operator listed (option statsd-tags) written into it.
//
// Mapping: the characters the name rule allows are kept; runs of blanks become '_', '/' becomes
// '-', every other character is removed.
//
// Tags: for each listed key, in the order of the list, the line's tag of that key adds
// ".<key>.<value>" to the name, the value mapped as a name is:
//
//     statsd-tags=status,region   http.requests:1|c|#region:eu-west,status:500,host:a
//                                 -> http.requests.status.500.region.eu-west
//
// A listed tag without a value (or whose value keeps no character) adds ".<key>" alone; a listed
// key the line does not carry adds nothing; of a key given twice the first counts; unlisted
// tags are ignored. The whole name must still keep the name rule (at most 255 bytes, no "..").

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "ingest/text_scan.h"
#include "telemetry/observation.h"

namespace hv::ingest {

// The buffer a name with its tags is written to: beyond the longest legal name, so that the
// error of a name made too long shows most of it.
inline constexpr size_t kTaggedNameBuffer = 512;

// `name` mapped to the characters the name rule allows; `name` itself when nothing needed
// mapping, else a view of `scratch`.
std::string_view MapStatsdName(std::string_view name, std::string& scratch);

// The tag keys of statsd-tags, in list order.
class StatsdTagKeys {
 public:
  // The most keys a list holds (a name of 255 bytes has room for few more).
  static constexpr size_t kMaxKeys = 16;

  StatsdTagKeys() = default;

  // Parses a comma list ("status,region"; blanks around a key are dropped; empty: no key). A
  // key must be a legal part of a name (letters, digits, '_', '-', '.', '?', starting with a
  // letter, no "..", no '.' at the end) and be listed once; at most kMaxKeys. Errors:
  //   "statsd-tags: empty tag key in <list>"
  //   "statsd-tags: tag key isn't a legal metric name part: <key>"
  //   "statsd-tags: tag key listed twice: <key>"
  //   "statsd-tags: more than 16 tag keys"
  static base::Result<StatsdTagKeys> Parse(std::string_view list);

  bool empty() const { return keys_.empty(); }
  const std::vector<std::string>& keys() const { return keys_; }

  // Writes `name` (a legal name) and what the listed keys make of `tags` (the text after '#':
  // "k:v,k2,...") to out[0, kTaggedNameBuffer) and returns it; what does not fit is cut. *legal
  // tells whether the result keeps the name rule.
  std::string_view Compose(std::string_view name, std::string_view tags, char* out,
                           bool* legal) const;

 private:
  // Where a key's ".<key>." starts in dotted_, and the key's length.
  struct KeyText {
    uint32_t at = 0;
    uint32_t size = 0;
  };

  std::vector<std::string> keys_;
  // ".<key>." of each key, as written into names, back to back; padded so that the text of any
  // key can be read 16 bytes at a time.
  std::string dotted_;
  KeyText texts_[kMaxKeys];
  uint64_t first_bytes_[4] = {};  // the first bytes of the keys, one bit each
};

// The series names a decoder makes of tagged lines: StatsdTagKeys::Compose, with the suffix the
// listed tags make of a tag text remembered, so that a line whose tags repeat those of an
// earlier line costs a lookup instead of a composition (clients send the same few tag sets over
// and over). The suffixes are kept in kEntries slots chosen by the tag text's hash, the last
// text of a slot winning; a tag text over kMaxTags bytes or a suffix over kMaxSuffix bytes is
// composed every time. Not safe for concurrent use.
class StatsdTagNames {
 public:
  static constexpr size_t kEntries = 256;  // one per value of a hash's top byte
  static constexpr size_t kMaxTags = 96;
  static constexpr size_t kMaxSuffix = 64;

  explicit StatsdTagNames(StatsdTagKeys keys);

  bool empty() const { return keys_.empty(); }

  // As StatsdTagKeys::Compose, into a buffer of the object: valid until the next call. Inline:
  // it runs for every tagged line, and a call would cost a good part of the lookup.
  [[gnu::always_inline]] std::string_view Compose(std::string_view name, std::string_view tags,
                                                  bool* legal);

 private:
  static constexpr uint32_t kLong = ~uint32_t{0};  // a suffix over kMaxSuffix bytes

  struct Entry {
    uint32_t tags_size = 0;    // 0: empty slot
    uint32_t suffix_size = 0;  // or kLong: the tag text is composed every time
    bool legal = false;        // the suffix keeps the name rule
    char tags[kMaxTags];
    char suffix[kMaxSuffix];
  };

  // The slot of the tag text p[0, n), 1 <= n <= kMaxTags: a multiply-fold over the words Holds
  // compares, cheaper than the keyed series hash. A text that shares a slot with another only
  // costs a composition, so the hash need not withstand chosen texts.
  static size_t Slot(const char* p, size_t n);
  // Whether `e` holds the tag text p[0, n), 1 <= n <= kMaxTags.
  static bool Holds(const Entry& e, const char* p, size_t n);
  // Composes the suffix of `tags` into `e`: out of line, so the lookup stays short.
  [[gnu::noinline]] void Fill(Entry& e, std::string_view tags);
  // StatsdTagKeys::Compose into out_, for the texts the slots do not keep.
  [[gnu::noinline]] std::string_view ComposeWhole(std::string_view name, std::string_view tags,
                                                  bool* legal);

  const StatsdTagKeys keys_;
  std::vector<Entry> entries_;  // kEntries once there are keys
  // Room for a name of the longest legal length, a whole suffix slot and a block of 16 bytes
  // besides.
  char out_[kTaggedNameBuffer];
};

namespace statsd_name_internal {

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint32_t Load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The 128-bit product of a and b folded to 64 bits.
inline uint64_t Fold(uint64_t a, uint64_t b) {
  const __uint128_t r = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// Whether p[0, 16) and q[0, 16) are the same bytes.
inline bool SameBlock(const char* p, const char* q) {
#if defined(__SSE2__)
  return SameBytesMask(p, q) == 0xffff;
#else
  return std::memcmp(p, q, 16) == 0;
#endif
}

}  // namespace statsd_name_internal

// A text is read as 16-byte blocks, the last one ending at its end (it overlaps the one before
// it); a text under 16 bytes as its first and last 8 or 4 bytes, or as its first, middle and
// last byte: the words cover every byte, so equal words are equal texts.
inline size_t StatsdTagNames::Slot(const char* p, size_t n) {
  using statsd_name_internal::Fold;
  using statsd_name_internal::Load32;
  using statsd_name_internal::Load64;
  constexpr uint64_t kMul = 0x9e3779b97f4a7c15;
  uint64_t h = n;
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) h = Fold(Load64(p + i) ^ h, Load64(p + i + 8) ^ kMul);
    h = Fold(Load64(p + n - 16) ^ h, Load64(p + n - 8) ^ kMul);
  } else if (n >= 8) {
    h = Fold(Load64(p) ^ h, Load64(p + n - 8) ^ kMul);
  } else if (n >= 4) {
    h = Fold((uint64_t{Load32(p)} << 32 | Load32(p + n - 4)) ^ h, kMul);
  } else {
    const auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    h = Fold((byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1)) ^ h, kMul);
  }
  // The top byte of the fold depends on every bit of both factors: it is the slot.
  return static_cast<size_t>(h >> 56);
}

inline bool StatsdTagNames::Holds(const Entry& e, const char* p, size_t n) {
  using statsd_name_internal::Load32;
  using statsd_name_internal::Load64;
  using statsd_name_internal::SameBlock;
  if (e.tags_size != n) return false;
  const char* const q = e.tags;
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) {
      if (!SameBlock(p + i, q + i)) return false;
    }
    return SameBlock(p + n - 16, q + n - 16);
  }
  if (n >= 8) return Load64(p) == Load64(q) && Load64(p + n - 8) == Load64(q + n - 8);
  if (n >= 4) return Load32(p) == Load32(q) && Load32(p + n - 4) == Load32(q + n - 4);
  return p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1];
}

inline std::string_view StatsdTagNames::Compose(std::string_view name, std::string_view tags,
                                                bool* legal) {
  // One compare for both an empty text and one too long to keep.
  if (tags.size() - 1 >= kMaxTags) return ComposeWhole(name, tags, legal);
  // The suffix depends on the tag text alone: a name followed by it is what Compose writes.
  Entry& e = entries_[Slot(tags.data(), tags.size())];
  if (!Holds(e, tags.data(), tags.size())) Fill(e, tags);
  if (e.suffix_size == kLong) return ComposeWhole(name, tags, legal);
  // A legal or mapped name has at most 255 bytes: name and suffix fit the buffer with room to
  // spare. Both are moved in blocks of 16 bytes, the name's last block ending at its end (it
  // overlaps the one before it), the suffix as its whole slot: cheaper than calls to memcpy.
  const size_t n = name.size();
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(out_ + i, name.data() + i, 16);
    std::memcpy(out_ + n - 16, name.data() + n - 16, 16);
  } else {
    std::memcpy(out_, name.data(), n);
  }
  std::memcpy(out_ + n, e.suffix, kMaxSuffix);
  const size_t size = n + e.suffix_size;
  *legal = e.legal && size <= telemetry::kMaxMetricNameLength;
  return std::string_view(out_, size);
}

}  // namespace hv::ingest
