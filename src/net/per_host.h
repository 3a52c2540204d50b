#pragma once

// A dialer that sends excepted destinations (networks, addresses, domain zones, host names)
// to `bypass` and every other destination to `def`.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/conn.h"
#include "net/ip.h"

namespace hv::net {

class PerHost : public Dialer {
 public:
  PerHost(std::shared_ptr<Dialer> def, std::shared_ptr<Dialer> bypass)
      : def_(std::move(def)), bypass_(std::move(bypass)) {}

  base::Result<std::unique_ptr<Conn>> DialWith(std::string_view network, std::string_view address,
                                               const Interrupt* intr) override;

  // The dialer for a destination host (no port).
  Dialer* DialerForRequest(std::string_view host) const;

  // Comma-separated entries: "a.b.c.d/n" networks, addresses, "*.zone" zones, host names.
  // Invalid networks are skipped.
  void AddFromString(std::string_view text);
  void AddIP(const IpAddr& ip) { bypass_ips_.push_back(ip); }
  void AddNetwork(const IpNet& net) { bypass_networks_.push_back(net); }
  // Drops one trailing "." and makes the zone begin with ".".
  void AddZone(std::string_view zone);
  // Drops one trailing ".".
  void AddHost(std::string_view host);

  const std::vector<std::string>& zones() const { return bypass_zones_; }
  const std::vector<std::string>& hosts() const { return bypass_hosts_; }

 private:
  std::shared_ptr<Dialer> def_;
  std::shared_ptr<Dialer> bypass_;
  std::vector<IpNet> bypass_networks_;
  std::vector<IpAddr> bypass_ips_;
  std::vector<std::string> bypass_zones_;
  std::vector<std::string> bypass_hosts_;
};

}  // namespace hv::net
