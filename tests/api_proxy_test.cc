// Sends HTTPS API calls to the real hv-api-sink through real proxies started on loopback: a
// SOCKS5 server with user/password (microsocks) and an HTTP forward proxy that tunnels with
// CONNECT (tinyproxy). The sink's certificate comes from a throwaway CA trusted through
// SSL_CERT_FILE.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "api/client.h"
#include "net/http.h"
#include "support/peers.h"
#include "support/pki.h"
#include "support/temp_dir.h"

namespace hv::api::proxy_test {
namespace {

using records::HostMetrics;

namespace json = boost::json;
using test_support::ApiSink;
using test_support::HaveProgram;
using test_support::LoopbackPeer;
using test_support::TestPki;

constexpr char kToken[] = "tok-0123456789-secret";
constexpr char kProxyUser[] = "hvuser";
constexpr char kProxyPassword[] = "hvproxysecret";

// A CA and a server certificate for 127.0.0.1, made at first use (once per test process);
// SSL_CERT_FILE points at the CA before any connection is made.
TestPki& Pki() {
  static const std::unique_ptr<TestPki> pki = [] {
    auto p = std::make_unique<TestPki>("hv-api-proxy-test");
    EXPECT_TRUE(p->MakeLoopbackServer());
    p->TrustCa("ca");
    return p;
  }();
  return *pki;
}
std::string WorkDir() { return Pki().dir().path(); }

// One running hv-api-sink over HTTPS recording into its own file; stopped when destroyed.
std::unique_ptr<ApiSink> StartSink() {
  auto sink = std::make_unique<ApiSink>(test_support::ApiSinkOptions{
      .dir = WorkDir(),
      .token = kToken,
      .cert_file = Pki().Path("server.pem"),
      .key_file = Pki().Path("server.key"),
  });
  EXPECT_TRUE(sink->Ready()) << "the sink did not start";
  return sink;
}

std::string Str(const json::value& v) { return std::string(v.as_string()); }

// A proxy started on a free loopback port for one test.
struct Proxy {
  std::unique_ptr<LoopbackPeer> peer;
  int port = 0;
  std::string uri;             // the proxy-uri that reaches the sink through it
  std::string rejected_uri;    // a proxy-uri the proxy turns away ("" = none)
  std::string rejected_error;  // the tail of the error for rejected_uri
  std::string log;             // the proxy's own log
  std::string carried;         // what the log shows once the proxy took a client to the sink
};

enum class ProxyKind { kSocks5WithAuth, kHttpConnect };

struct ProxyCase {
  const char* name;
  ProxyKind kind;
  const char* binary;
};

void PrintTo(const ProxyCase& pc, std::ostream* os) { *os << pc.name; }

Proxy StartProxy(const ProxyCase& pc, int sink_port) {
  Proxy p;
  switch (pc.kind) {
    case ProxyKind::kSocks5WithAuth:
      // Logs each connection it makes for a client on stderr.
      p.log = WorkDir() + "/microsocks-" + std::to_string(sink_port) + ".log";
      p.peer = std::make_unique<test_support::Microsocks>(test_support::MicrosocksOptions{
          .user = kProxyUser, .password = kProxyPassword, .log_file = p.log});
      p.carried = "connected to 127.0.0.1:" + std::to_string(sink_port);
      break;
    case ProxyKind::kHttpConnect:
      // Tunnels only to the sink's port; logs each request line.
      p.log = WorkDir() + "/tinyproxy-" + std::to_string(sink_port) + ".log";
      p.peer = std::make_unique<test_support::Tinyproxy>(test_support::TinyproxyOptions{
          .dir = WorkDir(), .connect_port = sink_port, .log_file = p.log});
      p.carried = "CONNECT 127.0.0.1:" + std::to_string(sink_port);
      break;
  }
  p.port = p.peer->port();
  std::string addr = p.peer->Address();
  if (pc.kind == ProxyKind::kSocks5WithAuth) {
    p.uri = std::string("socks5://") + kProxyUser + ":" + kProxyPassword + "@" + addr;
    p.rejected_uri = std::string("socks5://") + kProxyUser + ":wrong-password@" + addr;
    p.rejected_error = "proxy: SOCKS5 proxy at " + addr + " rejected username/password";
  } else {
    p.uri = "http://" + addr;
  }
  return p;
}

class ApiProxyTest : public ::testing::TestWithParam<ProxyCase> {
 protected:
  void TearDown() override { EXPECT_FALSE(net::NetSetup("", false)); }
};

// An upload and an authenticated ping cross the proxy to the sink over TLS; the proxy saw
// only an opaque tunnel and the sink only the client's own headers.
TEST_P(ApiProxyTest, HttpsCallsReachTheSinkThroughTheProxy) {
  const ProxyCase& pc = GetParam();
  if (!HaveProgram(pc.binary)) GTEST_SKIP() << pc.binary << " is not installed";
  auto sink_ptr = StartSink();
  ApiSink& sink = *sink_ptr;
  ASSERT_GT(sink.port(), 0);
  Proxy proxy = StartProxy(pc, sink.port());
  ASSERT_TRUE(proxy.peer->Ready()) << pc.binary << " did not start";

  ASSERT_FALSE(net::NetSetup(proxy.uri, false));
  Client c(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});
  const std::vector<HostMetrics> batch = {{12, {{"a.b", 1200, {{0, 1.5}, {59, 2}}}}}};
  ApiResult up = c.Metrics().AddSeriesCompressed(batch);
  ASSERT_FALSE(up.error) << up.error.message();
  ApiResult ping = c.Ping().AuthPing();
  ASSERT_FALSE(ping.error) << ping.error.message();

  std::vector<json::object> recs = sink.Records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(Str(recs[0].at("method")), "POST");
  EXPECT_EQ(Str(recs[0].at("path")), "/api/v2/metrics/series");
  EXPECT_EQ(Str(recs[0].at("body")),
            R"([{"host":12,"metrics":[{"name":"a.b","startts":1200,"points":[{"X":0,"Y":1.5},)"
            R"({"X":59,"Y":2}]}]}])");
  EXPECT_EQ(Str(recs[1].at("method")), "HEAD");
  EXPECT_EQ(Str(recs[1].at("path")), "/api/v2/ping");
  for (const json::object& rec : recs) {
    EXPECT_EQ(Str(rec.at("auth")), "ok");
    for (const json::value& h : rec.at("headers").as_array()) {
      std::string name = Str(h.as_array()[0]);
      EXPECT_NE(name.rfind("Proxy-", 0), 0u) << "proxy header leaked to the sink: " << name;
    }
  }
  std::string record = sink.RecordText();
  EXPECT_EQ(record.find(kProxyPassword), std::string::npos);
  EXPECT_EQ(record.find(kToken), std::string::npos);

  // The proxy carried the calls to the sink and never saw the API paths or the token in the
  // clear (the TLS session runs end to end inside the tunnel).
  std::string log = test_support::ReadFile(proxy.log);
  EXPECT_NE(log.find(proxy.carried), std::string::npos) << log;
  EXPECT_EQ(log.find("/v2/"), std::string::npos) << log;
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
  if (!proxy.rejected_uri.empty()) {
    // With the proxy turning the client away, nothing reaches the sink.
    ASSERT_FALSE(net::NetSetup(proxy.rejected_uri, false));
    Client refused(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});
    ApiResult r = refused.Metrics().AddSeriesCompressed(batch);
    ASSERT_TRUE(r.error);
    EXPECT_FALSE(r.response.has_value());
    EXPECT_EQ(r.error.message(),
              "Post \"" + sink.BaseUri() + "/v2/metrics/series\": " + proxy.rejected_error);
    EXPECT_EQ(r.error.message().find("wrong-password"), std::string::npos);
    EXPECT_EQ(sink.Records().size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Proxies, ApiProxyTest,
                         ::testing::Values(ProxyCase{"Socks5WithAuth", ProxyKind::kSocks5WithAuth,
                                                     "/usr/bin/microsocks"},
                                           ProxyCase{"HttpConnect", ProxyKind::kHttpConnect,
                                                     "/usr/bin/tinyproxy"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace hv::api::proxy_test
