/*
 * Tests the SOCKS5 client against FakeSocks, a scripted proxy run by a loopback TestServer. Each
 * case sets the fake's replies for the greeting, authentication and connect stages, then dials
 * through Socks5 with Direct() as the forward dialer. It checks either the exact error text or the
 * bytes the fake recorded at each stage. The fake records on the server's connection handler and
 * the test reads through Get, so both go through the fake's mutex. Further tests cover requests
 * refused before anything reaches the proxy, forward dial failures and building a dialer from a
 * proxy URL with FromURL.
 */
#include "net/socks5.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "net/proxy.h"
#include "net/url.h"
#include "support/loopback_server.h"
#include "support/wait.h"

namespace hv::net {
namespace {

using test_support::DrainUntilClosed;
using test_support::ReadN;
using test_support::TestServer;
using test_support::WriteAll;

// Builds a byte string from small integers, so protocol messages can be written as lists of byte
// values.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

// A scripted SOCKS5 proxy: answers each stage with a fixed reply and records what it read.
// A reply too short for its stage is followed by closing the connection.
struct FakeSocks {
  std::string greeting_reply = Bytes({5, 0});
  std::string auth_reply = Bytes({1, 0});
  std::string connect_reply = Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0, 80});
  std::string after;  // sent to the client once connected

  // Guards the three recorded fields; Serve writes them while the test reads them through Get.
  std::mutex mu;
  std::string greeting, auth, connect;

  void Serve(int fd) {
    std::string head, rest;
    // The greeting is read as its two-byte head, version and method count, then as many method
    // bytes as the count says.
    if (!ReadN(fd, head, 2) || !ReadN(fd, rest, static_cast<uint8_t>(head[1]))) return;
    Record(greeting, head + rest);
    WriteAll(fd, greeting_reply);
    // An empty or one-byte greeting reply ends the script here, so the client reads EOF or a
    // partial reply.
    if (greeting_reply.size() < 2) return Hang(fd);
    // The fake follows its scripted choice, not the client's offer: only a selected method of 2
    // makes it read an authentication request.
    if (greeting_reply[1] == 2) {
      std::string a, user, plen, pass;
      // The request is read field by field, using its own length bytes: version and user length,
      // user, password length, password.
      if (!ReadN(fd, a, 2) || !ReadN(fd, user, static_cast<uint8_t>(a[1])) || !ReadN(fd, plen, 1) ||
          !ReadN(fd, pass, static_cast<uint8_t>(plen[0]))) {
        return;
      }
      Record(auth, a + user + plen + pass);
      WriteAll(fd, auth_reply);
      // After a short or failing authentication reply the fake stops, so the client never gets to
      // send a connect request.
      if (auth_reply.size() < 2 || auth_reply[1] != 0) return Hang(fd);
    }
    std::string req, addr, port;
    if (!ReadN(fd, req, 4)) return;
    // Address length by type: 4 for IPv4, 16 for IPv6, and for a domain the next byte, which is
    // also kept in req so the recording matches the wire.
    size_t len = req[3] == 1 ? 4 : req[3] == 4 ? 16 : 0;
    if (req[3] == 3) {
      std::string l;
      if (!ReadN(fd, l, 1)) return;
      req += l;
      len = static_cast<uint8_t>(l[0]);
    }
    if (!ReadN(fd, addr, len) || !ReadN(fd, port, 2)) return;
    Record(connect, req + addr + port);
    // The reply and any destination data go out in one write, so the client must consume exactly
    // the reply and bound address for `after` to arrive intact.
    WriteAll(fd, connect_reply + after);
    // Holds the connection until the client closes it, rather than cutting a stream the client may
    // still be reading.
    Hang(fd);
  }

  void Record(std::string& field, const std::string& v) {
    std::lock_guard<std::mutex> lock(mu);
    field = v;
  }
  std::string Get(const std::string& field) {
    std::lock_guard<std::mutex> lock(mu);
    return field;
  }
  static void Hang(int fd) {
    ::shutdown(fd, SHUT_WR);
    DrainUntilClosed(fd);
  }
};

struct ProtocolCase {
  const char* name;
  std::string greeting_reply;
  std::string auth_reply;
  std::string connect_reply;
  std::string want;  // error text after "proxy: ", with PROXY standing for the address
};

// Replaces every "PROXY" with the proxy address, which is only known once the server is listening.
std::string Expand(std::string text, const std::string& proxy) {
  for (size_t p; (p = text.find("PROXY")) != std::string::npos;) text.replace(p, 5, proxy);
  return text;
}

TEST(Socks5Test, ProtocolFailuresHaveTheirTexts) {
  const std::string ok_greet = Bytes({5, 0});
  const std::string pw_greet = Bytes({5, 2});
  const std::string ok_auth = Bytes({1, 0});
  // The first two cases show ReadFull's two end-of-stream texts: no byte at all gives "EOF", a
  // partial reply gives "unexpected EOF". The authentication cases use pw_greet so the fake
  // selects method 2, and code 9 is one past the last reply text.
  const ProtocolCase cases[] = {
      {"greeting eof", "", ok_auth, "", "failed to read greeting from SOCKS5 proxy at PROXY: EOF"},
      {"greeting short", Bytes({5}), ok_auth, "",
       "failed to read greeting from SOCKS5 proxy at PROXY: unexpected EOF"},
      {"bad version", Bytes({4, 0}), ok_auth, "", "SOCKS5 proxy at PROXY has unexpected version 4"},
      {"no acceptable method", Bytes({5, 255}), ok_auth, "",
       "SOCKS5 proxy at PROXY requires authentication"},
      {"auth rejected", pw_greet, Bytes({1, 1}), "",
       "SOCKS5 proxy at PROXY rejected username/password"},
      {"auth reply eof", pw_greet, "", "",
       "failed to read authentication reply from SOCKS5 proxy at PROXY: EOF"},
      {"connect reply eof", ok_greet, ok_auth, "",
       "failed to read connect reply from SOCKS5 proxy at PROXY: EOF"},
      {"general failure", ok_greet, ok_auth, Bytes({5, 1, 0, 1}),
       "SOCKS5 proxy at PROXY failed to connect: general failure"},
      {"refused", ok_greet, ok_auth, Bytes({5, 5, 0, 1}),
       "SOCKS5 proxy at PROXY failed to connect: connection refused"},
      {"address type", ok_greet, ok_auth, Bytes({5, 8, 0, 1}),
       "SOCKS5 proxy at PROXY failed to connect: address type not supported"},
      {"unknown code", ok_greet, ok_auth, Bytes({5, 9, 0, 1}),
       "SOCKS5 proxy at PROXY failed to connect: unknown error"},
      {"unknown bound type", ok_greet, ok_auth, Bytes({5, 0, 0, 7}),
       "got unknown address type 7 from SOCKS5 proxy at PROXY"},
      {"domain length missing", ok_greet, ok_auth, Bytes({5, 0, 0, 3}),
       "failed to read domain length from SOCKS5 proxy at PROXY: EOF"},
      {"address short", ok_greet, ok_auth, Bytes({5, 0, 0, 1, 127}),
       "failed to read address from SOCKS5 proxy at PROXY: unexpected EOF"},
      {"ipv6 address short", ok_greet, ok_auth, Bytes({5, 0, 0, 4, 0, 0, 0, 0}),
       "failed to read address from SOCKS5 proxy at PROXY: unexpected EOF"},
      {"port missing", ok_greet, ok_auth, Bytes({5, 0, 0, 1, 127, 0, 0, 1}),
       "failed to read port from SOCKS5 proxy at PROXY: EOF"},
  };
  // Each case gets a fresh fake and server, so recordings and connections never carry over between
  // cases.
  for (const ProtocolCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSocks fake;
    fake.greeting_reply = c.greeting_reply;
    fake.auth_reply = c.auth_reply;
    fake.connect_reply = c.connect_reply;
    TestServer server([&](int fd) { fake.Serve(fd); });
    // Credentials within 255 bytes make the greeting offer the password method in every case.
    Auth auth{"user", "secret"};
    Socks5 socks("tcp", server.Address(), &auth, Direct());
    auto conn = socks.Dial("tcp", "example.com:443");
    ASSERT_FALSE(conn.ok());
    EXPECT_EQ(conn.error().message(), "proxy: " + Expand(c.want, server.Address()));
    // No error text may contain the password, whichever stage fails.
    EXPECT_EQ(conn.error().message().find("secret"), std::string::npos);
  }
}

TEST(Socks5Test, ConnectsWithPasswordAndCarriesTheStream) {
  FakeSocks fake;
  // The fake selects the password method and reports the bound address as the 3-byte domain "abc",
  // which exercises the length-prefixed skip before the destination data.
  fake.greeting_reply = Bytes({5, 2});
  fake.connect_reply = Bytes({5, 0, 0, 3, 3, 'a', 'b', 'c', 0, 80});
  fake.after = "hello from destination";
  TestServer server([&](int fd) { fake.Serve(fd); });
  Auth auth{"user", "pass"};
  Socks5 socks("tcp", server.Address(), &auth, Direct());
  auto conn = socks.Dial("tcp", "example.com:8443");
  ASSERT_TRUE(conn.ok()) << conn.error().message();
  // Reading exactly the length of `after` shows that no byte of the connect reply was left in the
  // stream.
  std::string got(fake.after.size(), '\0');
  ASSERT_FALSE(conn.value()->ReadFull(got.data(), got.size()));
  EXPECT_EQ(got, fake.after);
  EXPECT_EQ(fake.Get(fake.greeting), Bytes({5, 2, 0, 2}));
  // Both lengths are 4, the sizes of "user" and "pass".
  EXPECT_EQ(fake.Get(fake.auth), Bytes({1, 4}) + "user" + Bytes({4}) + "pass");
  // 11 is the length of "example.com"; port 8443 goes out as 32, 251.
  EXPECT_EQ(fake.Get(fake.connect),
            Bytes({5, 1, 0, 3, 11}) + "example.com" + Bytes({8443 >> 8, 8443 & 0xff}));
}

TEST(Socks5Test, GreetingAndDestinationEncoding) {
  // One byte more than a length field carries, so such a user or password drops the password
  // method from the greeting.
  const std::string long_name(256, 'u');
  // The IPv6 case sends type 4 with all 16 address bytes and port 443 as 1, 187; the IPv4-mapped
  // case is sent as type 1 with four bytes, and 65535 is the highest accepted port.
  struct Case {
    const char* name;
    std::string user, password, destination;
    std::string want_greeting, want_connect;
  } cases[] = {
      {"no user offers only no-auth", "", "", "10.1.2.3:80", Bytes({5, 1, 0}),
       Bytes({5, 1, 0, 1, 10, 1, 2, 3, 0, 80})},
      {"256-byte user offers only no-auth", long_name, "p", "10.1.2.3:80", Bytes({5, 1, 0}),
       Bytes({5, 1, 0, 1, 10, 1, 2, 3, 0, 80})},
      {"256-byte password offers only no-auth", "u", long_name, "10.1.2.3:80", Bytes({5, 1, 0}),
       Bytes({5, 1, 0, 1, 10, 1, 2, 3, 0, 80})},
      {"ipv6 literal", "", "", "[2001:db8::1]:443", Bytes({5, 1, 0}),
       Bytes({5, 1, 0, 4, 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 187})},
      {"ipv4-mapped literal", "", "", "[::ffff:1.2.3.4]:65535", Bytes({5, 1, 0}),
       Bytes({5, 1, 0, 1, 1, 2, 3, 4, 255, 255})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSocks fake;
    TestServer server([&](int fd) { fake.Serve(fd); });
    Auth auth{c.user, c.password};
    Socks5 socks("tcp", server.Address(), &auth, Direct());
    auto conn = socks.Dial("tcp", c.destination);
    ASSERT_TRUE(conn.ok()) << conn.error().message();
    EXPECT_EQ(fake.Get(fake.greeting), c.want_greeting);
    EXPECT_EQ(fake.Get(fake.connect), c.want_connect);
  }
}

TEST(Socks5Test, RefusesBadRequestsBeforeConnecting) {
  FakeSocks fake;
  // The "udp" case never dials; the others fail before any byte is sent, except the over-long
  // host, which gets past the greeting.
  TestServer server([&](int fd) { fake.Serve(fd); });
  const std::string long_host(256, 'h');
  struct Case {
    std::string network, destination, want;
  } cases[] = {
      {"udp", "a:1", "proxy: no support for SOCKS5 proxy connections of type udp"},
      {"tcp", "a:x", "proxy: failed to parse port number: x"},
      {"tcp", "a:0", "proxy: port number out of range: 0"},
      {"tcp", "a:70000", "proxy: port number out of range: 70000"},
      {"tcp", "a", "address a: missing port in address"},
      {"tcp", long_host + ":80", "proxy: destination hostname too long: " + long_host},
  };
  // The missing-port text comes from the address splitter and carries no "proxy:" prefix.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    // A null Auth, so the greeting offers only no authentication, which the fake's default reply
    // accepts.
    Socks5 socks("tcp", server.Address(), nullptr, Direct());
    auto conn = socks.Dial(c.network, c.destination);
    ASSERT_FALSE(conn.ok());
    EXPECT_EQ(conn.error().message(), c.want);
  }
  // The over-long name is refused after the greeting: no connect request was read.
  EXPECT_EQ(fake.Get(fake.connect), "");
}

// A CONNECT for a name of length 0 would be malformed: an empty destination host is refused
// before a single byte reaches the proxy, and the connection to it is closed.
TEST(Socks5Test, EmptyDestinationHostIsRefusedBeforeAnythingIsSent) {
  // Both ":66" and the bracketed "[]:66" split into an empty host with a valid port.
  for (const std::string destination : {":66", "[]:66"}) {
    SCOPED_TRACE(destination);
    std::mutex mu;
    std::string received;
    bool closed = false;
    // The server collects every byte until the client closes, then records that it saw the close.
    TestServer server([&](int fd) {
      char buf[256];
      std::string got;
      for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, n);
      std::lock_guard<std::mutex> lock(mu);
      received = got;
      closed = true;
    });
    Auth auth{"user", "secret"};
    Socks5 socks("tcp", server.Address(), &auth, Direct());
    auto conn = socks.Dial("tcp", destination);
    ASSERT_FALSE(conn.ok());
    EXPECT_EQ(conn.error().message(), "proxy: empty destination host in " + destination);
    // Seeing the close shows that DialWith closed the proxy connection rather than leaving it
    // open.
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          std::lock_guard<std::mutex> lock(mu);
          return closed;
        },
        test_support::kDefaultDeadline, "the proxy saw the connection closed"));
    std::lock_guard<std::mutex> lock(mu);
    // Not a byte reached the proxy, not even the greeting.
    EXPECT_EQ(received, "");
  }
}

TEST(Socks5Test, ForwardDialFailureIsReturnedUnchanged) {
  // The server is destroyed at the end of the block, so the test expects its port to refuse the
  // dial below.
  int port;
  {
    TestServer closed([](int) {});
    port = closed.port();
  }
  std::string addr = "127.0.0.1:" + std::to_string(port);
  Socks5 socks("tcp", addr, nullptr, Direct());
  auto conn = socks.Dial("tcp", "example.com:80");
  ASSERT_FALSE(conn.ok());
  // The forward dialer's error comes back unchanged, without a "proxy:" prefix.
  EXPECT_EQ(conn.error().message(), "dial tcp " + addr + ": connect: connection refused");
}

TEST(FromUrlTest, BuildsSocks5OrFails) {
  // Expected: port 1080 when none is given, user info accepted but left out of addr, ports 0 and
  // 70000 refused, and a URL without a host or with a non-SOCKS scheme failing.
  struct Case {
    std::string url;
    std::string want_addr;  // empty when an error is expected
    std::string want_error;
  } cases[] = {
      {"socks5://proxy.example:1081", "proxy.example:1081", ""},
      {"socks://proxy.example", "proxy.example:1080", ""},
      {"socks5://[::1]", "[::1]:1080", ""},
      {"socks5://u:p@proxy.example:9", "proxy.example:9", ""},
      {"socks5://proxy.example:0", "", "proxy: invalid port in proxy.example:0"},
      {"socks5://proxy.example:70000", "", "proxy: invalid port in proxy.example:70000"},
      {"http://proxy.example:1", "", "proxy: unknown scheme: http"},
      {"socks5:///only/a/path", "", "proxy: invalid URL"},
      {"/relative", "", "proxy: invalid URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto url = ParseUrl(c.url);
    // Every URL here parses; the failures under test come from FromURL.
    ASSERT_TRUE(url.ok()) << url.error().message();
    auto d = FromURL(&url.value(), Direct());
    if (c.want_error.empty()) {
      ASSERT_TRUE(d.ok()) << d.error().message();
      // On success the dialer must be a Socks5, whose addr() is the proxy's host:port.
      auto* socks = dynamic_cast<Socks5*>(d.value().get());
      ASSERT_NE(socks, nullptr);
      EXPECT_EQ(socks->addr(), c.want_addr);
    } else {
      ASSERT_FALSE(d.ok());
      EXPECT_EQ(d.error().message(), c.want_error);
    }
  }
  // A null URL and a host that does not split as host:port are refused too.
  EXPECT_EQ(FromURL(nullptr, Direct()).error().message(), "proxy: invalid URL");
  Url odd;
  odd.scheme = "socks5";
  odd.host = "a:b:c";
  EXPECT_EQ(FromURL(&odd, Direct()).error().message(), "proxy: invalid Host a:b:c");
}

}  // namespace
}  // namespace hv::net
