#pragma once

// gzip for the state file, sized for hundreds of megabytes: the content is compressed in pieces,
// each its own gzip member, on a few threads beside the encoder; reading takes any sequence of
// members (one stream for every gzip reader) and refuses content beyond a limit. Internal to
// the accumulator.

#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "base/error.h"

struct libdeflate_decompressor;

namespace hv::accum {

// Compresses the pieces it is given, in order, as gzip members written to `out`.
class GzipMemberWriter {
 public:
  // `level` 0 (stored) to 12 (smallest); -1 is the default, chosen for speed.
  GzipMemberWriter(std::ostream& out, int level);
  ~GzipMemberWriter();
  GzipMemberWriter(const GzipMemberWriter&) = delete;
  GzipMemberWriter& operator=(const GzipMemberWriter&) = delete;

  // Takes one piece of content; writes out finished members once too many are in flight.
  base::Error Write(std::string piece);
  // Writes every member still in flight (an empty member when nothing was written at all).
  base::Error Close();

 private:
  base::Error WriteOldest();

  std::ostream& out_;
  int level_;
  bool wrote_any_ = false;
  std::deque<std::future<base::Result<std::string>>> pending_;
};

// A byte buffer that grows without clearing what it adds.
class Content {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  size_t size() const { return size_; }
  // Makes room for `n` bytes in all.
  void Reserve(size_t n);
  // Where the next bytes go; Grow(n) takes n bytes written there (within the room reserved).
  char* end() { return data_.get() + size_; }
  void Grow(size_t n) { size_ += n; }
  // Drops the first `n` bytes.
  void Drop(size_t n);

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Reads gzip members one at a time from the bytes of a whole file, so that only about one
// member's content is held at once. Errors: "gzip: invalid header" when the input (or what
// follows a member) is not a member, "gzip: invalid or truncated member", and "gzip:
// decompressed state larger than allowed" once the content would pass `limit` bytes in all.
class GzipMemberReader {
 public:
  GzipMemberReader(std::string_view file, size_t limit);
  ~GzipMemberReader();
  GzipMemberReader(const GzipMemberReader&) = delete;
  GzipMemberReader& operator=(const GzipMemberReader&) = delete;

  // True once every member has been read.
  bool Done() const { return file_.empty(); }
  // Appends the next member's content to `out`.
  base::Error Next(Content& out);

 private:
  ::libdeflate_decompressor* d_;
  std::string_view file_;
  size_t limit_;
  size_t total_ = 0;
};

}  // namespace hv::accum
