// The transport against real peers started here on loopback: a TLS origin with a throwaway
// CA made by openssl, a SOCKS5 server with user/password (microsocks) and an HTTP forward
// proxy with CONNECT (tinyproxy).

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>

#include <memory>
#include <string>

#include "net/http.h"
#include "net/socks5.h"
#include "net/transport.h"
#include "support/loopback_server.h"
#include "support/peers.h"
#include "support/pki.h"

namespace hv::net {
namespace {

using test_support::HaveProgram;
using test_support::TestServer;

// A throwaway CA and certificates for one test run.
class Pki : public test_support::TestPki {
 public:
  Pki() : TestPki("hv-net-peers") {
    ok_ = MakeCa("ca") && MakeCa("other-ca") &&
          MakeServerCert("good", "ca", "DNS:localhost,IP:127.0.0.1") &&
          MakeServerCert("wrong-name", "ca", "DNS:other.example") &&
          MakeServerCert("untrusted", "other-ca", "DNS:localhost,IP:127.0.0.1");
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// An HTTPS origin answering "200 OK" with body "secure" to every request.
class TlsOrigin {
 public:
  // The certificate chain and key are loaded before the TestServer exists, so no connection can
  // reach Serve with a context that has no certificate yet.
  TlsOrigin(const Pki& pki, const std::string& cert) : ctx_(SSL_CTX_new(TLS_server_method())) {
    SSL_CTX_use_certificate_chain_file(ctx_, pki.Path(cert + ".pem").c_str());
    SSL_CTX_use_PrivateKey_file(ctx_, pki.Path(cert + ".key").c_str(), SSL_FILETYPE_PEM);
    server_ = std::make_unique<TestServer>([this](int fd) { Serve(fd); });
  }
  // The server is destroyed first, so the context Serve reads outlives it and is freed last.
  ~TlsOrigin() {
    server_.reset();
    SSL_CTX_free(ctx_);
  }
  int port() const { return server_->port(); }

 private:
  // Handles one connection: after the handshake it gathers bytes until a blank line ends a request
  // head, then answers and clears the buffer, so each request on a kept-alive connection gets its
  // own answer. A failed handshake, as when the client rejects the certificate, goes straight to
  // cleanup.
  void Serve(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      std::string head;
      char buf[1024];
      for (;;) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
        if (head.find("\r\n\r\n") == std::string::npos) continue;
        head.clear();
        // Content-Length 6 is the length of "secure".
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure";
        SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
      }
    }
    SSL_free(ssl);
    // Drops OpenSSL errors queued on this thread by a failed handshake or read, so they cannot
    // show up in a later OpenSSL call on the same thread.
    ERR_clear_error();
  }

  SSL_CTX* ctx_;
  std::unique_ptr<TestServer> server_;
};

class NetPeersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The test's own TLS server writes with OpenSSL on a plain descriptor; a client that
    // rejects the certificate closes first, and that write must not end the test binary.
    ::signal(SIGPIPE, SIG_IGN);
    // Without openssl, pki_ stays null and SetUp skips every test in the suite.
    if (!HaveProgram("/usr/bin/openssl")) return;
    pki_ = new Pki();
    // Only "ca" is trusted, so a certificate issued by "other-ca" fails with an unknown issuer.
    pki_->TrustCa("ca");
  }
  static void TearDownTestSuite() {
    delete pki_;
    pki_ = nullptr;
  }
  void SetUp() override {
    if (pki_ == nullptr) GTEST_SKIP() << "/usr/bin/openssl is not installed";
    ASSERT_TRUE(pki_->ok()) << "openssl could not make the test certificates";
  }

  // Sends a GET with no headers and an empty body, with a 20-second deadline.
  static base::Result<HttpResponse> Get(Transport& t, const std::string& url) {
    return t.RoundTrip({"GET", url, {}, ""}, std::chrono::seconds(20), nullptr);
  }

  static Pki* pki_;
};

Pki* NetPeersTest::pki_ = nullptr;

TEST_F(NetPeersTest, VerifiesTheServerAgainstTheRoots) {
  struct Case {
    const char* name;
    std::string cert, host;
    bool builtin_roots;
    std::string want_error;  // empty = success
  } cases[] = {
      {"trusted by name", "good", "localhost", false, ""},
      {"trusted by address", "good", "127.0.0.1", false, ""},
      {"names another host", "wrong-name", "localhost", false,
       "tls: failed to verify certificate: x509: hostname mismatch"},
      {"chains to an unknown root", "untrusted", "localhost", false,
       "tls: failed to verify certificate: x509: unable to get local issuer certificate"},
      {"built-in roots replace the system's", "good", "localhost", true,
       "tls: failed to verify certificate: x509: unable to get local issuer certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsOrigin origin(*pki_, c.cert);
    Transport t(TransportOptions{});
    if (c.builtin_roots) {
      // A false result means the roots were accepted. They replace the trusted set, so the test CA
      // is no longer trusted and even the "good" certificate fails.
      ASSERT_FALSE(t.UseRoots(BuiltinRootsPem()));
    }
    std::string url = "https://" + c.host + ":" + std::to_string(origin.port()) + "/";
    auto resp = Get(t, url);
    if (c.want_error.empty()) {
      ASSERT_TRUE(resp.ok()) << resp.error().message();
      EXPECT_EQ(resp->body, "secure");
    } else {
      ASSERT_FALSE(resp.ok());
      EXPECT_EQ(resp.error().message(), "Get \"" + url + "\": " + c.want_error);
    }
  }
}

TEST_F(NetPeersTest, SocksWithUserAndPassword) {
  const std::string bin = test_support::Microsocks::kProgram;
  if (!HaveProgram(bin)) GTEST_SKIP() << bin << " is not installed";
  test_support::Microsocks socks({.user = "hvuser", .password = "hvsecret"});
  ASSERT_TRUE(socks.Ready());
  std::string proxy = socks.Address();
  TlsOrigin origin(*pki_, "good");
  std::string url = "https://localhost:" + std::to_string(origin.port()) + "/s";
  struct Case {
    const char* name;
    std::string proxy_uri, want_error;
  } cases[] = {
      {"right password", "socks5://hvuser:hvsecret@" + proxy, ""},
      {"wrong password", "socks5://hvuser:wrong-secret@" + proxy,
       "proxy: SOCKS5 proxy at " + proxy + " rejected username/password"},
      {"no credentials", "socks5://" + proxy,
       "proxy: SOCKS5 proxy at " + proxy + " requires authentication"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // NetSetup sets the proxy used by the free RoundTrip below; a false result is success. Each
    // case sets it anew, so one case's proxy never carries into the next.
    ASSERT_FALSE(NetSetup(c.proxy_uri, false));
    auto resp = RoundTrip({"GET", url, {}, ""}, std::chrono::seconds(20));
    if (c.want_error.empty()) {
      ASSERT_TRUE(resp.ok()) << resp.error().message();
      EXPECT_EQ(resp->body, "secure");
    } else {
      ASSERT_FALSE(resp.ok());
      EXPECT_EQ(resp.error().message(), "Get \"" + url + "\": " + c.want_error);
      // The password must not leak into the error text, even when the proxy rejects it.
      EXPECT_EQ(resp.error().message().find("secret"), std::string::npos);
    }
  }
  // Clears the proxy again so tests that follow connect directly.
  ASSERT_FALSE(NetSetup("", false));
}

TEST_F(NetPeersTest, HttpProxyTunnelsHttpsAndForwardsHttp) {
  const std::string bin = test_support::Tinyproxy::kProgram;
  if (!HaveProgram(bin)) GTEST_SKIP() << bin << " is not installed";
  TlsOrigin origin(*pki_, "good");
  // A plain origin that echoes the request head it received as its body.
  TestServer plain([](int fd) {
    std::string head, body;
    while (test_support::ReadRequest(fd, head, body)) {
      test_support::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                     std::to_string(head.size()) + "\r\n\r\n" + head);
    }
  });
  // Tinyproxy is allowed to CONNECT only to the TLS origin's port; the refused case below depends
  // on this.
  test_support::Tinyproxy proxy({.dir = pki_->dir().path(), .connect_port = origin.port()});
  ASSERT_TRUE(proxy.Ready());
  // Both requests below go through the proxy: the HTTPS one as a CONNECT tunnel, the plain HTTP
  // one forwarded as is.
  ASSERT_FALSE(NetSetup("http://" + proxy.Address(), false));

  auto tunnelled =
      RoundTrip({"GET", "https://localhost:" + std::to_string(origin.port()) + "/t", {}, ""},
                std::chrono::seconds(20));
  ASSERT_TRUE(tunnelled.ok()) << tunnelled.error().message();
  EXPECT_EQ(tunnelled->body, "secure");

  auto forwarded =
      RoundTrip({"GET", "http://" + plain.Address() + "/f", {}, ""}, std::chrono::seconds(20));
  ASSERT_TRUE(forwarded.ok()) << forwarded.error().message();
  // The plain origin echoes the head it received, and tinyproxy adds a Via header carrying
  // "(tinyproxy/", so finding it proves the request passed through the proxy and not directly.
  EXPECT_NE(forwarded->body.find("(tinyproxy/"), std::string::npos) << forwarded->body;

  // The proxy only tunnels to the origin's port: a tunnel elsewhere is refused by it.
  std::string elsewhere = "https://localhost:" + std::to_string(plain.port()) + "/";
  auto refused = RoundTrip({"GET", elsewhere, {}, ""}, std::chrono::seconds(20));
  ASSERT_FALSE(refused.ok());
  // rfind with position 0 checks only that the message starts with this text, so whatever follows
  // the 403 status may vary.
  EXPECT_EQ(refused.error().message().rfind(
                "Get \"" + elsewhere + "\": proxyconnect tcp: proxy refused CONNECT: 403", 0),
            0u)
      << refused.error().message();
  // Clears the proxy so it does not outlast this test.
  ASSERT_FALSE(NetSetup("", false));
}

TEST_F(NetPeersTest, SilentTlsPeerHitsTheHandshakeTimeout) {
  // This peer reads and never answers, so the TLS handshake cannot finish.
  TestServer silent([](int fd) { test_support::DrainUntilClosed(fd); });
  TransportOptions opts;
  // 100 ms is far below the 20-second request deadline, so the handshake timeout ends the request
  // first and produces its own message.
  opts.tls_handshake_timeout = std::chrono::milliseconds(100);
  Transport t(opts);
  std::string url = "https://localhost:" + std::to_string(silent.port()) + "/";
  auto resp = Get(t, url);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().message(), "Get \"" + url + "\": net/http: TLS handshake timeout");
}

}  // namespace
}  // namespace hv::net
