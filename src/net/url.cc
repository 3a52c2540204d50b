#include "net/url.h"

#include <cctype>

#include "base/text.h"

namespace hv::net {
namespace {

bool IsCtl(unsigned char c) { return c < 0x20 || c == 0x7f; }

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hides the password of a URL that may not parse: "scheme://user:pass@host" -> user:xxxxx.
// The user information ends at the last "@", so a password holding "/", "?" or "#" is hidden
// too (at worst a path or query with "@" in it is hidden with it).
std::string RedactRaw(std::string_view raw) {
  size_t start = raw.find("://");
  if (start == std::string_view::npos) return std::string(raw);
  start += 3;
  size_t at = raw.rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(raw);
  size_t colon = raw.substr(0, at).find(':', start);
  if (colon == std::string_view::npos) return std::string(raw);
  std::string out(raw.substr(0, colon + 1));
  out += "xxxxx";
  out += raw.substr(at);
  return out;
}

// The punctuation a host and the user information may both hold: unreserved characters,
// sub-delimiters, ':' and '%' (escapes).
constexpr std::string_view kUrlPunctuation = "-._~!$&'()*+,;=:%";

bool InSet(std::string_view set, unsigned char c) {
  return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// A host may also hold brackets (IPv6 literals), '<', '>', '"' and any byte past ASCII.
bool HostCharAllowed(unsigned char c) {
  return std::isalnum(c) || c >= 0x80 || InSet(kUrlPunctuation, c) || InSet("[]<>\"", c);
}

// Whether s[at] starts a "%XX" escape.
bool EscapeAt(std::string_view s, size_t at) {
  return s[at] == '%' && at + 2 < s.size() && HexVal(s[at + 1]) >= 0 && HexVal(s[at + 2]) >= 0;
}

// The decoded form of a URL part; every '%' must start an escape, and a host holds only the
// characters a host may hold.
base::Result<std::string> Unescape(std::string_view s, bool host) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      if (!EscapeAt(s, i)) return base::Error("invalid URL escape " + base::Quote(s.substr(i, 3)));
      i += 2;
    } else if (host && !HostCharAllowed(static_cast<unsigned char>(s[i]))) {
      return base::Error("invalid character " + base::Quote(s.substr(i, 1)) + " in host name");
    }
  }
  return PercentDecode(s);
}

bool ValidOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  for (char c : port.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

base::Result<std::string> ParseHost(std::string_view host) {
  if (!host.empty() && host[0] == '[') {
    size_t i = host.rfind(']');
    if (i == std::string_view::npos) return base::Error("missing ']' in host");
    std::string_view colon_port = host.substr(i + 1);
    if (!ValidOptionalPort(colon_port)) {
      return base::Error("invalid port " + base::Quote(colon_port) + " after host");
    }
  } else if (size_t i = host.rfind(':'); i != std::string_view::npos) {
    std::string_view colon_port = host.substr(i);
    if (!ValidOptionalPort(colon_port)) {
      return base::Error("invalid port " + base::Quote(colon_port) + " after host");
    }
  }
  return Unescape(host, true);
}

// User information holds letters, digits, the shared punctuation and '@'.
bool ValidUserinfo(std::string_view s) {
  for (unsigned char c : s) {
    if (!std::isalnum(c) && !InSet(kUrlPunctuation, c) && c != '@') return false;
  }
  return true;
}

base::Error ParseAuthority(std::string_view authority, Url& u) {
  size_t at = authority.rfind('@');
  auto host = ParseHost(at == std::string_view::npos ? authority : authority.substr(at + 1));
  if (!host.ok()) return host.error();
  u.host = std::move(host.value());
  if (at == std::string_view::npos) return base::Error();
  std::string_view userinfo = authority.substr(0, at);
  if (!ValidUserinfo(userinfo)) return base::Error("net/url: invalid userinfo");
  u.has_user = true;
  size_t colon = userinfo.find(':');
  auto user = Unescape(userinfo.substr(0, colon), false);
  if (!user.ok()) return user.error();
  u.user = std::move(user.value());
  if (colon != std::string_view::npos) {
    auto pass = Unescape(userinfo.substr(colon + 1), false);
    if (!pass.ok()) return pass.error();
    u.has_password = true;
    u.password = std::move(pass.value());
  }
  return base::Error();
}

base::Error ParseInto(std::string_view raw, Url& u) {
  for (unsigned char c : raw) {
    if (IsCtl(c)) return base::Error("net/url: invalid control character in URL");
  }
  std::string_view rest = raw;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (std::isalpha(static_cast<unsigned char>(c))) continue;
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.') {
      if (i == 0) break;
      continue;
    }
    if (c == ':') {
      if (i == 0) return base::Error("missing protocol scheme");
      u.scheme = base::AsciiLower(raw.substr(0, i));
      rest = raw.substr(i + 1);
    }
    break;
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    u.raw_query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.empty() || rest[0] != '/') {
    if (!u.scheme.empty()) {
      u.opaque = std::string(rest);
      return base::Error();
    }
    std::string_view segment = rest.substr(0, rest.find('/'));
    if (segment.find(':') != std::string_view::npos) {
      return base::Error("first path segment in URL cannot contain colon");
    }
  }
  if ((!u.scheme.empty() || rest.substr(0, 3) != "///") && rest.substr(0, 2) == "//") {
    std::string_view authority = rest.substr(2);
    rest = {};
    if (size_t slash = authority.find('/'); slash != std::string_view::npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    if (base::Error err = ParseAuthority(authority, u)) return err;
  }
  auto path = Unescape(rest, false);
  if (!path.ok()) return path.error();
  u.path = std::move(path.value());
  u.raw_path = std::string(rest);
  return base::Error();
}

}  // namespace

std::string RedactUserinfo(std::string_view raw) {
  const size_t scheme_end = raw.find("://");
  const size_t start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  // The last "@" ends the user information even when a password holds "/", "?" or "#": more
  // is masked for a path holding "@", never less.
  const size_t at = raw.rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(raw);
  std::string out(raw.substr(0, start));
  out += "********";
  out += raw.substr(at);
  return out;
}

base::Result<Url> ParseUrl(std::string_view raw) {
  Url u;
  std::string_view without_fragment = raw.substr(0, raw.find('#'));
  if (base::Error err = ParseInto(without_fragment, u)) {
    std::string shown = RedactRaw(raw);
    std::string reason = err.message();
    // A reason quoting a piece of a URL that carries a password may quote the password.
    if (shown != raw && reason.find('"') != std::string::npos) {
      reason = "invalid URL (details withheld: it carries a password)";
    }
    return base::Error("parse " + base::Quote(shown) + ": " + reason);
  }
  return u;
}

std::string Url::Hostname() const {
  std::string_view h = host;
  if (!h.empty() && h[0] == '[') {
    size_t end = h.find(']');
    return std::string(h.substr(1, end == std::string_view::npos ? h.npos : end - 1));
  }
  return std::string(h.substr(0, h.rfind(':')));
}

std::string Url::Port() const {
  std::string_view h = host;
  size_t colon = h.rfind(':');
  if (colon == std::string_view::npos) return "";
  if (!h.empty() && h[0] == '[') {
    size_t end = h.find(']');
    if (end == std::string_view::npos || colon < end) return "";
  }
  return std::string(h.substr(colon + 1));
}

std::string Url::RequestUri() const {
  std::string out = opaque.empty() ? raw_path : opaque;
  if (out.empty()) out = "/";
  if (!raw_query.empty()) out += "?" + raw_query;
  return out;
}

std::string Url::Redacted() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (!opaque.empty()) {
    out += opaque;
  } else {
    if (!scheme.empty() || !host.empty() || has_user) out += "//";
    if (has_user) {
      out += user;
      if (has_password) out += ":xxxxx";
      out += "@";
    }
    out += host;
    out += raw_path;
  }
  if (!raw_query.empty()) out += "?" + raw_query;
  return out;
}

base::Result<HostPort> SplitHostPort(std::string_view hostport) {
  auto fail = [&](const char* why) {
    return base::Error("address " + std::string(hostport) + ": " + why);
  };
  size_t i = hostport.rfind(':');
  if (i == std::string_view::npos) return fail("missing port in address");
  HostPort hp;
  if (!hostport.empty() && hostport[0] == '[') {
    size_t end = hostport.find(']');
    if (end == std::string_view::npos) return fail("missing ']' in address");
    if (end + 1 == hostport.size()) return fail("missing port in address");
    if (end + 1 != i) {
      return fail(hostport[end + 1] == ':' ? "too many colons in address"
                                           : "missing port in address");
    }
    hp.host = std::string(hostport.substr(1, end - 1));
    if (hostport.substr(end + 1).find('[') != std::string_view::npos) {
      return fail("unexpected '[' in address");
    }
  } else {
    hp.host = std::string(hostport.substr(0, i));
    if (hp.host.find(':') != std::string::npos) return fail("too many colons in address");
    if (hp.host.find('[') != std::string::npos) return fail("unexpected '[' in address");
  }
  if (hostport.substr(i + 1).find(']') != std::string_view::npos) {
    return fail("unexpected ']' in address");
  }
  hp.port = std::string(hostport.substr(i + 1));
  return hp;
}

std::string JoinHostPort(std::string_view host, std::string_view port) {
  if (host.find(':') != std::string_view::npos) {
    return "[" + std::string(host) + "]:" + std::string(port);
  }
  return std::string(host) + ":" + std::string(port);
}

std::string PercentDecode(std::string_view s, bool plus_is_space) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (EscapeAt(s, i)) {
      out += static_cast<char>(HexVal(s[i + 1]) * 16 + HexVal(s[i + 2]));
      i += 2;
    } else {
      out += plus_is_space && s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

}  // namespace hv::net
