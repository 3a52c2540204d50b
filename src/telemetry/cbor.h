#pragma once

// A small CBOR (RFC 8949) writer and reader: the self-describing record serialization of the
// state file and of the binary forms of vectors, counters and derivers.
//
// Records are CBOR maps keyed by field-name text. A record names its type in a first entry
// "@type"; records that are elements of a list leave the name out (the list's field tells
// it). A stream that stands alone starts with the self-described-CBOR tag 55799, and a stream
// nested in another as a byte string carries tag 24 (embedded CBOR item), so any CBOR tool can
// read a state file. Only definite lengths are written or read.
//
// The reader never trusts a declared length: a count larger than the bytes that remain fails
// before anything is allocated, and skipping unknown items stops at a fixed nesting depth.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::telemetry::cbor {

// Major types of the initial byte.
enum class Major : uint8_t {
  kUnsigned = 0,
  kNegative = 1,
  kBytes = 2,
  kText = 3,
  kArray = 4,
  kMap = 5,
  kTag = 6,
  kSimple = 7,  // false, true, null, undefined and floats
};

inline constexpr uint64_t kEmbeddedTag = 24;
inline constexpr uint64_t kSelfDescribeTag = 55799;
// The key of the entry that names a record's type.
inline constexpr std::string_view kTypeKey = "@type";
// Deepest nesting of arrays, maps and tags that Skip walks into.
inline constexpr int kMaxDepth = 64;

// Appends CBOR items to a string. Writing cannot fail.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(&out) {}

  std::string& Out() { return *out_; }

  void Unsigned(uint64_t v) { Head(Major::kUnsigned, v); }
  void Signed(int64_t v);
  // The shortest of half, single and double precision that holds `v` exactly; every NaN is
  // written as the canonical half-precision NaN.
  void Double(double v);
  void Bool(bool v) { out_->push_back(v ? '\xf5' : '\xf4'); }
  void Null() { out_->push_back('\xf6'); }
  void Text(std::string_view s);
  void Bytes(std::string_view b);
  // A string field: a text string when `s` is valid UTF-8, else a byte string, so the stream
  // stays well-formed whatever bytes a name holds.
  void String(std::string_view s);
  void ArrayHeader(uint64_t count) { Head(Major::kArray, count); }
  void MapHeader(uint64_t pairs) { Head(Major::kMap, pairs); }
  void Tag(uint64_t tag) { Head(Major::kTag, tag); }

  // Starts a stream that stands alone.
  void BeginStream() { Tag(kSelfDescribeTag); }
  // Starts a record of `fields` fields (not counting the type entry) named `type`.
  void BeginRecord(std::string_view type, uint64_t fields) {
    MapHeader(fields + 1);
    Text(kTypeKey);
    Text(type);
  }
  // Starts a record that is an element of a list: no type entry.
  void BeginElement(uint64_t fields) { MapHeader(fields); }
  // The name of the next field; its value follows.
  void Key(std::string_view field) { Text(field); }
  // A byte string holding a complete CBOR stream of its own.
  void Embedded(std::string_view stream) {
    Tag(kEmbeddedTag);
    Bytes(stream);
  }

 private:
  void Head(Major major, uint64_t v);

  std::string* out_;
};

// Reads CBOR items from a byte span, front to back. After a failure the position is
// unspecified; callers decode into temporaries and keep them only on success.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ == data_.size(); }

  // The major type of the next item.
  base::Result<Major> Peek() const;

  base::Result<uint64_t> Unsigned();
  // An unsigned integer that must fit 32 bits.
  base::Result<uint32_t> Unsigned32();
  base::Result<int64_t> Signed();
  // A float of any width; integers are accepted and converted.
  base::Result<double> Double();
  base::Result<bool> Bool();
  // The returned views point into the reader's data.
  base::Result<std::string_view> Text();
  base::Result<std::string_view> Bytes();
  // A string field: a text or a byte string.
  base::Result<std::string_view> String();
  // Element count; never more than the bytes that remain.
  base::Result<uint64_t> ArrayHeader();
  // Pair count; never more than half the bytes that remain.
  base::Result<uint64_t> MapHeader();
  base::Result<uint64_t> Tag();

  // Consumes a tag `tag` when it is the next item; returns whether it did.
  bool SkipTag(uint64_t tag);
  // Skips one complete item of any kind.
  base::Error Skip();

  // Consumes the self-described-CBOR tag when the stream starts with it.
  void BeginStream() { SkipTag(kSelfDescribeTag); }
  // Reads the head of a record of type `type` (its map head and type entry); returns the
  // number of fields that follow.
  base::Result<uint64_t> BeginRecord(std::string_view type);
  // Reads the head of a list element record; returns its number of fields.
  base::Result<uint64_t> BeginElement() { return MapHeader(); }
  // The name of the next field.
  base::Result<std::string_view> Key() { return Text(); }
  // A byte string holding a stream of its own, with or without the embedded-item tag.
  base::Result<std::string_view> Embedded();
  // Fails when bytes remain after the last item.
  base::Error End() const;

  // Field helpers: read the next value into `out`, which is left alone on failure.
  base::Error Read(uint64_t& out) { return Assign(Unsigned(), out); }
  base::Error Read(uint32_t& out) { return Assign(Unsigned32(), out); }
  base::Error Read(double& out) { return Assign(Double(), out); }
  base::Error Read(std::string& out) {
    base::Result<std::string_view> s = String();
    if (!s.ok()) return s.error();
    out.assign(*s);
    return base::Error();
  }

  // Reads `fields` fields of a record: for each, reads its name and calls
  // `on_field(std::string_view name) -> base::Error`, which reads the value (Skip() for a
  // field it does not know). Stops at the first failure.
  template <typename F>
  base::Error Fields(uint64_t fields, F&& on_field) {
    for (uint64_t i = 0; i < fields; ++i) {
      base::Result<std::string_view> name = Key();
      if (!name.ok()) return name.error();
      if (base::Error err = on_field(*name)) return err;
    }
    return base::Error();
  }

 private:
  struct Head {
    Major major;
    uint8_t info;    // additional information: the low five bits of the initial byte
    uint64_t value;  // argument: length, count, integer value, tag number or float bits
  };

  template <typename T>
  static base::Error Assign(base::Result<T> r, T& out) {
    if (!r.ok()) return r.error();
    out = *r;
    return base::Error();
  }

  base::Result<Head> ReadHead();
  base::Result<Head> Expect(Major major);
  base::Error SkipItem(int depth);
  base::Error Fail(std::string_view what) const;

  std::string_view data_;
  size_t pos_ = 0;
};

// The name of a major type, for messages.
std::string_view MajorName(Major major);

}  // namespace hv::telemetry::cbor
