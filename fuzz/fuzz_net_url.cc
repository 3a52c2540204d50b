// URLs, host:port pairs and proxy exception lists come from options and the environment.
// Beyond not crashing: a password in a proxy URL never shows in any error or redacted form,
// a split host:port joins back to the same pair, and the exception lists keep their rules
// (names match case-insensitively and match themselves and their subdomains).
//
// Input: byte 0 picks the scheme of the proxy URL built around a known password; the rest is
// the fuzzed text, used as a whole URL, as the tail of a proxy URL, as an address and as an
// exception list.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/text.h"
#include "fuzz_net_mem_conn.h"
#include "net/http.h"
#include "net/ip.h"
#include "net/per_host.h"
#include "net/proxy.h"
#include "net/url.h"

namespace {

using hv::net::fuzzing::MemDialer;

constexpr std::string_view kSecret = "pw-Zq7xK4vRm";

void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "url invariant broken: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

void NoSecret(const char* where, const std::string& text) {
  if (text.find(kSecret) != std::string::npos) Fail(where, text);
}

// The environment the proxy rules read, fed per input.
hv::base::FakeEnv& Env() {
  static hv::base::FakeEnv env;
  return env;
}

// Empties the fuzz environment.
void ClearEnv() {
  for (const char* name : {"HTTPS_PROXY", "ALL_PROXY", "SOCKS_SERVER", "NO_PROXY"}) {
    Env().Unset(name);
  }
}

// Every way a proxy URL carrying the password is read must keep the password out of texts.
// `env_only`: a value without scheme, which only the environment rules read as a URL.
void CheckProxyUrl(const std::string& raw, bool env_only) {
  if (!env_only) {
    auto url = hv::net::ParseUrl(raw);
    if (!url.ok()) {
      NoSecret("ParseUrl error", url.error().message());
    } else {
      NoSecret("Redacted", url->Redacted());
      auto dialer = hv::net::FromURL(&url.value(), std::make_shared<MemDialer>());
      if (!dialer.ok()) NoSecret("FromURL error", dialer.error().message());
    }
    if (hv::base::Error err = hv::net::NetSetup(raw, false, Env())) {
      NoSecret("NetSetup error", err.message());
    }
  }

  ClearEnv();
  Env().Set("HTTPS_PROXY", raw);
  auto request = hv::net::ParseUrl("https://api.example.test/v1/x");
  auto proxy = hv::net::HttpProxyFromEnvironment(request.value(), Env());
  if (!proxy.ok()) NoSecret("HttpProxyFromEnvironment error", proxy.error().message());
  Env().Set("ALL_PROXY", raw);
  (void)hv::net::FromEnvironmentVar("ALL_PROXY", Env());
}

void CheckSplitJoin(std::string_view text) {
  auto hp = hv::net::SplitHostPort(text);
  if (!hp.ok()) return;
  if (hp->host.find_first_of("[]") != std::string::npos) return;
  std::string joined = hv::net::JoinHostPort(hp->host, hp->port);
  auto again = hv::net::SplitHostPort(joined);
  if (!again.ok()) Fail("joined pair does not split", joined);
  if (again->host != hp->host || again->port != hp->port) Fail("split/join changed", joined);
}

bool PlainName(std::string_view s) {
  if (s.empty() || s.front() == '.' || s.back() == '.' || hv::net::ParseIp(s)) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

void CheckNoProxy(std::string_view list) {
  static constexpr std::string_view kHosts[] = {"api.example.test", "10.1.2.3", "::1", "localhost"};
  for (std::string_view host : kHosts) {
    bool m = hv::net::NoProxyMatches(list, host, "443");
    if (m != hv::net::NoProxyMatches(list, Upper(host), "443")) Fail("case changes match", host);
    if (!hv::net::NoProxyMatches(std::string(list) + ",*", host, "443")) Fail("* not all", host);
  }
  // Each plain name entry sends itself and its subdomains direct; ".name" only subdomains.
  std::string_view rest = list;
  for (int n = 0; n < 8; ++n) {
    size_t comma = rest.find(',');
    std::string entry = hv::base::AsciiLower(rest.substr(0, comma));
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.erase(0, 1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
    bool dotted = !entry.empty() && entry.front() == '.';
    std::string name = dotted ? entry.substr(1) : entry;
    if (PlainName(name)) {
      if (!dotted && !hv::net::NoProxyMatches(list, name, "443")) Fail("name not matched", name);
      if (!hv::net::NoProxyMatches(list, "sub." + name, "443")) Fail("subdomain", name);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

void CheckPerHost(std::string_view list) {
  auto def = std::make_shared<MemDialer>();
  auto bypass = std::make_shared<MemDialer>();
  hv::net::PerHost per_host(def, bypass);
  per_host.AddFromString(list);
  for (const std::string& h : per_host.hosts()) {
    if (!hv::net::ParseIp(h) && per_host.DialerForRequest(h) != bypass.get()) {
      Fail("host entry not bypassed", h);
    }
  }
  for (const std::string& z : per_host.zones()) {
    if (z.empty() || z.front() != '.') Fail("zone without leading dot", z);
    std::string host = "a" + z;
    if (!hv::net::ParseIp(host) && per_host.DialerForRequest(host) != bypass.get()) {
      Fail("zone entry not bypassed", z);
    }
  }
  def->Reset("", 1, false);
  bypass->Reset("", 1, false);
  (void)per_host.Dial("tcp", list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr std::string_view kSchemes[] = {"http", "https",  "socks5", "socks",
                                                  "HTTP", "SOCKS5", "ftp",    "x"};
  std::string_view scheme = kSchemes[data[0] % 8];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  // The whole text as a URL, as a proxy value and as an address.
  auto url = hv::net::ParseUrl(text);
  if (url.ok()) {
    (void)url->Hostname();
    (void)url->Port();
    (void)url->RequestUri();
    (void)url->Redacted();
  }
  CheckSplitJoin(text);

  // A proxy URL whose password starts with the known secret. Text that itself holds the
  // secret (written or escaped) may show it legitimately, so it is not judged.
  if (text.find(kSecret) == std::string_view::npos &&
      hv::net::PercentDecode(text).find(kSecret) == std::string::npos) {
    std::string userinfo = "agent:" + std::string(kSecret) + "@";
    CheckProxyUrl(std::string(scheme) + "://" + userinfo + std::string(text), false);
    // Environment values may omit the scheme; they are then read as http URLs.
    CheckProxyUrl(userinfo + std::string(text), true);
  }

  // The text as NO_PROXY and as a per-host bypass list.
  CheckNoProxy(text);
  CheckPerHost(text);
  ClearEnv();
  Env().Set("SOCKS_SERVER", "127.0.0.1:1080");
  Env().Set("NO_PROXY", text);
  (void)hv::net::FromEnvironment(Env());
  return 0;
}
