#pragma once

// URL parsing and host:port handling for the network layer, with the error texts the agent
// shows for a bad proxy or destination.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/text.h"

namespace hv::net {

struct Url {
  std::string scheme;  // lower case; empty for a relative reference
  std::string opaque;  // "scheme:opaque" forms without "//"
  bool has_user = false;
  std::string user;  // unescaped
  bool has_password = false;
  std::string password;   // unescaped
  std::string host;       // host or host:port as written ("[::1]:80" keeps its brackets)
  std::string path;       // unescaped
  std::string raw_path;   // as written
  std::string raw_query;  // without "?"

  // The host without port and brackets.
  std::string Hostname() const;
  // The port text, empty when none.
  std::string Port() const;
  // Path and query as sent on a request line ("/" when the path is empty).
  std::string RequestUri() const;
  // The URL written back with the password replaced by "xxxxx": safe for logs and errors.
  std::string Redacted() const;
};

// `raw` with its whole user information (user name and password, up to the last "@")
// replaced by "********" and the rest kept as written; `raw` itself when it has
// none. Works on text that does not parse as well, so a malformed value never shows a secret.
std::string RedactUserinfo(std::string_view raw);

// Parses an absolute URL or a relative reference. Errors read
// `parse "<url with password hidden>": <reason>`.
base::Result<Url> ParseUrl(std::string_view raw);

struct HostPort {
  std::string host;  // without brackets
  std::string port;
};

// Splits "host:port", "[v6]:port"; errors as "address <a>: missing port in address" etc.
base::Result<HostPort> SplitHostPort(std::string_view address);
// "host:port", or "[host]:port" when host contains a colon.
std::string JoinHostPort(std::string_view host, std::string_view port);

// Decodes each "%XX" escape (hex digits in either case) to its byte; a '%' that is not followed
// by two hex digits stays as it is. With `plus_is_space` (form encoding) '+' decodes to a space.
std::string PercentDecode(std::string_view s, bool plus_is_space = false);

// ASCII case-insensitive equality (header names, schemes).
using base::EqualFold;

}  // namespace hv::net
