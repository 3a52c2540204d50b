#pragma once

// Newline-delimited lines over a stream connection (the StatsD TCP listener), cut from the
// bytes of each read as they come: a line may arrive over several reads, and several lines in
// one. A line holds at most kMaxStreamLine bytes before its line feed; a longer one is refused
// (counted by the caller) and its bytes are dropped up to its line feed, while the connection
// goes on with the next line.

#include <cstddef>
#include <functional>
#include <string_view>

#include "ingest/stream_server.h"

namespace hv::ingest {

inline constexpr size_t kMaxStreamLine = 8192;
// A connection's receive buffer: the longest line and its line feed.
inline constexpr size_t kLineBufferSize = kMaxStreamLine + 1;

// Takes the complete lines of c.buf[0, c.have) (c.buf holding kLineBufferSize bytes) and hands
// them to `lines` as one text, each line ending in its line feed; the start of a line still
// arriving is moved to the start of the buffer. Returns the number of lines refused as too
// long (0 or 1). c.framing is the state between calls.
size_t TakeLines(StreamConn& c, const std::function<void(std::string_view)>& lines);

// What the connection holds of a line whose line feed has not arrived (nothing while the rest
// of a refused line is being dropped).
std::string_view LineRest(const StreamConn& c);

}  // namespace hv::ingest
