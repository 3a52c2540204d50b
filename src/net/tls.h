#pragma once

// TLS client connections over any Conn (direct, SOCKS, proxy tunnel), with SNI and
// verification of the chain and the host name against a root set.

#include <memory>
#include <string_view>

#include "base/error.h"
#include "net/conn.h"

namespace hv::net {

class TlsContext {
 public:
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  // The platform's roots (honours SSL_CERT_FILE and SSL_CERT_DIR).
  static base::Result<std::shared_ptr<TlsContext>> System();
  // Only the certificates of `pem`; "invalid PEM" when it holds none.
  static base::Result<std::shared_ptr<TlsContext>> FromPem(std::string_view pem);

  // Runs the client handshake for `host` over `conn` (bounded by the conn's interrupt).
  // Errors read "tls: ..."; a certificate that does not verify gives
  // "tls: failed to verify certificate: x509: <reason>".
  base::Result<std::unique_ptr<Conn>> Client(std::unique_ptr<Conn> conn,
                                             std::string_view host) const;

 private:
  explicit TlsContext(void* ctx) : ctx_(ctx) {}
  void* ctx_;  // SSL_CTX
};

}  // namespace hv::net
