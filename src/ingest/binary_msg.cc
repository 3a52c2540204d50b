/*
 * Turns binary sample messages into batch entries and reads such messages off a byte stream.
 * GetBinaryMsg reads the two-byte size field, then exactly the rest of that one message into the
 * caller's buffer, so the next message stays in the stream. The caller hands that many bytes to
 * DecodeObservationsBin, which checks the header and appends one entry per record. On any failure
 * it leaves the batch as it was. FdByteReader supplies the stream from a descriptor.
 */
#include "ingest/binary_msg.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/text.h"

namespace hv::ingest {

namespace {

// Big-endian: bytes 0x01 0x02 give 258.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t Load32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint64_t Load64(const uint8_t* p) { return (uint64_t{Load32(p)} << 32) | Load32(p + 4); }

bool ValidBinaryType(uint8_t t) { return t == 'c' || t == 'd' || t == 'g'; }

}  // namespace

base::Error DecodeObservationsBin(std::span<const uint8_t> msg, Batch& batch) {
  // A message of exactly the header length is refused too, so a message with no record never
  // decodes.
  if (msg.size() <= kBinaryHeaderSize) {
    return base::Error("Payload is smaller than binary header length, not a valid message.");
  }
  const uint8_t* p = msg.data();
  const size_t size = Load16(p);
  if (size != msg.size()) {
    return base::Error(
        base::Sprintf("header specifies payload size %d but payload is %d bytes, corrupt data!",
                      size, msg.size()));
  }
  const size_t count = Load16(p + 2);
  const uint64_t host = Load64(p + 4);
  const telemetry::Ts timestamp(Load32(p + 12));

  // The count comes from outside: room is made for no more records than the message can hold.
  const size_t first = batch.size();
  batch.Reserve(std::min(count, (msg.size() - kBinaryHeaderSize) / kBinaryRecordHeaderSize),
                msg.size() - kBinaryHeaderSize);
  size_t pos = kBinaryHeaderSize;
  size_t decoded = 0;
  while (msg.size() - pos >= kBinaryRecordHeaderSize) {
    const uint8_t* r = p + pos;
    const size_t n = r[9];
    // A name running past the end stops the loop, and the leftover bytes then fail the check after
    // it.
    if (kBinaryRecordHeaderSize + n > msg.size() - pos) break;
    if (!ValidBinaryType(r[8])) {
      batch.Truncate(first);
      return base::Error(base::Sprintf("Invalid metric type received: %c", r[8]));
    }
    const double value = std::bit_cast<double>(Load64(r));
    const std::string_view name(reinterpret_cast<const char*>(r + kBinaryRecordHeaderSize), n);
    batch.Add(host, name, value, static_cast<char>(r[8]), timestamp);
    ++decoded;
    pos += kBinaryRecordHeaderSize + n;
  }
  if (pos != msg.size()) {
    batch.Truncate(first);
    return base::Error("Incomplete sample decoded: Additional bytes remaining in payload.");
  }
  // The count is compared only after every record is read, so a count too high and a count too low
  // both fail here.
  if (decoded != count) {
    batch.Truncate(first);
    return base::Error(base::Sprintf(
        "header specifies %d observations but sample has %d, corrupt data!", count, decoded));
  }
  return base::Error();
}

base::Result<size_t> FdByteReader::Read(std::span<uint8_t> buf) {
  for (;;) {
    const ssize_t n = ::read(fd_, buf.data(), buf.size());
    if (n >= 0) return static_cast<size_t>(n);
    // A read interrupted by a signal is retried. Any other failure becomes "read: " followed by
    // the system's text for errno, and 0 passes through as the end of the stream.
    if (errno == EINTR) continue;
    return base::Error("read: " + std::system_category().message(errno));
  }
}

base::Result<size_t> GetBinaryMsg(ByteReader& conn, std::span<uint8_t> buf) {
  if (buf.empty()) return base::Error("empty buffer provided.");

  // The size field, even when it arrives one byte at a time. It is read aside, so that a
  // buffer too small to hold it is reported like any other buffer too small for the message.
  uint8_t head[2];
  size_t have = 0;
  while (have < 2) {
    base::Result<size_t> r = conn.Read(std::span<uint8_t>(head + have, 2 - have));
    if (!r.ok()) return r.error();
    // Zero bytes before the size field is a clean end between messages; zero after one byte of it
    // is not. Read errors here pass through unchanged.
    if (r.value() == 0) return base::Error(have == 0 ? kEndOfStream : "unexpected EOF");
    have += r.value();
  }
  const size_t size = Load16(head);
  // Sizes 0 to 2 leave no body; 3 is accepted here and left to the decoder to refuse.
  if (size <= 2) return base::Error("message header read has invalid payload.");
  if (size > buf.size()) {
    return base::Error(base::Sprintf("buffer is too small for message size %d", size));
  }
  std::memcpy(buf.data(), head, 2);

  // The rest of the message, however many reads it takes.
  while (have < size) {
    // Each read asks for no more than the rest of this message, so the next message's bytes stay
    // in the stream for the next call.
    base::Result<size_t> r = conn.Read(buf.subspan(have, size - have));
    // Read errors and the end of the stream both become the truncation message with the count so
    // far, dropping the read's own text.
    if (!r.ok() || r.value() == 0) {
      return base::Error(
          base::Sprintf("message truncated, read %d bytes of %d needed.", have, size));
    }
    have += r.value();
  }
  return size;
}

}  // namespace hv::ingest
