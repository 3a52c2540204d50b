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
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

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

  // As StatsdTagKeys::Compose, into a buffer of the object: valid until the next call.
  std::string_view Compose(std::string_view name, std::string_view tags, bool* legal);

 private:
  static constexpr uint32_t kLong = ~uint32_t{0};  // a suffix over kMaxSuffix bytes

  struct Entry {
    uint32_t tags_size = 0;    // 0: empty slot
    uint32_t suffix_size = 0;  // or kLong: the tag text is composed every time
    bool legal = false;        // the suffix keeps the name rule
    char tags[kMaxTags];
    char suffix[kMaxSuffix];
  };

  // Composes the suffix of `tags` into `e`: out of line, so the lookup stays short.
  [[gnu::noinline]] void Fill(Entry& e, std::string_view tags);

  const StatsdTagKeys keys_;
  std::vector<Entry> entries_;  // kEntries once there are keys
  char out_[kTaggedNameBuffer];
};

}  // namespace hv::ingest
