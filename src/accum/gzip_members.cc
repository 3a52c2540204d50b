#include "accum/gzip_members.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>

namespace hv::accum {

using base::Error;
using base::Result;

namespace {

// Members in flight beside the encoder: the encoder and the compressors share the CPUs.
constexpr size_t kInFlight = 2;
// Level 1 compresses at several hundred megabytes a second and still shrinks the content by
// half or more.
constexpr int kDefaultLevel = 1;
// The first room given to a member's content: a little more than the writer's pieces.
constexpr size_t kFirstRoom = size_t{4} << 20;

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

Result<std::string> CompressMember(const std::string& data, int level) {
  std::unique_ptr<libdeflate_compressor, CompressorFree> c(libdeflate_alloc_compressor(level));
  if (c == nullptr) return Error("gzip: cannot set up the compressor");
  std::string out(libdeflate_gzip_compress_bound(c.get(), data.size()), '\0');
  const size_t n =
      libdeflate_gzip_compress(c.get(), data.data(), data.size(), out.data(), out.size());
  if (n == 0) return Error("gzip: compressed member larger than its bound");
  out.resize(n);
  return out;
}

}  // namespace

GzipMemberWriter::GzipMemberWriter(std::ostream& out, int level)
    : out_(out), level_(level < 0 || level > 12 ? kDefaultLevel : level) {}

GzipMemberWriter::~GzipMemberWriter() {
  for (auto& f : pending_) f.wait();
}

Error GzipMemberWriter::Write(std::string piece) {
  if (piece.empty() && wrote_any_) return Error();
  wrote_any_ = true;
  auto job = [data = std::move(piece), level = level_] { return CompressMember(data, level); };
  try {
    pending_.push_back(std::async(std::launch::async, std::move(job)));
  } catch (const std::system_error&) {
    // No thread to spare: compress here.
    std::promise<Result<std::string>> done;
    done.set_value(job());
    pending_.push_back(done.get_future());
  }
  while (pending_.size() > kInFlight) {
    if (Error err = WriteOldest()) return err;
  }
  return Error();
}

Error GzipMemberWriter::Close() {
  if (!wrote_any_) {
    if (Error err = Write(std::string())) return err;
  }
  while (!pending_.empty()) {
    if (Error err = WriteOldest()) return err;
  }
  if (!out_.flush()) return Error("gzip: write error");
  return Error();
}

Error GzipMemberWriter::WriteOldest() {
  Result<std::string> member = pending_.front().get();
  pending_.pop_front();
  if (!member.ok()) return member.error();
  if (!out_.write(member.value().data(), static_cast<std::streamsize>(member.value().size()))) {
    return Error("gzip: write error");
  }
  return Error();
}

void Content::Reserve(size_t n) {
  if (n <= capacity_) return;
  const size_t capacity = std::max(n, capacity_ * 2);
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = capacity;
}

void Content::Drop(size_t n) {
  if (n >= size_) {
    size_ = 0;
    return;
  }
  std::memmove(data_.get(), data_.get() + n, size_ - n);
  size_ -= n;
}

GzipMemberReader::GzipMemberReader(std::string_view file, size_t limit)
    : d_(libdeflate_alloc_decompressor()), file_(file), limit_(limit) {}

GzipMemberReader::~GzipMemberReader() {
  if (d_ != nullptr) libdeflate_free_decompressor(d_);
}

Error GzipMemberReader::Next(Content& out) {
  if (d_ == nullptr) return Error("gzip: cannot set up the decompressor");
  if (file_.size() < 2 || static_cast<uint8_t>(file_[0]) != 0x1f ||
      static_cast<uint8_t>(file_[1]) != 0x8b) {
    return Error("gzip: invalid header");
  }
  // A member's content size is known only once it is decompressed (its last four bytes are a
  // claim, and where it ends is not known before): start with room for a piece as the writer
  // makes them and double it until the member fits or the limit is reached.
  size_t room = kFirstRoom;
  for (;;) {
    room = std::min(room, limit_ - total_);
    out.Reserve(out.size() + room);
    size_t in_used = 0;
    size_t out_made = 0;
    const libdeflate_result rc = libdeflate_gzip_decompress_ex(
        d_, file_.data(), file_.size(), out.end(), room, &in_used, &out_made);
    if (rc == LIBDEFLATE_SUCCESS) {
      out.Grow(out_made);
      total_ += out_made;
      file_.remove_prefix(in_used);
      return Error();
    }
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE) return Error("gzip: invalid or truncated member");
    if (room == limit_ - total_) return Error("gzip: decompressed state larger than allowed");
    room *= 2;
  }
}

}  // namespace hv::accum
