#include "base/gzip.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace hv::base {

namespace {

// Window bits for deflateInit2/inflateInit2: the largest window, framed as gzip.
constexpr int kGzipWindow = 15 + 16;
// zlib counts in uInt; larger buffers are fed in pieces of this size.
constexpr size_t kMaxPiece = std::numeric_limits<uInt>::max();

Error ZlibError(const z_stream& z, int code) {
  return Error(std::string("gzip: ") + (z.msg != nullptr ? z.msg : zError(code)));
}

}  // namespace

Result<std::string> ZlibGzip(std::string_view data, int level);

Result<std::string> Gzip(std::string_view data, int level) {
  if (level < -1 || level > 9) {
    return Error("gzip: invalid compression level: " + std::to_string(level));
  }
  // The whole buffer is at hand, so it goes through libdeflate in one call: the same format
  // and a similar size at each level, in about half the time of zlib.
  libdeflate_compressor* c = libdeflate_alloc_compressor(level == -1 ? 6 : level);
  if (c != nullptr) {
    // Room for the worst case, left uninitialised: only the pages written are touched.
    const size_t bound = libdeflate_gzip_compress_bound(c, data.size());
    std::unique_ptr<char[]> room(new char[bound]);
    const size_t n = libdeflate_gzip_compress(c, data.data(), data.size(), room.get(), bound);
    libdeflate_free_compressor(c);
    if (n != 0) return std::string(room.get(), n);
  }
  // Out of memory for the compressor, or (never expected) short of room: zlib streams it.
  return ZlibGzip(data, level);
}

Result<std::string> ZlibGzip(std::string_view data, int level) {
  if (level < -1 || level > 9) {
    return Error("gzip: invalid compression level: " + std::to_string(level));
  }
  z_stream z{};
  int rc = deflateInit2(&z, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) return ZlibError(z, rc);

  std::string out;
  // The bound for the whole input when it fits in one piece; grows below otherwise.
  out.resize(deflateBound(&z, static_cast<uLong>(std::min(data.size(), kMaxPiece))));
  size_t produced = 0;
  const char* next = data.data();
  size_t left = data.size();
  for (;;) {
    if (z.avail_in == 0 && left > 0) {
      const size_t piece = std::min(left, kMaxPiece);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
      z.avail_in = static_cast<uInt>(piece);
      next += piece;
      left -= piece;
    }
    if (produced == out.size()) out.resize(out.size() * 2 + 64);
    const size_t room = std::min(out.size() - produced, kMaxPiece);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(room);
    // All input handed over: finish the member.
    rc = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    produced += room - z.avail_out;
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
  }
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return ZlibError(z, rc);
  out.resize(produced);
  return out;
}

Error GunzipPieces(std::string_view data, size_t limit, size_t piece_bytes,
                   const std::function<bool(std::string_view)>& take) {
  if (data.empty()) return Error("gzip: EOF");
  z_stream z{};
  int rc = inflateInit2(&z, kGzipWindow);
  if (rc != Z_OK) return ZlibError(z, rc);

  const size_t room = std::max<size_t>(1, std::min(piece_bytes, kMaxPiece - 1));
  std::unique_ptr<char[]> buffer(new char[room]);
  size_t produced = 0;
  const char* next = data.data();
  size_t left = data.size();
  Error err;
  bool member_done = false;
  while (!err) {
    if (z.avail_in == 0) {
      if (left == 0) {
        if (!member_done) err = Error("gzip: unexpected EOF");
        break;
      }
      const size_t piece = std::min(left, kMaxPiece);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
      z.avail_in = static_cast<uInt>(piece);
      next += piece;
      left -= piece;
    }
    if (member_done) {  // more input: another member follows
      rc = inflateReset(&z);
      if (rc != Z_OK) {
        err = ZlibError(z, rc);
        break;
      }
      member_done = false;
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer.get());
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t got = room - z.avail_out;
    if (got > limit - produced) {
      err = Error("gzip: content larger than " + std::to_string(limit) + " bytes");
      break;
    }
    produced += got;
    if (got > 0 && !take(std::string_view(buffer.get(), got))) break;
    if (rc == Z_STREAM_END) {
      member_done = true;
    } else if (rc == Z_BUF_ERROR) {
      // No progress possible: more input is needed, which the loop head supplies or reports.
      if (z.avail_in != 0 && z.avail_out != 0) err = ZlibError(z, rc);
    } else if (rc != Z_OK) {
      err = ZlibError(z, rc);
    }
  }
  inflateEnd(&z);
  return err;
}

uint32_t Crc32(std::string_view data) { return libdeflate_crc32(0, data.data(), data.size()); }

Result<std::string> Gunzip(std::string_view data, size_t limit) {
  std::string out;
  out.reserve(std::min(limit, data.size() * 4 + 256));
  Error err = GunzipPieces(data, limit, kGunzipPieceBytes, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  if (err) return err;
  return out;
}

}  // namespace hv::base
