/*
 * Converts bytes to and from Base64 and lower-case hexadecimal text. The encoders walk the input
 * in fixed groups (three bytes to four characters, one byte to two digits) and index the lookup
 * strings. The decoders map each character back through kSextet or HexDigitValue and stop at the
 * first bad one, returning an Error that names its offset.
 */
#include "base/encoding.h"

#include <array>
#include <cstdint>

namespace hv::base {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789abcdef";

// The six-bit value of each Base64 character; -1 for any other byte.
constexpr std::array<int8_t, 256> kSextet = [] {
  std::array<int8_t, 256> t{};
  // Every byte starts at -1, then each of the 64 alphabet characters gets its index, so '+' maps
  // to 62, '/' to 63, and '=' stays -1.
  t.fill(-1);
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return t;
}();

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Error BadBase64(size_t offset) {
  return Error("base64: invalid input at byte " + std::to_string(offset));
}

}  // namespace

std::string Base64(std::string_view bytes) {
  std::string out;
  // Four characters per started group of three bytes: 5 bytes reserve (5 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
  size_t i = 0;
  for (; bytes.size() - i >= 3; i += 3) {
    const uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
  }
  const size_t tail = bytes.size() - i;  // 0, 1 or 2 bytes left
  if (tail > 0) {
    // For the one byte 0x66 ("f") the group is 0x660000: sextets 25 and 32 give "Zg", then two
    // '='. Two bytes give three characters and one '='.
    const uint32_t group = byte(i) << 16 | (tail == 2 ? byte(i + 1) << 8 : 0);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += tail == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> Base64Decode(std::string_view text) {
  // A bad length is reported at the start of the incomplete last group: 0 for "Zg=", 4 for
  // "Zm9vY".
  if (text.size() % 4 != 0) return BadBase64(text.size() / 4 * 4);
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding: "xx==" or "xxx=" in the last group only.
    size_t pad = 0;
    // Padding is looked for only in the last group, so an '=' anywhere else reaches the kSextet
    // lookup and fails there as a non-alphabet character. "Z===" counts pad 2, then fails at its
    // second character.
    if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    uint32_t group = 0;
    for (size_t k = 0; k < 4 - pad; ++k) {
      const int v = kSextet[static_cast<unsigned char>(text[i + k])];
      if (v < 0) return BadBase64(i + k);
      group |= static_cast<uint32_t>(v) << (18 - 6 * k);
    }
    // The first byte is written for every group; pad 2 leaves one byte, pad 1 two, no padding
    // three.
    out += static_cast<char>(group >> 16);
    if (pad < 2) out += static_cast<char>((group >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(group & 0xFF);
  }
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  out.resize(bytes.size() * 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[2 * i] = kHexDigits[b >> 4];
    out[2 * i + 1] = kHexDigits[b & 15];
  }
  return out;
}

Result<std::string> HexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return Error("hex: odd length");
  std::string out;
  out.resize(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    // A bad high digit is reported at its even offset, a bad low digit at the odd one after it.
    const int hi = HexDigitValue(text[i]);
    if (hi < 0) return Error("hex: invalid byte at " + std::to_string(i));
    const int lo = HexDigitValue(text[i + 1]);
    if (lo < 0) return Error("hex: invalid byte at " + std::to_string(i + 1));
    out[i / 2] = static_cast<char>(hi << 4 | lo);
  }
  return out;
}

}  // namespace hv::base
