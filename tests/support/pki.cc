/*
 * Makes certificates by running openssl through the shell inside the TempDir, so file names in the
 * commands are relative to that directory. Run captures both output streams in openssl.log and
 * adds that text to any failure message. MakeServerCert needs the CA files from an earlier MakeCa
 * with the same name. TrustCa changes the environment of the whole process.
 */
#include "support/pki.h"

#include <stdlib.h>

#include <cstdlib>

namespace hv::test_support {

TestPki::TestPki(std::string_view prefix) : dir_(prefix) {}

::testing::AssertionResult TestPki::Run(const std::string& what, const std::string& command) const {
  std::string log = Path("openssl.log");
  // The command runs in a subshell after the cd, for example: cd '/tmp/hv-pki-abc123' && (openssl
  // req ...) >'/tmp/hv-pki-abc123/openssl.log' 2>&1.
  std::string line = "cd '" + dir_.path() + "' && (" + command + ") >'" + log + "' 2>&1";
  if (std::system(line.c_str()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "openssl could not make " << what << ": " << command << "\n"
         << ReadFile(log);
}

::testing::AssertionResult TestPki::MakeCa(const std::string& name) {
  return Run("the CA " + name,
             "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
             " -subj /CN=hv-" +
                 name + " -keyout " + name + ".key -out " + name +
                 ".pem -addext basicConstraints=critical,CA:TRUE"
                 " -addext keyUsage=keyCertSign,cRLSign");
}

::testing::AssertionResult TestPki::MakeServerCert(const std::string& name, const std::string& ca,
                                                   const std::string& san) {
  // The .ext file is handed to openssl x509 with -extfile, which puts the subjectAltName list,
  // CA:FALSE and serverAuth into the signed certificate.
  if (!WriteFile(Path(name + ".ext"), "subjectAltName=" + san +
                                          "\nbasicConstraints=CA:FALSE\n"
                                          "extendedKeyUsage=serverAuth\n")) {
    return ::testing::AssertionFailure() << "cannot write " << Path(name + ".ext");
  }
  return Run(
      "the certificate " + name,
      "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=" + name +
          " -keyout " + name + ".key -out " + name + ".csr && openssl x509 -req -days 1 -in " +
          name + ".csr -CA " + ca + ".pem -CAkey " + ca + ".key -CAcreateserial -out " + name +
          ".pem -extfile " + name + ".ext");
}

::testing::AssertionResult TestPki::MakeLoopbackServer() {
  ::testing::AssertionResult ca = MakeCa("ca");
  // Stops before making the server certificate when the CA failed, and returns the CA's failure
  // text.
  if (!ca) return ca;
  return MakeServerCert("server", "ca", "IP:127.0.0.1,DNS:localhost");
}

void TestPki::TrustCa(const std::string& ca) const {
  ::setenv("SSL_CERT_FILE", Path(ca + ".pem").c_str(), 1);
}

}  // namespace hv::test_support
