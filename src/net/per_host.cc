/*
 * Routes each dial to one of two dialers by destination host. The Add methods fill four exception
 * lists. DialerForRequest checks an IP literal against networks, then single addresses, and a name
 * against zones, then exact hosts. It returns `bypass_` on the first hit and `def_` otherwise, and
 * DialWith forwards the unchanged address to that dialer.
 */
#include "net/per_host.h"

#include "net/url.h"

namespace hv::net {
namespace {

std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view DropTrailingDot(std::string_view s) {
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

}  // namespace

base::Result<std::unique_ptr<Conn>> PerHost::DialWith(std::string_view network,
                                                      std::string_view address,
                                                      const Interrupt* intr) {
  auto hp = SplitHostPort(address);
  // An address without a port fails here with the splitting error before any dialer is asked.
  if (!hp.ok()) return hp.error();
  return DialerForRequest(hp->host)->DialWith(network, address, intr);
}

Dialer* PerHost::DialerForRequest(std::string_view host) const {
  if (auto ip = ParseIp(host)) {
    for (const IpNet& net : bypass_networks_) {
      if (net.Contains(*ip)) return bypass_.get();
    }
    for (const IpAddr& b : bypass_ips_) {
      if (b == *ip) return bypass_.get();
    }
    return def_.get();
  }
  for (const std::string& zone : bypass_zones_) {
    // Zones start with ".", so "x.a.b" matches ".a.b" by suffix while "xa.b" does not; the
    // substr(1) test also admits "a.b" itself. Matching is case-sensitive.
    if (host.ends_with(zone) || host == std::string_view(zone).substr(1)) return bypass_.get();
  }
  for (const std::string& h : bypass_hosts_) {
    if (host == h) return bypass_.get();
  }
  return def_.get();
}

void PerHost::AddFromString(std::string_view text) {
  while (true) {
    size_t comma = text.find(',');
    std::string_view entry = TrimSpace(text.substr(0, comma));
    if (!entry.empty()) {
      if (entry.find('/') != std::string_view::npos) {
        if (auto net = ParseCidr(entry)) AddNetwork(*net);
      } else if (auto ip = ParseIp(entry)) {
        AddIP(*ip);
      } else if (entry.starts_with("*.")) {
        AddZone(entry.substr(1));
      } else {
        AddHost(entry);
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
}

void PerHost::AddZone(std::string_view zone) {
  zone = DropTrailingDot(zone);
  // "example.org." becomes "example.org", at is 1 and z ends as ".example.org"; a zone already
  // starting with "." is copied at 0 and resize cuts the spare byte.
  std::string z(zone.size() + 1, '.');
  size_t at = zone.starts_with('.') ? 0 : 1;
  zone.copy(z.data() + at, zone.size());
  z.resize(zone.size() + at);
  bypass_zones_.push_back(std::move(z));
}

void PerHost::AddHost(std::string_view host) { bypass_hosts_.emplace_back(DropTrailingDot(host)); }

}  // namespace hv::net
