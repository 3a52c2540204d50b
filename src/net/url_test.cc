#include "net/url.h"

#include <gtest/gtest.h>

#include "net/ip.h"

namespace hv::net {
namespace {

TEST(UrlTest, ParsesTheParts) {
  struct Case {
    std::string raw, scheme, user, password, host, hostname, port, request_uri, redacted;
  } cases[] = {
      {"http://user:pw@host:80/p%20q?q=1#frag", "http", "user", "pw", "host:80", "host", "80",
       "/p%20q?q=1", "http://user:xxxxx@host:80/p%20q?q=1"},
      {"HTTPS://Api.Example", "https", "", "", "Api.Example", "Api.Example", "", "/",
       "https://Api.Example"},
      {"socks5://u%40x@[::1]:1080", "socks5", "u@x", "", "[::1]:1080", "::1", "1080", "/",
       "socks5://u@x@[::1]:1080"},
      {"localhost:3128", "localhost", "", "", "", "", "", "3128", "localhost:3128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    auto u = ParseUrl(c.raw);
    ASSERT_TRUE(u.ok()) << u.error().message();
    EXPECT_EQ(u->scheme, c.scheme);
    EXPECT_EQ(u->user, c.user);
    EXPECT_EQ(u->password, c.password);
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->Hostname(), c.hostname);
    EXPECT_EQ(u->Port(), c.port);
    EXPECT_EQ(u->RequestUri(), c.request_uri);
    EXPECT_EQ(u->Redacted(), c.redacted);
  }
}

TEST(UrlTest, ErrorsNameTheInputWithoutItsPassword) {
  struct Case {
    std::string raw, want;
  } cases[] = {
      {":foo", "parse \":foo\": missing protocol scheme"},
      {"http://host:port/", "parse \"http://host:port/\": invalid port \":port\" after host"},
      {"http://a b/", "parse \"http://a b/\": invalid character \" \" in host name"},
      {"http://u:secret@h%zz/",
       "parse \"http://u:xxxxx@h%zz/\": invalid URL (details withheld: it carries a password)"},
      {"http://user@h%zz/", "parse \"http://user@h%zz/\": invalid URL escape \"%zz\""},
      {"http://[::1", "parse \"http://[::1\": missing ']' in host"},
      {"http://h/\x01", "parse \"http://h/\\x01\": net/url: invalid control character in URL"},
      {"1http://x", "parse \"1http://x\": first path segment in URL cannot contain colon"},
      {"http://a^b@h/", "parse \"http://a^b@h/\": net/url: invalid userinfo"},
      {"http://u:pa/ss@h:x",
       "parse \"http://u:xxxxx@h:x\": invalid URL (details withheld: it carries a password)"},
      {"http://u:p#ss@h",
       "parse \"http://u:xxxxx@h\": invalid URL (details withheld: it carries "
       "a password)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    auto u = ParseUrl(c.raw);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.error().message(), c.want);
  }
}

TEST(UrlTest, RedactUserinfoHidesUserAndPasswordAndKeepsTheRest) {
  struct Case {
    std::string raw, want;
  } cases[] = {
      {"http://u:secret@proxy:3128", "http://********@proxy:3128"},
      {"socks5://user@[::1]:1080/", "socks5://********@[::1]:1080/"},
      {"http://u:pa/ss@h:x", "http://********@h:x"},  // malformed: still hidden
      {"u:p@h:1", "********@h:1"},                    // no scheme
      {"http://proxy:3128", "http://proxy:3128"},
      {"auto", "auto"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactUserinfo(c.raw), c.want) << c.raw;
}

TEST(UrlTest, SplitHostPort) {
  struct Case {
    std::string in, host, port, error;
  } cases[] = {
      {"a.b:80", "a.b", "80", ""},
      {"[::1]:443", "::1", "443", ""},
      {":9", "", "9", ""},
      {"a.b", "", "", "address a.b: missing port in address"},
      {"a:b:c", "", "", "address a:b:c: too many colons in address"},
      {"[::1]", "", "", "address [::1]: missing port in address"},
      {"[::1:80", "", "", "address [::1:80: missing ']' in address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto hp = SplitHostPort(c.in);
    if (c.error.empty()) {
      ASSERT_TRUE(hp.ok()) << hp.error().message();
      EXPECT_EQ(hp->host, c.host);
      EXPECT_EQ(hp->port, c.port);
    } else {
      ASSERT_FALSE(hp.ok());
      EXPECT_EQ(hp.error().message(), c.error);
    }
  }
  EXPECT_EQ(JoinHostPort("::1", "80"), "[::1]:80");
  EXPECT_EQ(JoinHostPort("h", "80"), "h:80");
}

TEST(UrlTest, PercentDecodeKeepsWhatIsNoEscape) {
  struct Case {
    std::string in;
    bool plus_is_space;
    std::string want;
  } cases[] = {
      {"a%20b%2fc%2F", false, "a b/c/"},
      {"%41%4a%4A", false, "AJJ"},
      {std::string("%00%ff"), false, std::string("\0\xff", 2)},
      {"100%", false, "100%"},
      {"%4", false, "%4"},
      {"%zz%4g", false, "%zz%4g"},
      {"%%41", false, "%A"},
      {"a+b", false, "a+b"},
      {"a+b%2B", true, "a b+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentDecode(c.in, c.plus_is_space), c.want) << c.in;
  }
}

TEST(IpTest, NetworksAndMappedAddresses) {
  auto v4 = ParseIp("192.168.1.1");
  auto mapped = ParseIp("::ffff:192.168.1.1");
  ASSERT_TRUE(v4 && mapped);
  EXPECT_EQ(*v4, *mapped);
  EXPECT_FALSE(ParseIp("example.com"));
  EXPECT_FALSE(ParseIp("1.2.3"));

  struct Case {
    std::string net, ip;
    bool contains;
  } cases[] = {
      {"10.0.0.0/8", "10.200.1.1", true},     {"10.0.0.0/8", "11.0.0.1", false},
      {"10.1.2.3/8", "10.9.9.9", true},       {"10.0.0.0/8", "::ffff:10.0.0.1", true},
      {"2001:db8::/32", "2001:db8::5", true}, {"2001:db8::/32", "2001:db9::5", false},
      {"0.0.0.0/0", "8.8.8.8", true},         {"::/0", "8.8.8.8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.net + " " + c.ip);
    auto net = ParseCidr(c.net);
    auto ip = ParseIp(c.ip);
    ASSERT_TRUE(net && ip);
    EXPECT_EQ(net->Contains(*ip), c.contains);
  }
  for (const char* bad : {"10.0.0.0/99", "10.0.0.0/", "10.0.0.0/-1", "x/8", "::/129"}) {
    EXPECT_FALSE(ParseCidr(bad)) << bad;
  }
}

}  // namespace
}  // namespace hv::net
