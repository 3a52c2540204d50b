// The SOCKS5 client against any byte stream from the proxy. Beyond not crashing, the client
// must: succeed exactly when the stream holds a well-formed acceptance, read no byte past the
// proxy's reply (what follows belongs to the tunnelled protocol), close the connection on every
// failure, write well-formed requests, and never show the password in an error.
//
// Input: byte 0 picks the credentials, the destination and the read size; with a fuzzed
// destination, byte 1 is its length and the address follows; the rest is the proxy's stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_net_mem_conn.h"
#include "net/socks5.h"

namespace {

using hv::net::fuzzing::ChunkFor;
using hv::net::fuzzing::ConnRecord;
using hv::net::fuzzing::MemDialer;

constexpr std::string_view kSecret = "pw-Zq7xK4vRm";

void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "socks5 invariant broken: %s: %s\n", what, detail.c_str());
  std::abort();
}

uint8_t At(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The length of the proxy's reply to a handshake, or nullopt when the stream does not accept
// the connection. The client is lenient where the proxy strays: a selected method it never
// offered is answered as if offered (the password method with the sub-negotiation, any other
// as no authentication), and the version byte of the CONNECT reply is not looked at.
std::optional<size_t> AcceptedReplyLength(std::string_view s) {
  size_t pos = 0;
  auto need = [&](size_t n) { return s.size() - pos >= n; };
  if (!need(2) || At(s, 0) != 5 || At(s, 1) == 0xff) return std::nullopt;
  uint8_t method = At(s, 1);
  pos = 2;
  if (method == 2) {
    if (!need(2) || At(s, pos + 1) != 0) return std::nullopt;
    pos += 2;
  }
  if (!need(4) || At(s, pos + 1) != 0) return std::nullopt;
  uint8_t atyp = At(s, pos + 3);
  pos += 4;
  size_t addr = 0;
  if (atyp == 1) {
    addr = 4;
  } else if (atyp == 4) {
    addr = 16;
  } else if (atyp == 3) {
    if (!need(1)) return std::nullopt;
    addr = At(s, pos);
    pos += 1;
  } else {
    return std::nullopt;
  }
  if (!need(addr + 2)) return std::nullopt;
  return pos + addr + 2;
}

// Checks the client's side of the exchange: greeting, optional sub-negotiation, CONNECT.
void CheckWritten(const std::string& w, const std::string& user, const std::string& password,
                  bool did_auth, int port) {
  size_t pos = 0;
  auto take = [&](size_t n) {
    if (w.size() - pos < n) Fail("short request", std::to_string(w.size()));
    size_t at = pos;
    pos += n;
    return at;
  };
  size_t g = take(2);
  if (At(w, g) != 5) Fail("greeting version", std::to_string(At(w, g)));
  size_t methods = At(w, g + 1);
  size_t m = take(methods);
  bool offers_password = false;
  for (size_t i = 0; i < methods; ++i) offers_password |= At(w, m + i) == 2;
  bool may_offer = !user.empty() && user.size() <= 255 && password.size() <= 255;
  if (offers_password != may_offer) Fail("password method offered wrongly", user);
  if (did_auth) {
    size_t a = take(2);
    if (At(w, a) != 1) Fail("sub-negotiation version", std::to_string(At(w, a)));
    size_t ulen = At(w, a + 1);
    size_t u = take(ulen);
    if (w.compare(u, ulen, user.substr(0, 255)) != 0) Fail("user sent", user);
    size_t plen = At(w, take(1));
    size_t p = take(plen);
    if (w.compare(p, plen, password.substr(0, 255)) != 0) Fail("password sent", "");
  }
  size_t c = take(4);
  if (At(w, c) != 5 || At(w, c + 1) != 1 || At(w, c + 2) != 0) Fail("connect request head", "");
  uint8_t atyp = At(w, c + 3);
  if (atyp == 1) {
    take(4);
  } else if (atyp == 4) {
    take(16);
  } else if (atyp == 3) {
    size_t len = At(w, take(1));
    if (len == 0) Fail("empty destination name", "");
    take(len);
  } else {
    Fail("connect address type", std::to_string(atyp));
  }
  size_t p = take(2);
  int sent_port = At(w, p) << 8 | At(w, p + 1);
  if (port >= 0 && sent_port != port) Fail("port", std::to_string(sent_port));
  if (pos != w.size()) Fail("trailing request bytes", std::to_string(w.size() - pos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  uint8_t flags = At(in, 0);
  in.remove_prefix(1);

  std::string user, password;
  bool with_auth = true;
  switch (flags & 3) {
    case 0:
      with_auth = false;
      break;
    case 1:
      user = "agent";
      password = std::string(kSecret);
      break;
    case 2:
      user = "agent";
      break;
    case 3:  // too long for the sub-negotiation: never offered
      user = std::string(300, 'u');
      password = std::string(kSecret) + std::string(250, 'p');
      break;
  }

  std::string address;
  int port = 443;
  switch ((flags >> 2) & 3) {
    case 0:
      address = "api.example.test:443";
      break;
    case 1:
      address = "192.0.2.7:443";
      break;
    case 2:
      address = "[2001:db8::7]:443";
      break;
    case 3: {
      if (in.empty()) return 0;
      size_t len = std::min<size_t>(At(in, 0), in.size() - 1);
      address = std::string(in.substr(1, len));
      in.remove_prefix(1 + len);
      port = -1;  // whatever the fuzzed address says
      break;
    }
  }

  auto dialer = std::make_shared<MemDialer>();
  dialer->Reset(in, ChunkFor(flags >> 4), false);
  hv::net::Auth auth{user, password};
  hv::net::Socks5 socks("tcp", "127.0.0.1:1080", with_auth ? &auth : nullptr, dialer);
  auto conn = socks.Dial("tcp", address);

  const std::shared_ptr<ConnRecord>& rec = dialer->last();
  if (rec == nullptr) Fail("no dial", address);
  std::optional<size_t> accepted = AcceptedReplyLength(in);
  if (!conn.ok()) {
    const std::string msg = conn.error().message();
    if (!rec->closed) Fail("connection left open after failure", msg);
    bool judge_secret = address.find(kSecret) == std::string::npos;
    if (judge_secret && msg.find(kSecret) != std::string::npos) Fail("password in error", msg);
    // With a known-good destination, only a refusing or broken stream may fail the dial.
    if (port >= 0 && accepted) Fail("well-formed acceptance refused", msg);
    return 0;
  }
  if (!accepted) Fail("malformed stream accepted", std::to_string(rec->consumed));
  if (rec->closed) Fail("connection closed after success", "");
  if (rec->consumed != *accepted) {
    Fail("read past the reply", std::to_string(rec->consumed) + " vs " + std::to_string(*accepted));
  }
  if (!with_auth) {
    user.clear();
    password.clear();
  }
  CheckWritten(rec->written, user, password, At(in, 1) == 2, port);
  return 0;
}
