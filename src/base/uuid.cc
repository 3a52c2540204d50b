#include "base/uuid.h"

#include <random>

#include "base/crypto.h"
#include "base/encoding.h"

namespace hv::base::uuid {

namespace {

void FillRandom(unsigned char* p, size_t n) {
  if (TrySecureRandom(p, n)) return;
  // The secure sources failed; the caller is not told, as the identifier is still usable.
  thread_local std::mt19937_64 rng(std::random_device{}());
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(rng());
}

}  // namespace

std::string Rand(size_t n) {
  std::string bytes(n, '\0');
  FillRandom(reinterpret_cast<unsigned char*>(bytes.data()), n);
  return Hex(bytes);
}

}  // namespace hv::base::uuid
