#pragma once

// Random identifiers.

#include <cstddef>
#include <string>

namespace hv::base::uuid {

// `n` bytes from the system's cryptographically secure random source, written as 2n lower-case
// hexadecimal characters without separators. Event identifiers use the default (32 characters).
// A failure of the random source is not reported (the bytes then come from a weaker source).
std::string Rand(size_t n = 16);

}  // namespace hv::base::uuid
