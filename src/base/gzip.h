#pragma once

// gzip in memory: what the agent uploads and keeps on disk.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::base {

// One gzip member holding `data`, without file name, comment or modification time. `level`
// is 0 (stored) to 9 (smallest), or -1 for the default (6); other levels fail with "gzip:
// invalid compression level: <level>".
Result<std::string> Gzip(std::string_view data, int level = -1);
// The same through zlib's streaming compressor (what Gzip falls back to).
Result<std::string> ZlibGzip(std::string_view data, int level = -1);

// The content of a gzip stream: one member or several one after another, whose contents are
// joined. Fails with "gzip: EOF" on empty input, "gzip: unexpected EOF" on a cut stream,
// "gzip: <what zlib found>" on corrupt data or bytes after the last member that do not start
// another one, and "gzip: content larger than <limit> bytes" once the content would exceed
// `limit`.
Result<std::string> Gunzip(std::string_view data, size_t limit);

// The CRC-32 of `data`, the checksum gzip uses.
uint32_t Crc32(std::string_view data);

// The pieces Gunzip inflates content into, and GunzipPieces' usual piece size.
inline constexpr size_t kGunzipPieceBytes = 256u << 10;

// The same content handed to `take` piece by piece, each at most `piece_bytes`, through one
// buffer of that size: the content is never held whole. `take` returns false to stop early
// (no error then). The errors are Gunzip's; pieces taken before one stay taken.
Error GunzipPieces(std::string_view data, size_t limit, size_t piece_bytes,
                   const std::function<bool(std::string_view)>& take);

}  // namespace hv::base
