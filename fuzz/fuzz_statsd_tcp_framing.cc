// Feeds arbitrary bytes to the line framing of the StatsD TCP listener as one connection's
// stream, cut into reads of varying sizes (the first byte seeds them), and closes the
// connection after the last byte, in the middle of a line when the stream ends so. Checks the
// framing against the plain reading of the stream: every line of at most kMaxStreamLine bytes
// is handed on whole, once and in order (the last one without its line feed too), every longer
// one is refused exactly once, and nothing else comes out.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/line_stream.h"
#include "ingest/stream_server.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// What the framing must make of `stream`: the text of the lines taken, each ending in a line
// feed, and the number of lines refused.
void Expect(std::string_view stream, std::string* text, size_t* refused) {
  size_t start = 0;
  while (start < stream.size()) {
    size_t end = stream.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    if (!terminated) end = stream.size();
    const std::string_view line = stream.substr(start, end - start);
    if (line.size() > hv::ingest::kMaxStreamLine) {
      ++*refused;
    } else if (terminated || !line.empty()) {
      text->append(line);
      text->push_back('\n');
    }
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hv::ingest;
  if (size == 0) return 0;
  uint32_t seed = data[0];
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  StreamConn c;
  std::string got;
  size_t refused = 0;
  const auto take = [&](std::string_view text) {
    Check(!text.empty() && text.back() == '\n');
    got.append(text);
  };
  size_t at = 0;
  while (at < stream.size()) {
    // Reads of 1 byte to a buffer and a half, as the kernel may hand them out.
    seed = seed * 1103515245u + 12345u;
    const size_t want = 1 + (seed >> 8) % (kLineBufferSize + kLineBufferSize / 2);
    if (c.buf.empty()) c.buf.resize(kLineBufferSize);
    Check(c.have < c.buf.size());
    const size_t n = std::min({want, c.buf.size() - c.have, stream.size() - at});
    std::memcpy(c.buf.data() + c.have, stream.data() + at, n);
    c.have += n;
    at += n;
    const size_t r = TakeLines(c, take);
    Check(r <= 1);
    refused += r;
    Check(c.have < c.buf.size());
    // Between lines a connection holds no buffer, as in the listener.
    if (c.have == 0) std::vector<uint8_t>().swap(c.buf);
  }
  // The peer closes: the line without its line feed is taken.
  const std::string_view rest = LineRest(c);
  Check(rest.find('\n') == std::string_view::npos);
  if (!rest.empty()) take(std::string(rest) + "\n");

  std::string want;
  size_t want_refused = 0;
  Expect(stream, &want, &want_refused);
  // Empty lines may come out or not: the decoder skips them.
  const auto drop_empty = [](std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\n' && (out.empty() || out.back() == '\n')) continue;
      out.push_back(s[i]);
    }
    return out;
  };
  Check(drop_empty(got) == drop_empty(want));
  Check(refused == want_refused);
  return 0;
}
