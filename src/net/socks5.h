#pragma once

// The SOCKS5 client (RFC 1928 with the username/password method of RFC 1929). The destination
// host name is handed to the proxy to resolve.

#include <memory>
#include <string>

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
  base::Error Handshake(Conn& conn, std::string_view host, int port);

  std::string user_;
  std::string password_;
  std::string network_;
  std::string addr_;
  std::shared_ptr<Dialer> forward_;
};

}  // namespace hv::net
