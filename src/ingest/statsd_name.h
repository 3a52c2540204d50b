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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/error.h"
#include "ingest/text_scan.h"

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

  // As StatsdTagKeys::Compose, for `name` (a legal name): sets `suffix` to what the listed tags
  // add to it; or, for tags whose suffix no slot keeps, replaces `name` with the whole name,
  // written to a buffer of the object, and leaves `suffix` empty. Either stays valid until the
  // next call. Returns whether name and suffix keep the name rule.
  //
  // The two go on unjoined, read in place: writing them to a buffer and at once reading it
  // back stalls the processor on every tagged line. Inline: it runs for every tagged line, and
  // a call would cost a good part of the lookup.
  [[gnu::always_inline]] bool Compose(std::string_view& name, std::string_view& suffix,
                                      const std::string_view& tags);

 private:
  static constexpr uint32_t kLong = ~uint32_t{0};  // a suffix over kMaxSuffix bytes

  struct Entry {
    uint32_t tags_size = 0;    // 0: empty slot
    uint32_t suffix_size = 0;  // or kLong: the tag text is composed every time
    // The longest name the suffix keeps legal; 0 when none, and when the suffix is kLong.
    uint32_t name_room = 0;
    char tags[kMaxTags];
    char suffix[kMaxSuffix];
  };

  // The slot of the tag text p[0, n), 1 <= n <= kMaxTags: the words Holds compares, summed and
  // mixed, cheaper than the keyed series hash. A text that shares a slot with another only
  // costs a composition, so the hash need not withstand chosen texts.
  [[gnu::always_inline]] static size_t Slot(const char* p, size_t n);
  // Where the block between the first and the last of a text of 16 to 48 bytes starts: midway
  // between them, so that the three cover the text.
  static size_t Middle(size_t n) { return (n - 16) / 2; }
  // Whether `e` holds the tag text p[0, n), 1 <= n <= kMaxTags.
  [[gnu::always_inline]] static bool Holds(const Entry& e, const char* p, size_t n);
  // The suffix `e` keeps.
  static std::string_view Suffix(const Entry& e) { return {e.suffix, e.suffix_size}; }
  // Compose for a tag text no slot holds yet (its slot is filled) or that none can hold: out of
  // line, so that the lookup keeps nothing across a call.
  [[gnu::noinline]] bool ComposeMissed(std::string_view& name, std::string_view& suffix,
                                       const std::string_view& tags);
  // Composes the suffix of `tags` into `e`.
  void Fill(Entry& e, std::string_view tags);

  const StatsdTagKeys keys_;
  std::vector<Entry> entries_;  // kEntries once there are keys
  // The names whose suffix no slot keeps.
  char out_[kTaggedNameBuffer];
};

namespace statsd_name_internal {

#if defined(__SSE2__)
// Whether p[0, 16) and q[0, 16) are the same bytes, as a mask of 16 bytes, all ones when they
// are: masks of several blocks are and-ed, and tested once.
using SameMask = __m128i;
inline SameMask SameBlock(const char* p, const char* q) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
}
inline SameMask Both(SameMask a, SameMask b) { return _mm_and_si128(a, b); }
inline bool AllSame(SameMask m) { return _mm_movemask_epi8(m) == 0xffff; }
#else
using SameMask = bool;
inline SameMask SameBlock(const char* p, const char* q) { return std::memcmp(p, q, 16) == 0; }
inline SameMask Both(SameMask a, SameMask b) { return a && b; }
inline bool AllSame(SameMask m) { return m; }
#endif

}  // namespace statsd_name_internal

// A text of 16 bytes or more is read as 16-byte blocks, the last one ending at its end (it
// overlaps the one before it); a shorter text as its first and last 8 or 4 bytes, or as its
// first, middle and last byte: the words cover every byte, so equal words are equal texts.
inline size_t StatsdTagNames::Slot(const char* p, size_t n) {
  using base::Load32;
  using base::Load64;
  constexpr uint64_t kMul = 0x9e3779b97f4a7c15;
  uint64_t h;
  // The words of the blocks are summed in two lanes; the lanes, one of them turned by half a
  // word, are mixed by one multiplication (a short chain from the text to its slot). From 16 to
  // 48 bytes (the most common, tested first) the blocks are the first, the last and the one at
  // Middle(n); beyond, the lanes are crossed from block to block, so that moving a block moves
  // its words to the other lane.
  if (n - 16 <= 32) {
    const uint64_t lo = Load64(p) + Load64(p + n - 8) + Load64(p + Middle(n));
    const uint64_t hi = Load64(p + 8) + Load64(p + n - 16) + Load64(p + Middle(n) + 8);
    h = (lo ^ n ^ std::rotl(hi, 32)) * kMul;
  } else if (n > 48) {
    uint64_t lo = Load64(p) + Load64(p + n - 8);
    uint64_t hi = Load64(p + 8) + Load64(p + n - 16);
    for (size_t i = 16; i + 16 < n; i += 16) {
      const uint64_t t = lo;
      lo = hi + Load64(p + i);
      hi = t + Load64(p + i + 8);
    }
    h = (lo ^ n ^ std::rotl(hi, 32)) * kMul;
  } else if (n >= 8) {
    h = (n ^ Load64(p) ^ std::rotl(Load64(p + n - 8), 32)) * kMul;
  } else if (n >= 4) {
    h = (n ^ (uint64_t{Load32(p)} << 32 | Load32(p + n - 4))) * kMul;
  } else {
    const auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    h = (n ^ (byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1))) * kMul;
  }
  // The top byte of the product depends on every bit of the word multiplied: it is the slot.
  return static_cast<size_t>(h >> 56);
}

inline bool StatsdTagNames::Holds(const Entry& e, const char* p, size_t n) {
  using base::Load32;
  using base::Load64;
  using statsd_name_internal::Both;
  using statsd_name_internal::SameBlock;
  using statsd_name_internal::SameMask;
  if (e.tags_size != n) return false;
  const char* const q = e.tags;
  if (n - 16 <= 32) {
    return statsd_name_internal::AllSame(
        Both(Both(SameBlock(p, q), SameBlock(p + n - 16, q + n - 16)),
             SameBlock(p + Middle(n), q + Middle(n))));
  }
  if (n > 48) {
    SameMask same = Both(SameBlock(p, q), SameBlock(p + n - 16, q + n - 16));
    for (size_t i = 16; i + 16 < n; i += 16) same = Both(same, SameBlock(p + i, q + i));
    return statsd_name_internal::AllSame(same);
  }
  if (n >= 8) return Load64(p) == Load64(q) && Load64(p + n - 8) == Load64(q + n - 8);
  if (n >= 4) return Load32(p) == Load32(q) && Load32(p + n - 4) == Load32(q + n - 4);
  return p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1];
}

inline bool StatsdTagNames::Compose(std::string_view& name, std::string_view& suffix,
                                    const std::string_view& tags) {
  // The suffix depends on the tag text alone: it is what the listed tags add to any name.
  // The most common sizes are tested first; one compare for both an empty text and one too
  // long to keep.
  const size_t n = tags.size();
  if (n - 16 <= 32 || n - 1 < kMaxTags) {
    const Entry& e = entries_[Slot(tags.data(), tags.size())];
    // A name the suffix would make illegal, or a suffix too long to keep, takes the long way.
    if (Holds(e, tags.data(), tags.size()) && name.size() <= e.name_room) {
      suffix = Suffix(e);
      return true;
    }
  }
  return ComposeMissed(name, suffix, tags);
}

}  // namespace hv::ingest
