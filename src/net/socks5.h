#pragma once

// The SOCKS5 client (RFC 1928 with the username/password method of RFC 1929). The destination
// host name is handed to the proxy to resolve.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/conn.h"

namespace hv::net {

struct Auth {
  std::string User;
  std::string Password;
};

class Socks5 : public Dialer {
 public:
  // `addr` is the proxy's host:port; `forward` reaches the proxy. A null `auth` offers only
  // the no-authentication method.
  Socks5(std::string network, std::string addr, const Auth* auth, std::shared_ptr<Dialer> forward);

  base::Result<std::unique_ptr<Conn>> DialWith(std::string_view network, std::string_view address,
                                               const Interrupt* intr) override;

  const std::string& addr() const { return addr_; }
  const std::string& user() const { return user_; }

 private:
  struct Destination {
    std::string host;
    int port = 0;
  };

  // The destination host and port; refuses a bad port and an empty host.
  static base::Result<Destination> ParseDestination(std::string_view address);

  // The exchange with the proxy, in its steps. A failing step leaves the connection open; the
  // caller closes it.
  base::Error Handshake(Conn& conn, std::string_view host, int port);
  // Offers the methods and returns the one the proxy selected.
  base::Result<uint8_t> Greet(Conn& conn);
  // The username/password sub-negotiation.
  base::Error Authenticate(Conn& conn);
  base::Error RequestConnect(Conn& conn, std::string_view host, int port);
  // Reads the reply and the bound address after it.
  base::Error ReadConnectReply(Conn& conn);

  // "proxy: failed to <step> SOCKS5 proxy at <addr>: <err>".
  base::Error Failed(std::string_view step, const base::Error& err) const;

  std::string user_;
  std::string password_;
  std::string network_;
  std::string addr_;
  std::shared_ptr<Dialer> forward_;
};

}  // namespace hv::net
