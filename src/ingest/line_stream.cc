#include "ingest/line_stream.h"

#include <cstdint>
#include <cstring>

namespace hv::ingest {

namespace {

// c.framing: the rest of a refused line is being dropped.
constexpr uint32_t kDropping = 1;

std::string_view Text(const StreamConn& c, size_t from, size_t to) {
  return std::string_view(reinterpret_cast<const char*>(c.buf.data()) + from, to - from);
}

}  // namespace

size_t TakeLines(StreamConn& c, const std::function<void(std::string_view)>& lines) {
  size_t at = 0;
  if (c.framing == kDropping) {
    const void* lf = std::memchr(c.buf.data(), '\n', c.have);
    if (lf == nullptr) {
      c.have = 0;
      return 0;
    }
    at = static_cast<size_t>(static_cast<const uint8_t*>(lf) - c.buf.data()) + 1;
    c.framing = 0;
  }
  // The complete lines end at the last line feed.
  size_t end = c.have;
  while (end > at && c.buf[end - 1] != '\n') --end;
  if (end > at) {
    lines(Text(c, at, end));
  } else {
    end = at;
  }
  const size_t rest = c.have - end;
  if (rest == c.buf.size()) {
    // A whole buffer without a line feed: the line is longer than the longest taken.
    c.have = 0;
    c.framing = kDropping;
    return 1;
  }
  if (end > 0) std::memmove(c.buf.data(), c.buf.data() + end, rest);
  c.have = rest;
  return 0;
}

std::string_view LineRest(const StreamConn& c) {
  if (c.framing == kDropping) return {};
  return Text(c, 0, c.have);
}

}  // namespace hv::ingest
