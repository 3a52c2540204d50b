#include "telemetry/observation.h"

#include <sys/random.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>

#include "base/bytes.h"
#include "telemetry/keyed_hash.h"

namespace hv::telemetry {

namespace {

constexpr bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsNameByte(unsigned char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '?';
}

using base::Load64;

}  // namespace

bool ValidMetricName(std::string_view name) {
  if (name.empty() || name.size() > kMaxMetricNameLength) return false;
  if (!IsAsciiLetter(static_cast<unsigned char>(name[0]))) return false;
  char prev = name[0];
  for (size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!IsNameByte(static_cast<unsigned char>(c))) return false;
    if (c == '.' && prev == '.') return false;
    prev = c;
  }
  return name.back() != '.';
}

namespace {

// The secrets of this process, drawn once.
[[gnu::noinline]] HashKey MakeProcessHashKey() {
  uint64_t words[3];
  size_t got = 0;
  while (got < sizeof words) {
    const ssize_t n = ::getrandom(reinterpret_cast<char*>(words) + got, sizeof words - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No random source (a kernel before 3.17): the clock and the address space's layout
      // still differ from process to process.
      words[0] =
          static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      words[1] = reinterpret_cast<uintptr_t>(&got) ^ static_cast<uint64_t>(::getpid());
      words[2] = words[0] * 0x9E3779B97F4A7C15ull ^ words[1];
      break;
    }
  }
  return HashKey{words[0], words[1], words[2]};
}

// The key, inlined into the hashes below: after the first call, a test of the guard.
[[gnu::always_inline]] inline const HashKey& TheKey() {
  static const HashKey key = MakeProcessHashKey();
  return key;
}

}  // namespace

const HashKey& ProcessHashKey() { return TheKey(); }

namespace {

inline uint64_t Mix(uint64_t a, uint64_t b) {
  const __uint128_t r = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// The bytes of a name in one piece.
struct WholeName {
  const char* p;
  uint64_t Word64(size_t at) const { return Load64(p + at); }
  uint64_t Word32(size_t at) const { return base::Load32(p + at); }
  uint64_t Byte(size_t at) const { return static_cast<unsigned char>(p[at]); }
};

// The bytes of a name in two pieces, read as the bytes of the two joined: a word that spans the
// end of the head is put together from both.
static_assert(std::endian::native == std::endian::little,
              "a word of two pieces is put together in little-endian order");
struct SplitName {
  const char* head;
  size_t head_size;
  const char* tail;
  size_t tail_size;

  uint64_t Word64(size_t at) const {
    if (at + 8 <= head_size) return Load64(head + at);
    if (at >= head_size) return Load64(tail + (at - head_size));
    return Spanning(at, 8);
  }
  uint64_t Word32(size_t at) const {
    if (at + 4 <= head_size) return base::Load32(head + at);
    if (at >= head_size) return base::Load32(tail + (at - head_size));
    return Spanning(at, 4);
  }
  uint64_t Byte(size_t at) const {
    return static_cast<unsigned char>(at < head_size ? head[at] : tail[at - head_size]);
  }
  // The `width` bytes from `at`, the head's last ones first.
  [[gnu::always_inline]] uint64_t Spanning(size_t at, size_t width) const {
    const size_t from_head = head_size - at;  // 1 to width - 1
    const uint64_t low = head_size >= 8 ? Load64(head + head_size - 8) >> (64 - 8 * from_head)
                                        : Low(head + at, from_head);
    const uint64_t high = width == 8 && tail_size >= 8 ? Load64(tail)
                                                       : Low(tail, width - from_head);
    const uint64_t word = low | high << (8 * from_head);
    return width == 8 ? word : word & 0xffffffff;
  }
  // p[0, n), 1 <= n <= 7, read without a byte beyond.
  static uint64_t Low(const char* p, size_t n) {
    const auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    if (n >= 4) return base::Load32(p) | uint64_t{base::Load32(p + n - 4)} << (8 * (n - 4));
    return byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
  }
};

// The hash is a multiply-fold over 16-byte blocks whose every operand is xored with a secret or
// with the state, which depends on the secrets from the first step: a name can zero a product
// only by knowing them. The final multiply-fold spreads every input bit over the whole result.
inline uint64_t Start(const HashKey& key, uint64_t host, size_t n) {
  return Mix(host ^ key.k0, key.k1 ^ n);
}
inline uint64_t Block(const HashKey& key, uint64_t h, uint64_t first, uint64_t second) {
  return Mix(first ^ key.k1, second ^ h);
}
// Folds in the bytes of `name` from `at` to its end `n` (fewer than 16), and ends the hash.
template <typename Name>
inline uint64_t Finish(const HashKey& key, uint64_t h, const Name& name, size_t at, size_t n) {
  const size_t left = n - at;
  uint64_t a = 0;
  uint64_t b = 0;
  if (left >= 8) {
    a = name.Word64(at);
    b = name.Word64(n - 8);
  } else if (left >= 4) {
    a = name.Word32(at);
    b = name.Word32(n - 4);
  } else if (left > 0) {
    // 1 to 3 bytes: the first, middle and last byte.
    a = name.Byte(at) << 16 | name.Byte(at + left / 2) << 8 | name.Byte(n - 1);
  }
  h = Mix(a ^ key.k2, b ^ h);
  return Mix(h ^ key.k0, key.k2);
}

}  // namespace

uint64_t HashObservationKey(const HashKey& key, uint64_t host, std::string_view name) {
  const char* const p = name.data();
  const size_t n = name.size();
  uint64_t h = Start(key, host, n);
  size_t at = 0;
  for (; n - at >= 16; at += 16) h = Block(key, h, Load64(p + at), Load64(p + at + 8));
  return Finish(key, h, WholeName{p}, at, n);
}

uint64_t HashObservationKey(uint64_t host, std::string_view head, std::string_view tail) {
  if (tail.empty()) return HashObservationKey(host, head);
  const HashKey& key = TheKey();
  const size_t n = head.size() + tail.size();
  uint64_t h = Start(key, host, n);
  // The head's whole blocks, read in place.
  const char* p = head.data();
  size_t left = head.size();
  for (; left >= 16; p += 16, left -= 16) h = Block(key, h, Load64(p), Load64(p + 8));
  const char* q = tail.data();
  size_t rest = tail.size();
  if (left > 0) {
    const SplitName name{head.data(), head.size(), q, rest};
    const size_t at = head.size() - left;
    // Less than a block left, both pieces in it.
    if (left + rest < 16) return Finish(key, h, name, at, n);
    // The block that holds the end of the head: its word that spans the end is put together
    // from both pieces.
    if (left >= 8) {
      h = Block(key, h, Load64(p), left == 8 ? Load64(q) : name.Spanning(at + 8, 8));
    } else {
      h = Block(key, h, name.Spanning(at, 8), Load64(q + 8 - left));
    }
    q += 16 - left;
    rest -= 16 - left;
  }
  // The rest lies within the tail.
  for (; rest >= 16; q += 16, rest -= 16) h = Block(key, h, Load64(q), Load64(q + 8));
  return Finish(key, h, WholeName{q}, 0, rest);
}

uint64_t HashObservationKey(uint64_t host, std::string_view name) {
  return HashObservationKey(TheKey(), host, name);
}

}  // namespace hv::telemetry
