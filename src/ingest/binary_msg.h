#pragma once

// The binary sample protocol: one message carries the values of one host for one second. A
// message is one UDP datagram or one frame of a Unix-domain stream connection. All fields are
// big-endian.
//
//   header (16 bytes): total size incl. header (2) | record count (2) | host (8) | second (4)
//   record (10 + n):   value, IEEE 754 double bits (8) | type c, d or g (1) | n (1) | name (n)
//
// On a stream the messages follow one another directly; the size field frames them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "ingest/batch.h"

namespace hv::ingest {

inline constexpr size_t kBinaryHeaderSize = 16;
inline constexpr size_t kBinaryRecordHeaderSize = 10;
// The receive buffer of the binary listeners, and so the practical limit of a message.
inline constexpr size_t kBinaryBufferSize = 65270;

// Decodes exactly one whole message and appends its observations to `batch` in message order,
// each with the header's host and second. On failure the batch is left as it was: a message
// that fails yields no observation at all.
base::Error DecodeObservationsBin(std::span<const uint8_t> msg, Batch& batch);

// A stream of bytes, such as an accepted stream connection.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Reads up to buf.size() bytes into buf (REQUIRES: !buf.empty()) and returns how many; 0
  // means the stream has ended. A short read is normal.
  virtual base::Result<size_t> Read(std::span<uint8_t> buf) = 0;
};

// A ByteReader over a file descriptor it does not own (a socket, a pipe).
class FdByteReader : public ByteReader {
 public:
  explicit FdByteReader(int fd) : fd_(fd) {}
  base::Result<size_t> Read(std::span<uint8_t> buf) override;

 private:
  int fd_;
};

// The message of a stream that ends cleanly between two messages.
inline constexpr const char* kEndOfStream = "EOF";

// Reads the next message of a stream into the start of `buf`, header included, and returns its
// total size; the caller decodes that many bytes. Waits for the whole message however the
// bytes are cut into reads. Fails with "EOF" when the stream ends before a message starts,
// "unexpected EOF" when it ends inside the size field, a read error inside the size field
// unchanged, and "message truncated, read %d bytes of %d needed." when the stream ends or
// fails inside the rest of the message.
base::Result<size_t> GetBinaryMsg(ByteReader& conn, std::span<uint8_t> buf);

}  // namespace hv::ingest
