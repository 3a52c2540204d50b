#include "net/tls.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::net {
namespace {

// A client handshake starts only once the name the certificate must carry is set: an empty
// name, or one the TLS library refuses to take (longer than a host name may be), ends the
// request before a byte is sent (no connection is needed to show it).
TEST(TlsClientTest, RefusesToConnectWithoutANameToVerify) {
  auto ctx = TlsContext::System();
  ASSERT_TRUE(ctx.ok()) << ctx.error().message();
  struct Case {
    std::string host, want;
  } cases[] = {
      {"", "tls: no server name to verify"},
      {std::string(300, 'a') + ".example", "tls: cannot verify the server name \"aaaa"},
  };
  for (const Case& c : cases) {
    auto conn = (*ctx)->Client(nullptr, c.host);
    ASSERT_FALSE(conn.ok()) << c.host.size();
    EXPECT_EQ(conn.error().message().rfind(c.want, 0), 0u) << conn.error().message();
  }
}

}  // namespace
}  // namespace hv::net
