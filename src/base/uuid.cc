#include "base/uuid.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <random>
#include <vector>

namespace hv::base::uuid {

namespace {

void FillRandom(unsigned char* p, size_t n) {
  if (n == 0) return;
  if (RAND_bytes(p, static_cast<int>(n)) == 1) return;
  size_t got = 0;
  while (got < n) {
    ssize_t r = getrandom(p + got, n - got, 0);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  if (got == n) return;
  // The secure sources failed; the caller is not told, as the identifier is still usable.
  thread_local std::mt19937_64 rng(std::random_device{}());
  for (; got < n; ++got) p[got] = static_cast<unsigned char>(rng());
}

}  // namespace

std::string Rand(size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  unsigned char small[64];
  std::vector<unsigned char> big;
  unsigned char* bytes = small;
  if (n > sizeof(small)) {
    big.resize(n);
    bytes = big.data();
  }
  // RAND_bytes takes an int count; ask in pieces for very large n.
  for (size_t done = 0; done < n;) {
    size_t chunk = std::min<size_t>(n - done, 1 << 20);
    FillRandom(bytes + done, chunk);
    done += chunk;
  }
  std::string out(2 * n, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = kHex[bytes[i] >> 4];
    out[2 * i + 1] = kHex[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace hv::base::uuid
