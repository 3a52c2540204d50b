/*
 * Wraps OpenSSL's one-shot digest and HMAC calls so that data goes in and raw digest bytes come
 * out as strings, empty when the algorithm is unavailable or the call fails. Secure random bytes
 * come from RAND_bytes in pieces of up to 1 MiB; a piece RAND_bytes fails on is filled by
 * getrandom instead. SecureRandom turns a total failure into a TaskFault.
 */
#include "base/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>

#include "base/error.h"

namespace hv::base {

namespace {

// A null algorithm or a failed call gives an empty string, which callers tell apart from a digest
// (always 16 to 32 bytes) by its length.
std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (md == nullptr || EVP_Digest(data.data(), data.size(), out, &len, md, nullptr) != 1) {
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(out), len);
}

std::string Mac(const EVP_MD* md, std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A key of length 0 still needs a valid pointer.
  static const unsigned char kNoKey = 0;
  const void* key_bytes = key.empty() ? static_cast<const void*>(&kNoKey) : key.data();
  // HMAC takes the key length as an int.
  if (md == nullptr || HMAC(md, key_bytes, static_cast<int>(key.size()),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size(), out,
                            &len) == nullptr) {
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(out), len);
}

// The kernel's generator, for when OpenSSL's cannot seed itself.
bool KernelRandom(unsigned char* p, size_t n) {
  // getrandom may return fewer bytes than asked for, so the loop goes on until n is covered; an
  // interrupted call is simply repeated.
  while (n > 0) {
    const ssize_t got = ::getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

std::string Md5(std::string_view data) { return Digest(EVP_md5(), data); }
std::string Sha1(std::string_view data) { return Digest(EVP_sha1(), data); }
std::string Sha256(std::string_view data) { return Digest(EVP_sha256(), data); }

std::string HmacSha1(std::string_view key, std::string_view data) {
  return Mac(EVP_sha1(), key, data);
}
std::string HmacSha256(std::string_view key, std::string_view data) {
  return Mac(EVP_sha256(), key, data);
}

bool TrySecureRandom(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  // RAND_bytes counts in int: ask in pieces.
  constexpr size_t kPiece = size_t{1} << 20;
  while (n > 0) {
    const size_t piece = std::min(n, kPiece);
    // The kernel is asked only for a piece RAND_bytes failed on, and only when both fail does the
    // whole call fail.
    if (RAND_bytes(p, static_cast<int>(piece)) != 1 && !KernelRandom(p, piece)) return false;
    p += piece;
    n -= piece;
  }
  return true;
}

void SecureRandom(void* out, size_t n) {
  if (!TrySecureRandom(out, n)) throw TaskFault("secure random source failed");
}

}  // namespace hv::base
