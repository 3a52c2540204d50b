/*
 * Dials a destination through a SOCKS5 proxy. DialWith checks the network type, reaches the proxy
 * through the forward dialer and parses the destination. It then runs Handshake, which chains
 * Greet, the optional Authenticate, RequestConnect and ReadConnectReply over the same connection.
 * Each step reads exactly the bytes its reply carries, so after the last one the stream sits on
 * the destination's data. Every step returns its first error, and DialWith closes the proxy
 * connection on any failure after the dial.
 */
#include "net/socks5.h"

#include <string_view>

#include "net/ip.h"
#include "net/url.h"

namespace hv::net {
namespace {

// Protocol bytes for the version, the offered authentication methods, the CONNECT command and the
// three address types; kAuthUnavailable is what the proxy selects when it accepts none of the
// offered methods.
constexpr uint8_t kVersion5 = 5;
constexpr uint8_t kAuthNone = 0;
constexpr uint8_t kAuthPassword = 2;
constexpr uint8_t kAuthUnavailable = 0xff;
constexpr uint8_t kConnect = 1;
constexpr uint8_t kAtypIPv4 = 1;
constexpr uint8_t kAtypDomain = 3;
constexpr uint8_t kAtypIPv6 = 4;

// Texts of the reply codes of RFC 1928.
constexpr const char* kSocks5Errors[] = {
    "",
    "general failure",
    "connection forbidden",
    "network unreachable",
    "host unreachable",
    "connection refused",
    "TTL expired",
    "command not supported",
    "address type not supported",
};

// Decimal integer with an optional sign, as the port text of an address is read.
bool ParseInt(std::string_view s, long long& out) {
  // An empty string and a bare sign are refused, and any non-digit character fails the whole
  // parse, so "8o" is not a number.
  if (s.empty()) return false;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    s.remove_prefix(1);
    if (s.empty()) return false;
  }
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // The bound is checked before multiplying, so v stays far below the long long limit and a very
    // long digit string fails instead of overflowing; "99999999999999" is refused at its 14th
    // digit.
    if (v > (1LL << 40)) return false;
    v = v * 10 + (c - '0');
  }
  // The sign is kept, so "-5" parses to -5 and the caller's range check, not this function,
  // refuses it.
  out = neg ? -v : v;
  return true;
}

}  // namespace

// network_ and addr_ name the proxy itself and are what the forward dialer is asked for; the
// destination is only known at each dial.
Socks5::Socks5(std::string network, std::string addr, const Auth* auth,
               std::shared_ptr<Dialer> forward)
    : network_(std::move(network)), addr_(std::move(addr)), forward_(std::move(forward)) {
  // Without auth, user_ stays empty, which makes Greet offer only the no-authentication method.
  if (auth != nullptr) {
    user_ = auth->User;
    password_ = auth->Password;
  }
}

base::Result<std::unique_ptr<Conn>> Socks5::DialWith(std::string_view network,
                                                     std::string_view address,
                                                     const Interrupt* intr) {
  // Only stream networks are accepted, and this check comes before the proxy is dialed, so a "udp"
  // request opens no connection.
  if (network != "tcp" && network != "tcp4" && network != "tcp6") {
    return base::Error("proxy: no support for SOCKS5 proxy connections of type " +
                       std::string(network));
  }
  // A forward dial error is returned as it is, without the "proxy:" prefix that the later steps
  // add.
  auto conn = forward_->DialWith(network_, addr_, intr);
  if (!conn.ok()) return conn.error();
  std::unique_ptr<Conn> c = std::move(conn.value());
  // The destination is parsed only after the proxy connection exists; a bad destination closes
  // that connection before any byte is written to it.
  auto destination = ParseDestination(address);
  if (!destination.ok()) {
    c->Close();
    return destination.error();
  }
  if (base::Error err = Handshake(*c, destination->host, destination->port)) {
    c->Close();
    return err;
  }
  return c;
}

base::Result<Socks5::Destination> Socks5::ParseDestination(std::string_view address) {
  auto hp = SplitHostPort(address);
  if (!hp.ok()) return hp.error();
  long long port = 0;
  // "a:x" fails here, "a:0" and "a:70000" fail the range check below, and "a:+80" passes as 80.
  if (!ParseInt(hp->port, port)) {
    return base::Error("proxy: failed to parse port number: " + hp->port);
  }
  if (port < 1 || port > 0xffff) {
    return base::Error("proxy: port number out of range: " + hp->port);
  }
  // A CONNECT request for a name of length 0 is malformed: refuse it before the proxy sees
  // anything.
  if (hp->host.empty()) {
    return base::Error("proxy: empty destination host in " + std::string(address));
  }
  // The cast is exact because the range check keeps port within 1..65535.
  return Destination{hp->host, static_cast<int>(port)};
}

base::Error Socks5::Handshake(Conn& conn, std::string_view host, int port) {
  auto method = Greet(conn);
  if (!method.ok()) return method.error();
  if (method.value() == kAuthPassword) {
    if (base::Error err = Authenticate(conn)) return err;
  }
  // Any other selected method needs nothing more from us.
  if (base::Error err = RequestConnect(conn, host, port)) return err;
  return ReadConnectReply(conn);
}

base::Error Socks5::Failed(std::string_view step, const base::Error& err) const {
  return base::Error("proxy: failed to " + std::string(step) + " SOCKS5 proxy at " + addr_ + ": " +
                     err.message());
}

base::Result<uint8_t> Socks5::Greet(Conn& conn) {
  std::string greeting;
  greeting += static_cast<char>(kVersion5);
  // Both limits match the one-byte length fields of the sub-negotiation; with no user name, or
  // either value over 255 bytes, only no-authentication is offered, so a 256-byte user sends 5, 1,
  // 0.
  if (!user_.empty() && user_.size() <= 255 && password_.size() <= 255) {
    greeting += static_cast<char>(2);
    greeting += static_cast<char>(kAuthNone);
    greeting += static_cast<char>(kAuthPassword);
  } else {
    greeting += static_cast<char>(1);
    greeting += static_cast<char>(kAuthNone);
  }
  if (base::Error err = conn.WriteString(greeting)) return Failed("write greeting to", err);
  uint8_t reply[2];
  if (base::Error err = conn.ReadFull(reinterpret_cast<char*>(reply), 2)) {
    return Failed("read greeting from", err);
  }
  // The reply is two bytes, the version and the selected method; a short reply already failed in
  // ReadFull.
  if (reply[0] != kVersion5) {
    return base::Error("proxy: SOCKS5 proxy at " + addr_ + " has unexpected version " +
                       std::to_string(reply[0]));
  }
  if (reply[1] == kAuthUnavailable) {
    return base::Error("proxy: SOCKS5 proxy at " + addr_ + " requires authentication");
  }
  // Any other selected value, even one that was not offered, goes back to Handshake unchanged.
  return reply[1];
}

base::Error Socks5::Authenticate(Conn& conn) {
  // The lengths fit one byte: a longer name or password never offers this method, and a
  // proxy that selects it anyway gets them cut to what the sub-negotiation can carry.
  std::string_view user = std::string_view(user_).substr(0, 255);
  std::string_view password = std::string_view(password_).substr(0, 255);
  std::string request;
  // Sub-negotiation version 1, then the length-prefixed user name and password: "user" and "pass"
  // go out as 1, 4, "user", 4, "pass".
  request += static_cast<char>(1);
  request += static_cast<char>(user.size());
  request += user;
  request += static_cast<char>(password.size());
  request += password;
  if (base::Error err = conn.WriteString(request)) {
    return Failed("write authentication request to", err);
  }
  uint8_t reply[2];
  if (base::Error err = conn.ReadFull(reinterpret_cast<char*>(reply), 2)) {
    return Failed("read authentication reply from", err);
  }
  // Success is a status byte of 0; the rejection text never includes the credentials.
  if (reply[1] != 0) {
    return base::Error("proxy: SOCKS5 proxy at " + addr_ + " rejected username/password");
  }
  return base::Error();
}

base::Error Socks5::RequestConnect(Conn& conn, std::string_view host, int port) {
  std::string request;
  request += static_cast<char>(kVersion5);
  request += static_cast<char>(kConnect);
  // Version, command and the reserved zero byte come before the address.
  request += static_cast<char>(0);
  // A literal address travels as raw bytes; any other host goes as a domain name for the proxy to
  // resolve.
  if (auto ip = ParseIp(host)) {
    if (ip->IsV4()) {
      request += static_cast<char>(kAtypIPv4);
      request.append(reinterpret_cast<const char*>(ip->bytes.data()) + 12, 4);
    } else {
      request += static_cast<char>(kAtypIPv6);
      request.append(reinterpret_cast<const char*>(ip->bytes.data()), 16);
    }
  } else {
    // The name's length must fit one byte; this refusal comes after the greeting and any
    // authentication, but before a connect request is written.
    if (host.size() > 255) {
      return base::Error("proxy: destination hostname too long: " + std::string(host));
    }
    request += static_cast<char>(kAtypDomain);
    request += static_cast<char>(host.size());
    request += host;
  }
  // Port in network byte order: 443 becomes 1, 187 and 8443 becomes 32, 251.
  request += static_cast<char>(port >> 8);
  request += static_cast<char>(port & 0xff);
  if (base::Error err = conn.WriteString(request)) return Failed("write connect request to", err);
  return base::Error();
}

base::Error Socks5::ReadConnectReply(Conn& conn) {
  // Version, reply code, reserved byte and the type of the bound address.
  uint8_t reply[4];
  if (base::Error err = conn.ReadFull(reinterpret_cast<char*>(reply), 4)) {
    return Failed("read connect reply from", err);
  }
  // Code 0 maps to the empty text and so means success; codes 1 to 8 have texts, and 9 or above
  // gives "unknown error".
  std::string failure =
      reply[1] < std::size(kSocks5Errors) ? kSocks5Errors[reply[1]] : "unknown error";
  if (!failure.empty()) {
    return base::Error("proxy: SOCKS5 proxy at " + addr_ + " failed to connect: " + failure);
  }
  // The bound address that follows is read and dropped, so the stream is left at the first
  // byte of the destination.
  size_t skip = 0;
  switch (reply[3]) {
    case kAtypIPv4:
      skip = 4;
      break;
    case kAtypIPv6:
      skip = 16;
      break;
    // For a domain, one length byte comes first, and its value 0..255 is the number of name bytes
    // to skip.
    case kAtypDomain: {
      char len = 0;
      if (base::Error err = conn.ReadFull(&len, 1)) return Failed("read domain length from", err);
      skip = static_cast<uint8_t>(len);
      break;
    }
    default:
      return base::Error("proxy: got unknown address type " + std::to_string(reply[3]) +
                         " from SOCKS5 proxy at " + addr_);
  }
  // 256 bytes hold the longest possible address, a 255-byte name.
  char discard[256];
  if (base::Error err = conn.ReadFull(discard, skip)) return Failed("read address from", err);
  // The port is read in a separate call, so a reply cut off after the address reports "read port"
  // rather than "read address".
  if (base::Error err = conn.ReadFull(discard, 2)) return Failed("read port from", err);
  return base::Error();
}

}  // namespace hv::net
