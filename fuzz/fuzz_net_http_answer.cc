// The transport reading any bytes as the answer of the API or of an HTTP proxy: directly, as
// an HTTP proxy's answer to an absolute-form request, and as a proxy's answer to CONNECT.
// Beyond not crashing: an accepted answer has a status of at most three digits, header fields
// without line breaks, no body for HEAD and never more body than bytes received; an answer after
// CONNECT never passes for a verified TLS peer; failures name the request and never show the
// proxy password; and a kept connection the peer dropped is retried to the same result.
//
// Input: byte 0 picks the method, the route, the read size and whether the pool may keep the
// drained connection (then the request is sent twice); the rest is the peer's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_net_mem_conn.h"
#include "log/log.h"
#include "net/http.h"
#include "net/transport.h"
#include "net/url.h"

namespace {

using hv::net::fuzzing::ChunkFor;
using hv::net::fuzzing::MemDialer;

constexpr std::string_view kSecret = "pw-Zq7xK4vRm";
constexpr std::string_view kProxy = "http://agent:pw-Zq7xK4vRm@proxy.example.test:3128";

void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "http answer invariant broken: %s: %.*s\n", what,
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

struct Routes {
  std::shared_ptr<MemDialer> dialer = std::make_shared<MemDialer>();
  std::unique_ptr<hv::net::Transport> direct;
  std::unique_ptr<hv::net::Transport> proxied;
};

Routes& Setup() {
  static Routes* routes = [] {
    auto* r = new Routes;
    hv::net::SetDirect(r->dialer);
    hv::net::TransportOptions direct;
    direct.dialer = r->dialer;
    r->direct = std::make_unique<hv::net::Transport>(std::move(direct));
    hv::net::TransportOptions proxied;
    proxied.proxy = [](const hv::net::Url&) -> hv::base::Result<std::optional<hv::net::Url>> {
      return std::optional<hv::net::Url>(hv::net::ParseUrl(kProxy).value());
    };
    r->proxied = std::make_unique<hv::net::Transport>(std::move(proxied));
    return r;
  }();
  return *routes;
}

bool TokenChar(unsigned char c) {
  if (c <= ' ' || c >= 0x7f) return false;
  return std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) ==
         std::string_view::npos;
}

void CheckAnswer(const hv::net::HttpResponse& resp, const std::string& method, size_t received) {
  // Three digits as written; "007" reads as 7 (callers treat anything outside 2xx as failure).
  if (resp.status < 0 || resp.status > 999) Fail("status", std::to_string(resp.status));
  if (!resp.status_line.starts_with(std::to_string(resp.status) + " ")) {
    Fail("status line", resp.status_line);
  }
  if (method == "HEAD" && !resp.body.empty()) Fail("body for HEAD", resp.body);
  if (resp.body.size() > received) Fail("body larger than received", std::to_string(received));
  for (const auto& [name, value] : resp.headers) {
    if (name.empty()) Fail("empty header name", value);
    for (unsigned char c : name) {
      if (!TokenChar(c)) Fail("header name", name);
    }
    if (value.find_first_of("\r\n") != std::string::npos) Fail("line break in header", value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hv::log::SetLevel(hv::log::kDisabled);
  Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr std::string_view kMethods[] = {"GET", "HEAD", "POST", "PUT"};
  static constexpr std::string_view kOps[] = {"Get", "Head", "Post", "Put"};
  uint8_t flags = data[0];
  std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
  int route = (flags >> 2) & 3;  // 0, 3: direct; 1: HTTP proxy; 2: CONNECT through it
  bool keep_drained = (flags & 0x40) != 0;

  Routes& routes = Setup();
  routes.dialer->Reset(answer, ChunkFor(flags >> 4), keep_drained);
  hv::net::Transport& transport = route == 1 || route == 2 ? *routes.proxied : *routes.direct;

  hv::net::HttpRequest req;
  req.method = std::string(kMethods[flags & 3]);
  req.url =
      route == 2 ? "https://api.example.test/v1/data?x=1" : "http://api.example.test/v1/data?x=1";
  req.headers = {{"Content-Type", "application/json"}};
  if (req.method == "POST" || req.method == "PUT") req.body = "{}";
  std::string prefix = std::string(kOps[flags & 3]) + " \"" + req.url + "\": ";
  bool judge_secret = answer.find(kSecret) == std::string_view::npos;

  auto check = [&](const hv::base::Result<hv::net::HttpResponse>& got) {
    if (!got.ok()) {
      const std::string msg = got.error().message();
      if (msg.compare(0, prefix.size(), prefix) != 0) Fail("error without request", msg);
      if (judge_secret && msg.find(kSecret) != std::string::npos) Fail("password shown", msg);
      return;
    }
    if (route == 2) Fail("unverified TLS peer accepted", got->status_line);
    CheckAnswer(got.value(), req.method, answer.size());
  };

  auto first = transport.RoundTrip(req, std::chrono::nanoseconds(0), nullptr);
  check(first);
  if (keep_drained) {
    // A kept connection the peer has dropped meanwhile: a repeatable request is sent again on
    // a fresh connection and meets the same answer.
    auto second = transport.RoundTrip(req, std::chrono::nanoseconds(0), nullptr);
    check(second);
    bool repeatable = req.method == "GET" || req.method == "HEAD";
    if (repeatable && first.ok() != second.ok()) {
      Fail("retry changed the outcome", first.ok() ? second.error().message() : "ok");
    }
    if (repeatable && first.ok() &&
        (first->status != second->status || first->body != second->body ||
         first->headers != second->headers)) {
      Fail("retry changed the answer", second->status_line);
    }
  }
  transport.CloseIdle();
  return 0;
}
