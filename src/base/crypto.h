#pragma once

// Digests, message authentication codes and secure random bytes (OpenSSL's libcrypto). Digests
// and MACs are raw bytes; Hex(Sha256(x)) is the usual lower-case hexadecimal form.

#include <cstddef>
#include <string>
#include <string_view>

namespace hv::base {

// Each returns the digest (16, 20 or 32 bytes), or an empty string when the library refuses
// the algorithm (a build restricted to approved algorithms refuses MD5).
std::string Md5(std::string_view data);
std::string Sha1(std::string_view data);
std::string Sha256(std::string_view data);

// HMAC (RFC 2104) of `data` under `key`, empty when the library refuses the algorithm.
std::string HmacSha1(std::string_view key, std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);

// Fills `out` with `n` bytes from the cryptographically secure source (OpenSSL's generator,
// then the kernel's). False when neither can deliver; `out` is then not fit for any secret.
[[nodiscard]] bool TrySecureRandom(void* out, size_t n);

// The same for callers that cannot go on without: a source that fails throws a TaskFault
// ("secure random source failed").
void SecureRandom(void* out, size_t n);

}  // namespace hv::base
