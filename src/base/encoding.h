#pragma once

// Bytes as text: Base64 (the standard alphabet with '=' padding) and hexadecimal.

#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::base {

// Base64 of `bytes` with the standard alphabet and padding to a multiple of four characters.
std::string Base64(std::string_view bytes);

// The bytes of padded standard Base64. Refuses a length that is not a multiple of four, a
// character outside the alphabet, and padding anywhere but at the very end:
// "base64: invalid input at byte <offset>". Unused low bits of the last group are ignored.
Result<std::string> Base64Decode(std::string_view text);

// Two lower-case hexadecimal digits per byte.
std::string Hex(std::string_view bytes);

// The bytes of hexadecimal text (either case): "hex: odd length" or
// "hex: invalid byte at <offset>".
Result<std::string> HexDecode(std::string_view text);

}  // namespace hv::base
