/*
 * Tests PerHost routing, the environment-driven SOCKS dialer choice and the HTTP proxy rule.
 * NamedDialer fails every dial with its own name as the error and records the address, so a test
 * sees which dialer PerHost chose without any network. FakeEnv supplies a fixed set of variables,
 * keeping the process environment out. Dialers are identified by pointer for PerHost and Direct(),
 * and by dynamic_cast to Socks5.
 */
#include "net/proxy.h"

#include <gtest/gtest.h>

#include <map>

#include "net/per_host.h"
#include "net/socks5.h"

namespace hv::net::proxy_test {
namespace {

// A dialer that only has an identity.
class NamedDialer : public Dialer {
 public:
  explicit NamedDialer(std::string name) : name_(std::move(name)) {}
  base::Result<std::unique_ptr<Conn>> DialWith(std::string_view, std::string_view address,
                                               const Interrupt*) override {
    // Kept so a test can check that PerHost forwards the full address, port included.
    last_address = std::string(address);
    return base::Error(name_);
  }
  std::string last_address;

 private:
  std::string name_;
};

// An environment holding exactly `vars`.
class FakeEnv : public base::FakeEnv {
 public:
  explicit FakeEnv(const std::map<std::string, std::string>& vars) {
    for (const auto& [name, value] : vars) Set(name, value);
  }
};

TEST(PerHostTest, BypassRulesFromString) {
  auto def = std::make_shared<NamedDialer>("def");
  auto bypass = std::make_shared<NamedDialer>("bypass");
  PerHost ph(def, bypass);
  // Holds a network, an address, an empty entry that is skipped, a zone, a host with trailing dot,
  // a network with an invalid prefix that is dropped, and an IPv6 network.
  ph.AddFromString(" 10.0.0.0/8 , 192.168.1.1 ,, *.a.b , c.d. , 10.0.0.0/99 , 2001:db8::/32 ");
  EXPECT_EQ(ph.zones(), std::vector<std::string>{".a.b"});
  EXPECT_EQ(ph.hosts(), std::vector<std::string>{"c.d"});
  struct Case {
    const char* host;
    bool direct;
  } cases[] = {
      {"10.1.2.3", true},     {"192.168.1.1", true},  {"::ffff:192.168.1.1", true},
      {"2001:db8::7", true},  {"a.b", true},          {"x.a.b", true},
      {"y.x.a.b", true},      {"c.d", true},          {"xa.b", false},
      {"c.d.e", false},       {"C.D", false},         {"11.0.0.1", false},
      {"192.168.1.2", false}, {"example.com", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ph.DialerForRequest(c.host), c.direct ? bypass.get() : def.get()) << c.host;
  }
}

TEST(PerHostTest, AddersNormaliseAndDialUsesTheChosenDialer) {
  auto def = std::make_shared<NamedDialer>("def");
  auto bypass = std::make_shared<NamedDialer>("bypass");
  PerHost ph(def, bypass);
  ph.AddZone("example.org.");
  ph.AddHost("single.host.");
  EXPECT_EQ(ph.zones(), std::vector<std::string>{".example.org"});
  EXPECT_EQ(ph.hosts(), std::vector<std::string>{"single.host"});

  EXPECT_EQ(ph.Dial("tcp", "www.example.org:443").error().message(), "bypass");
  EXPECT_EQ(bypass->last_address, "www.example.org:443");
  EXPECT_EQ(ph.Dial("tcp", "other.org:443").error().message(), "def");
  // The SplitHostPort error comes back unchanged and neither dialer is called.
  EXPECT_EQ(ph.Dial("tcp", "noport").error().message(), "address noport: missing port in address");
}

TEST(FromEnvironmentTest, PicksTheFirstUsableVariable) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string want_addr;  // empty = Direct
  } cases[] = {
      {"nothing set", {}, ""},
      {"bare host:port is a socks URL", {{"SOCKS_SERVER", "proxy.local:1085"}}, "proxy.local:1085"},
      {"http in ALL_PROXY is skipped",
       {{"ALL_PROXY", "http://web.proxy:3128"}, {"all_proxy", "socks5://lower:1"}},
       "lower:1"},
      {"unparsable value is skipped",
       {{"SOCKS_SERVER", "socks://h:bad"}, {"ALL_PROXY", "socks5://next:2"}},
       "next:2"},
      {"bad port is skipped", {{"SOCKS_SERVER", "h:0"}}, ""},
      {"no port uses 1080", {{"ALL_PROXY", "socks5://noport"}}, "noport:1080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env(c.env);
    std::shared_ptr<Dialer> d = FromEnvironment(env);
    if (c.want_addr.empty()) {
      // FromEnvironment returns the Direct() object itself, so the pointers compare equal.
      EXPECT_EQ(d, Direct());
      continue;
    }
    auto* socks = dynamic_cast<Socks5*>(d.get());
    ASSERT_NE(socks, nullptr);
    EXPECT_EQ(socks->addr(), c.want_addr);
  }
}

TEST(FromEnvironmentTest, NoProxyWrapsInPerHost) {
  for (const char* var : {"NO_PROXY", "no_proxy"}) {
    SCOPED_TRACE(var);
    FakeEnv env({{"SOCKS_SERVER", "socks5://u:p@proxy:1080"}, {var, "*.internal, 10.0.0.0/8"}});
    auto d = FromEnvironmentVar("SOCKS_SERVER", env);
    auto* ph = dynamic_cast<PerHost*>(d.get());
    ASSERT_NE(ph, nullptr);
    EXPECT_EQ(ph->DialerForRequest("db.internal"), Direct().get());
    EXPECT_EQ(ph->DialerForRequest("10.3.3.3"), Direct().get());
    auto* socks = dynamic_cast<Socks5*>(ph->DialerForRequest("api.example.com"));
    ASSERT_NE(socks, nullptr);
    EXPECT_EQ(socks->user(), "u");
  }
}

TEST(HttpProxyFromEnvironmentTest, EnvironmentRule) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string url;
    std::string want;  // proxy host, empty = direct
  } cases[] = {
      {"https uses HTTPS_PROXY",
       {{"HTTPS_PROXY", "http://sp:3128"}, {"HTTP_PROXY", "http://p:1"}},
       "https://api.example.com/x",
       "sp:3128"},
      {"lower-case https_proxy", {{"https_proxy", "http://lp:3"}}, "https://h/", "lp:3"},
      {"https falls back to HTTP_PROXY", {{"HTTP_PROXY", "p:8080"}}, "https://h/", "p:8080"},
      {"http ignores HTTPS_PROXY", {{"HTTPS_PROXY", "http://sp:3128"}}, "http://h/", ""},
      {"http uses http_proxy", {{"http_proxy", "http://hp:1"}}, "http://h/", "hp:1"},
      {"nothing set", {}, "https://h/", ""},
      {"NO_PROXY name covers subdomains",
       {{"HTTPS_PROXY", "sp:1"}, {"NO_PROXY", "example.com"}},
       "https://api.example.com/",
       ""},
      {"NO_PROXY name covers itself",
       {{"HTTPS_PROXY", "sp:1"}, {"NO_PROXY", "example.com"}},
       "https://example.com/",
       ""},
      {"NO_PROXY dotted name only subdomains",
       {{"HTTPS_PROXY", "sp:1"}, {"NO_PROXY", ".example.com"}},
       "https://example.com/",
       "sp:1"},
      {"NO_PROXY star", {{"HTTPS_PROXY", "sp:1"}, {"no_proxy", "*"}}, "https://x/", ""},
      {"NO_PROXY network",
       {{"HTTPS_PROXY", "sp:1"}, {"NO_PROXY", "10.0.0.0/8"}},
       "https://10.2.3.4/",
       ""},
      {"NO_PROXY port must match",
       {{"HTTPS_PROXY", "sp:1"}, {"NO_PROXY", "h:8443"}},
       "https://h/",
       "sp:1"},
      {"NO_PROXY with port",
       {{"HTTPS_PROXY", "sp:1"}, {"NO_PROXY", "h:8443"}},
       "https://h:8443/",
       ""},
      {"NO_PROXY other host",
       {{"HTTPS_PROXY", "sp:1"}, {"NO_PROXY", "other, 10.0.0.1"}},
       "https://h/",
       "sp:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env(c.env);
    auto url = ParseUrl(c.url);
    ASSERT_TRUE(url.ok());
    auto p = HttpProxyFromEnvironment(url.value(), env);
    ASSERT_TRUE(p.ok()) << p.error().message();
    // The expected value is the proxy URL's host, which includes its port.
    EXPECT_EQ(p.value() ? p.value()->host : "", c.want);
  }
}

// A proxy value without a scheme whose password does not parse: the error must not show the
// password, whichever of the two readings of the value failed.
TEST(HttpProxyFromEnvironmentTest, InvalidValueNeverShowsThePassword) {
  // Values with and without a scheme reach the error through different parses; each must yield an
  // error whose text holds neither password fragment.
  for (const char* value :
       {"alice:p%ss@proxy.corp:3128", "alice:s3cr%zz@h:1", "http://u:s3cr%zz@h"}) {
    SCOPED_TRACE(value);
    FakeEnv env(std::map<std::string, std::string>{{"HTTPS_PROXY", value}});
    auto url = ParseUrl("https://api.example.com/");
    ASSERT_TRUE(url.ok());
    auto p = HttpProxyFromEnvironment(url.value(), env);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().message().find("p%ss"), std::string::npos) << p.error().message();
    EXPECT_EQ(p.error().message().find("s3cr"), std::string::npos) << p.error().message();
  }
}

}  // namespace
}  // namespace hv::net::proxy_test
