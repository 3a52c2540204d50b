/*
 * Builds SOCKS dialers and decides HTTP proxy use from environment variables. FromEnvironmentVar
 * passes one variable through ParseUrl and FromURL, and wraps the result in a PerHost with
 * Direct() as bypass when a NO_PROXY list is set. FromEnvironment tries the variables in a fixed
 * order. HttpProxyFromEnvironment picks a proxy URL, consulting NoProxyMatches first. The dialer
 * path returns nullptr on failure.
 */
#include "net/proxy.h"

#include "base/text.h"
#include "net/ip.h"
#include "net/per_host.h"
#include "net/socks5.h"

namespace hv::net {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Accepts 1 to 5 digits valued 1..65535, so "0" and "65536" fail while "00080" passes.
bool ValidPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  int v = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= 65535;
}

// The upper-case variable, or the lower-case one when that is empty.
std::string GetenvAny(const base::Env& env, std::string_view upper, std::string_view lower) {
  std::string v = env.Value(upper);
  if (v.empty()) v = env.Value(lower);
  return v;
}

}  // namespace

base::Result<std::shared_ptr<Dialer>> FromURL(const Url* url, std::shared_ptr<Dialer> forward) {
  if (url == nullptr || url->host.empty() || url->scheme.empty()) {
    return base::Error("proxy: invalid URL");
  }
  Auth auth;
  const Auth* auth_ptr = nullptr;
  if (url->has_user) {
    auth.User = url->user;
    if (url->has_password) auth.Password = url->password;
    auth_ptr = &auth;
  }
  std::string host = url->host;
  auto hp = SplitHostPort(host);
  // A host without port is retried with ":1080"; only when that also fails is the host itself
  // invalid.
  if (!hp.ok()) {
    if (!SplitHostPort(host + ":1080").ok()) {
      return base::Error("proxy: invalid Host " + url->host);
    }
    host += ":1080";
  } else if (!ValidPort(hp->port)) {
    return base::Error("proxy: invalid port in " + url->host);
  }
  if (url->scheme == "socks" || url->scheme == "socks5") {
    std::shared_ptr<Dialer> d = std::make_shared<Socks5>("tcp", host, auth_ptr, std::move(forward));
    return d;
  }
  return base::Error("proxy: unknown scheme: " + url->scheme);
}

std::shared_ptr<Dialer> FromEnvironmentVar(std::string_view name, const base::Env& env) {
  std::string value = env.Value(name);
  if (value.empty()) return nullptr;
  if (value.find("://") == std::string::npos) value = "socks://" + value;
  auto url = ParseUrl(value);
  if (!url.ok()) return nullptr;
  auto dialer = FromURL(&url.value(), Direct());
  if (!dialer.ok()) return nullptr;
  std::string no_proxy = GetenvAny(env, "NO_PROXY", "no_proxy");
  if (no_proxy.empty()) return dialer.value();
  auto per_host = std::make_shared<PerHost>(dialer.value(), Direct());
  per_host->AddFromString(no_proxy);
  return per_host;
}

std::shared_ptr<Dialer> FromEnvironment(const base::Env& env) {
  // An unusable variable does not end the search; a later one may still supply the dialer.
  for (const char* name : {"SOCKS_SERVER", "ALL_PROXY", "all_proxy"}) {
    if (auto d = FromEnvironmentVar(name, env)) return d;
  }
  return Direct();
}

bool NoProxyMatches(std::string_view no_proxy, std::string_view host, std::string_view port) {
  std::string h = base::AsciiLower(host);
  if (!h.empty() && h.back() == '.') h.pop_back();
  auto ip = ParseIp(h);
  while (true) {
    size_t comma = no_proxy.find(',');
    // Entries are trimmed of spaces and tabs only and lower-cased like the host, so matching here
    // is case-insensitive, unlike PerHost.
    std::string entry = base::AsciiLower(Trim(no_proxy.substr(0, comma)));
    if (entry == "*") return true;
    if (!entry.empty()) {
      if (entry.find('/') != std::string::npos) {
        auto net = ParseCidr(entry);
        if (net && ip && net->Contains(*ip)) return true;
      } else {
        std::string ehost = entry;
        std::string eport;
        // An entry that does not split as host:port is used whole as the host, with no port
        // restriction.
        if (auto hp = SplitHostPort(entry); hp.ok()) {
          ehost = hp->host;
          eport = hp->port;
        }
        if (auto eip = ParseIp(ehost)) {
          if (ip && *eip == *ip && (eport.empty() || eport == port)) return true;
        } else if (!ehost.empty()) {
          if (ehost.back() == '.') ehost.pop_back();
          bool subdomains_only = false;
          // "example.com" becomes ".example.com" and matches "api.example.com" by suffix and
          // "example.com" exactly; ".example.com" and "*.example.com" match only subdomains.
          if (ehost.starts_with("*.")) ehost.erase(0, 1);
          if (ehost.starts_with('.')) {
            subdomains_only = true;
          } else {
            ehost = "." + ehost;
          }
          bool match =
              h.ends_with(ehost) || (!subdomains_only && h == std::string_view(ehost).substr(1));
          if (match && (eport.empty() || eport == port)) return true;
        }
      }
    }
    if (comma == std::string_view::npos) return false;
    no_proxy.remove_prefix(comma + 1);
  }
}

base::Result<std::optional<Url>> HttpProxyFromEnvironment(const Url& request,
                                                          const base::Env& env) {
  std::string value;
  if (request.scheme == "https") value = GetenvAny(env, "HTTPS_PROXY", "https_proxy");
  if (value.empty()) value = GetenvAny(env, "HTTP_PROXY", "http_proxy");
  if (value.empty()) return std::optional<Url>();
  std::string port = request.Port();
  if (port.empty()) port = request.scheme == "https" ? "443" : "80";
  // NO_PROXY is checked before the value is parsed, so a matched destination goes direct even when
  // the value is unusable; a URL without port is matched with 443 or 80.
  if (NoProxyMatches(GetenvAny(env, "NO_PROXY", "no_proxy"), request.Hostname(), port)) {
    return std::optional<Url>();
  }
  auto url = ParseUrl(value);
  if (!url.ok() || url->scheme.empty() || url->host.empty()) {
    auto retry = ParseUrl("http://" + value);
    if (retry.ok() && !retry->host.empty()) return std::optional<Url>(std::move(retry.value()));
    // Report the retry: the first parse may have read a password as the scheme or the path,
    // where redaction cannot find it.
    if (!retry.ok()) return base::Error("invalid proxy address: " + retry.error().message());
    return base::Error("invalid proxy address " + retry->Redacted());
  }
  return std::optional<Url>(std::move(url.value()));
}

}  // namespace hv::net
