#pragma once

// IP addresses and networks as the proxy rules compare them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hv::net {

// An IPv4 address is held in its IPv6-mapped form, so both forms compare equal.
struct IpAddr {
  std::array<uint8_t, 16> bytes{};
  // True when the address has an IPv4 form (plain or IPv6-mapped).
  bool IsV4() const;
  friend bool operator==(const IpAddr&, const IpAddr&) = default;
};

// Dotted IPv4 or textual IPv6 without zone; nullopt when `s` is neither.
std::optional<IpAddr> ParseIp(std::string_view s);

struct IpNet {
  IpAddr base;     // masked
  int prefix = 0;  // bits, counted within the IPv4 form for IPv4 networks
  bool v4 = false;
  bool Contains(const IpAddr& ip) const;
};

// "address/prefix-length"; nullopt when invalid.
std::optional<IpNet> ParseCidr(std::string_view s);

}  // namespace hv::net
