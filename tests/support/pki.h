#pragma once

// Throwaway certificates made with the openssl command line in a private temporary directory:
// CAs and server certificates signed by them (EC P-256, valid one day).
//
//   TestPki pki;
//   ASSERT_TRUE(pki.MakeCa("ca"));
//   ASSERT_TRUE(pki.MakeServerCert("server", "ca", "IP:127.0.0.1,DNS:localhost"));
//   pki.TrustCa("ca");                      // SSL_CERT_FILE, before any connection is made
//   std::string cert = pki.Path("server.pem"), key = pki.Path("server.key");
//
// Or, for the usual case of one CA and one loopback server certificate:
//   ASSERT_TRUE(pki.MakeLoopbackServer());  // ca.pem, server.pem, server.key

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace hv::test_support {

class TestPki {
 public:
  explicit TestPki(std::string_view prefix = "hv-pki");

  // <name>.pem and <name>.key: a self-signed CA certificate with subject CN=hv-<name>.
  [[nodiscard]] ::testing::AssertionResult MakeCa(const std::string& name);
  // <name>.pem and <name>.key: a server certificate (CN=<name>) for the subjectAltName list
  // `san` ("DNS:localhost,IP:127.0.0.1"), signed by the CA `ca`.
  [[nodiscard]] ::testing::AssertionResult MakeServerCert(const std::string& name,
                                                          const std::string& ca,
                                                          const std::string& san);
  // MakeCa("ca") and MakeServerCert("server", "ca", "IP:127.0.0.1,DNS:localhost").
  [[nodiscard]] ::testing::AssertionResult MakeLoopbackServer();

  // Points SSL_CERT_FILE at <ca>.pem, so OpenSSL's default roots are that CA alone.
  void TrustCa(const std::string& ca) const;

  const TempDir& dir() const { return dir_; }
  std::string Path(std::string_view file) const { return dir_.Path(file); }

 private:
  ::testing::AssertionResult Run(const std::string& what, const std::string& command) const;

  TempDir dir_;
};

}  // namespace hv::test_support
