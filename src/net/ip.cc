/*
 * Parses IP addresses and CIDR networks into one 16-byte form and tests membership. ParseIp stores
 * an IPv4 address behind the kV4Prefix bytes, so IsV4 and equality work on the same array.
 * ParseCidr masks the base, and Contains compares only the prefix bits through MatchPrefix,
 * starting at bit 96 for IPv4 networks.
 */
#include "net/ip.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

namespace hv::net {
namespace {

constexpr uint8_t kV4Prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

// Compares `bits` bits of both arrays from bit `from` on, most significant bit of each byte first;
// from 96 with 8 bits compares byte 12 only.
bool MatchPrefix(const std::array<uint8_t, 16>& a, const std::array<uint8_t, 16>& b, int from,
                 int bits) {
  for (int i = 0; i < bits; ++i) {
    int bit = from + i;
    int mask = 0x80 >> (bit % 8);
    if ((a[bit / 8] & mask) != (b[bit / 8] & mask)) return false;
  }
  return true;
}

}  // namespace

bool IpAddr::IsV4() const { return std::memcmp(bytes.data(), kV4Prefix, 12) == 0; }

std::optional<IpAddr> ParseIp(std::string_view s) {
  if (s.empty() || s.size() > 64) return std::nullopt;
  // inet_pton needs a NUL-terminated string, which a string_view does not provide.
  std::string text(s);
  IpAddr ip;
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    std::memcpy(ip.bytes.data(), kV4Prefix, 12);
    std::memcpy(ip.bytes.data() + 12, &v4, 4);
    return ip;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    std::memcpy(ip.bytes.data(), &v6, 16);
    return ip;
  }
  return std::nullopt;
}

bool IpNet::Contains(const IpAddr& ip) const {
  // An IPv6 network, even one written IPv4-mapped, never contains an address that has an IPv4
  // form, and an IPv4 network never contains a plain IPv6 address.
  if (v4 != ip.IsV4()) return false;
  return MatchPrefix(base.bytes, ip.bytes, v4 ? 96 : 0, prefix);
}

std::optional<IpNet> ParseCidr(std::string_view s) {
  size_t slash = s.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view addr = s.substr(0, slash);
  std::string_view bits = s.substr(slash + 1);
  if (bits.empty() || bits.size() > 3) return std::nullopt;
  int prefix = 0;
  for (char c : bits) {
    if (c < '0' || c > '9') return std::nullopt;
    prefix = prefix * 10 + (c - '0');
  }
  if (bits.size() > 1 && bits[0] == '0') return std::nullopt;
  auto ip = ParseIp(addr);
  if (!ip) return std::nullopt;
  IpNet net;
  // An IPv4 network is written in dotted form; a textual IPv6 address is an IPv6 network even
  // when it is IPv4-mapped.
  net.v4 = addr.find(':') == std::string_view::npos;
  if (prefix > (net.v4 ? 32 : 128)) return std::nullopt;
  net.prefix = prefix;
  net.base = *ip;
  int from = net.v4 ? 96 : 0;
  for (int bit = from + prefix; bit < 128; ++bit) {
    net.base.bytes[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
  }
  return net;
}

}  // namespace hv::net
