#include "net/transport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "base/error.h"
#include "log/log.h"
#include "net/http.h"
#include "net/proxy.h"
#include "support/loopback_server.h"

namespace hv::net::transport_test {
namespace {

using std::chrono::milliseconds;
using test_support::DrainUntilClosed;
using test_support::ReadRequest;
using test_support::TestServer;
using test_support::WriteAll;

// Collects log lines for the life of the test.
class LogCapture {
 public:
  LogCapture() {
    auto sink = std::make_unique<Sink>(this);
    log::UseLineWriter(std::make_unique<log::LineWriter>(std::move(sink), 0));
  }
  ~LogCapture() { log::UseLineWriter(std::make_unique<log::LineWriter>(2)); }

  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mu_);
    return lines_;
  }
  // Waits until a line containing `text` arrives.
  void WaitFor(const std::string& text) {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] {
      for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }

 private:
  class Sink : public log::Sink {
   public:
    explicit Sink(LogCapture* owner) : owner_(owner) {}
    void WriteLine(log::LogLevel, std::string_view line) override {
      std::lock_guard<std::mutex> lock(owner_->mu_);
      owner_->lines_.emplace_back(line);
      owner_->cv_.notify_all();
    }

   private:
    LogCapture* owner_;
  };
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
};

// An environment holding exactly `vars`.
class FakeEnv : public base::FakeEnv {
 public:
  explicit FakeEnv(const std::map<std::string, std::string>& vars) {
    for (const auto& [name, value] : vars) Set(name, value);
  }
};

// An HTTP origin that answers every request on a connection with `answer` and records the
// requests it read.
class Origin {
 public:
  explicit Origin(std::string answer, bool close_after_each = false)
      : answer_(std::move(answer)),
        close_(close_after_each),
        server_([this](int fd) { Serve(fd); }) {}

  std::string url(std::string_view path = "/") const {
    return "http://" + server_.Address() + std::string(path);
  }
  std::string Address() const { return server_.Address(); }
  int Accepted() const { return server_.Accepted(); }
  // Waits until the origin has closed `n` connections.
  void WaitClosed(int n) {
    std::unique_lock<std::mutex> lock(mu_);
    closed_cv_.wait(lock, [&] { return closed_count_ >= n; });
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }

 private:
  void Serve(int fd) {
    std::string head, body;
    while (ReadRequest(fd, head, body)) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        requests_.push_back(head + body);
      }
      WriteAll(fd, answer_);
      if (close_) {
        ::shutdown(fd, SHUT_RDWR);
        std::lock_guard<std::mutex> lock(mu_);
        ++closed_count_;
        closed_cv_.notify_all();
        return;
      }
    }
  }

  std::string answer_;
  bool close_;
  std::mutex mu_;
  std::vector<std::string> requests_;
  int closed_count_ = 0;
  std::condition_variable closed_cv_;
  TestServer server_;
};

const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Hv-Meta-Count: 42\r\n\r\nok";

TEST(TransportTest, SendsTheRequestAndReusesTheConnection) {
  Origin origin(kOk);
  Transport t(TransportOptions{});
  HttpRequest req{"POST", origin.url("/v2/x?y=1"), {{"Authorization", "Bearer tok"}}, "body"};
  for (int i = 0; i < 3; ++i) {
    auto resp = t.RoundTrip(req, std::chrono::seconds(10), nullptr);
    ASSERT_TRUE(resp.ok()) << resp.error().message();
    EXPECT_EQ(resp->status, 200);
    EXPECT_EQ(resp->status_line, "200 OK");
    EXPECT_EQ(resp->proto, "HTTP/1.1");
    EXPECT_EQ(resp->Header("x-hv-meta-count"), "42");
    EXPECT_EQ(resp->body, "ok");
  }
  EXPECT_EQ(origin.Accepted(), 1);
  EXPECT_EQ(t.IdleCount(), 1u);
  auto requests = origin.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], "POST /v2/x?y=1 HTTP/1.1\r\nHost: " + origin.Address() +
                             "\r\nAuthorization: Bearer tok\r\nContent-Length: 4\r\n\r\nbody");
}

TEST(TransportTest, ServerClosingAKeptConnectionIsNotAFailure) {
  // The answer leaves the connection in the pool; the origin then closes it. A later request
  // of any method must not be sent on it. A GET racing with the close is also repeated.
  Origin origin(kOk, /*close_after_each=*/true);
  Transport t(TransportOptions{});
  int n = 0;
  for (const char* method : {"GET", "POST", "GET", "POST"}) {
    auto resp = t.RoundTrip({method, origin.url(), {}, ""}, std::chrono::seconds(10), nullptr);
    ASSERT_TRUE(resp.ok()) << method << ": " << resp.error().message();
    origin.WaitClosed(++n);
  }
  EXPECT_EQ(origin.Accepted(), 4);
  auto racing = t.RoundTrip({"GET", origin.url(), {}, ""}, std::chrono::seconds(10), nullptr);
  ASSERT_TRUE(racing.ok()) << racing.error().message();
  auto again = t.RoundTrip({"GET", origin.url(), {}, ""}, std::chrono::seconds(10), nullptr);
  ASSERT_TRUE(again.ok()) << again.error().message();
}

TEST(TransportTest, AnswersAreReadAsTheyAreFramed) {
  struct Case {
    const char* name;
    std::string method;
    std::string answer;
    int status;
    std::string body;
  } cases[] = {
      {"redirect is returned, not followed", "GET",
       "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", 302, ""},
      {"chunked", "GET",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", 200,
       "abcde"},
      {"body until close", "GET", "HTTP/1.0 503 Service Unavailable\r\n\r\ndown", 503, "down"},
      {"continue then answer", "POST",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", 204, ""},
      {"head has no body", "HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Origin origin(c.answer, /*close_after_each=*/true);
    Transport t(TransportOptions{});
    auto resp =
        t.RoundTrip({c.method, origin.url("/a"), {}, ""}, std::chrono::seconds(10), nullptr);
    ASSERT_TRUE(resp.ok()) << resp.error().message();
    EXPECT_EQ(resp->status, c.status);
    EXPECT_EQ(resp->body, c.body);
    EXPECT_EQ(origin.Requests().size(), 1u);
  }
}

TEST(TransportTest, BadAnswersAndRequestsFailClearly) {
  struct Case {
    const char* name;
    std::string answer;
    HttpRequest req;   // url "" = the origin's
    std::string want;  // after `<Op> "<url>": `
  } cases[] = {
      {"garbage", "garbage\r\n\r\n", {"GET", "", {}, ""}, "malformed HTTP response: "},
      {"closed before answering", "", {"GET", "", {}, ""}, "EOF"},
      {"short body",
       "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
       {"GET", "", {}, ""},
       "unexpected EOF"},
      {"header injection",
       kOk,
       {"GET", "", {{"X-A", "v\r\nX-B: w"}}, ""},
       "net/http: invalid header field value for \"X-A\""},
      {"scheme", kOk, {"GET", "ftp://h/", {}, ""}, "unsupported protocol scheme \"ftp\""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Origin origin(c.answer, /*close_after_each=*/true);
    Transport t(TransportOptions{});
    if (c.req.url.empty()) c.req.url = origin.url();
    auto resp = t.RoundTrip(c.req, std::chrono::seconds(10), nullptr);
    ASSERT_FALSE(resp.ok());
    std::string prefix = "Get \"" + c.req.url + "\": ";
    EXPECT_EQ(resp.error().message().substr(0, prefix.size() + c.want.size()), prefix + c.want);
  }
}

TEST(TransportTest, TimeoutsHaveDistinctTexts) {
  TestServer silent([](int fd) { DrainUntilClosed(fd); });
  std::string url = "http://" + silent.Address() + "/slow";
  struct Case {
    const char* name;
    std::chrono::nanoseconds header_timeout;
    std::chrono::nanoseconds rw_timeout;
    std::chrono::nanoseconds total;
    std::string want;  // a part of the detail
    bool io_timeout;
  } cases[] = {
      {"response header",
       milliseconds(80),
       {},
       std::chrono::seconds(10),
       "net/http: timeout awaiting response headers",
       false},
      {"read deadline", {}, milliseconds(80), std::chrono::seconds(10), ": i/o timeout", true},
      {"total",
       {},
       {},
       milliseconds(80),
       "net/http: request canceled (Client.Timeout exceeded while awaiting headers)",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransportOptions opts;
    opts.response_header_timeout = c.header_timeout;
    Transport t(opts);
    SetConnRWTimeout(c.rw_timeout);
    auto resp = t.RoundTrip({"GET", url, {}, ""}, c.total, nullptr);
    SetConnRWTimeout({});
    ASSERT_FALSE(resp.ok());
    std::string msg = resp.error().message();
    EXPECT_EQ(msg.rfind("Get \"" + url + "\": ", 0), 0u) << msg;
    EXPECT_NE(msg.find(c.want), std::string::npos) << msg;
    EXPECT_EQ(msg.find("i/o timeout") != std::string::npos, c.io_timeout) << msg;
  }
}

TEST(TransportTest, ClientTimeoutIsAuditedAndCancelIsNot) {
  TestServer silent([](int fd) { DrainUntilClosed(fd); });
  LogCapture capture;
  Transport t(TransportOptions{});
  auto resp = t.RoundTrip({"GET", "http://" + silent.Address() + "/slow?x=\"1\"", {}, ""},
                          milliseconds(50), nullptr);
  ASSERT_FALSE(resp.ok());
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("[WARN]"), std::string::npos);
  EXPECT_NE(lines[0].find("Cancelling request with uri \"/slow?x=\\\"1\\\"\""), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("Request with uri \"/slow?x=\\\"1\\\"\" successfully cancelled after "),
            std::string::npos)
      << lines[1];

  CancelToken token;
  token.Cancel();
  resp = t.RoundTrip({"GET", "http://" + silent.Address() + "/", {}, ""}, {}, &token);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().message(),
            "Get \"http://" + silent.Address() + "/\": net/http: request canceled");
  EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(TransportTest, SlowCancellationDumpsTheStackWhenAsked) {
  LogCapture capture;
  SetStackDumpOnCancel(true);
  // The cancel operation only returns once the dump has been written.
  AuditCancel(
      "/x", [&] { capture.WaitFor("[INFO]"); }, milliseconds(1));
  SetStackDumpOnCancel(false);
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 3u);
  const std::string& dump = lines[1];
  std::string hex = dump.substr(dump.rfind(' ') + 1);
  while (!hex.empty() && hex.back() == '\n') hex.pop_back();
  ASSERT_FALSE(hex.empty());
  EXPECT_EQ(hex.size() % 2, 0u);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << dump;

  // A quick cancellation logs only the two warnings.
  AuditCancel(
      "/y", [] {}, std::chrono::seconds(60));
  EXPECT_EQ(capture.Lines().size(), 5u);
}

TEST(NetSetupTest, ProxyChoice) {
  struct Case {
    std::string proxy_uri, want_error;
  } cases[] = {
      {"", ""},
      {"auto", ""},
      {"http://proxy:3128", ""},
      {"socks5://proxy", ""},
      {"ftp://proxy", "unknown scheme ftp"},
      {"socks5://proxy:0", "proxy: invalid port in proxy:0"},
      {"http://user:secret@proxy:port",
       "parse \"http://user:xxxxx@proxy:port\": invalid URL (details withheld: it carries a "
       "password)"},
      {"http://proxy:port", "parse \"http://proxy:port\": invalid port \":port\" after host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proxy_uri);
    base::Error err = NetSetup(c.proxy_uri, false);
    EXPECT_EQ(err.message(), c.want_error);
  }
  ASSERT_FALSE(NetSetup("", false));
}

// A forward proxy stand-in that answers every request itself, recording what it got.
TEST(NetSetupTest, HttpProxyFixedOrFromEnvironment) {
  Origin proxy("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nproxy");
  Origin origin("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\norigin");
  struct Case {
    const char* name;
    std::string proxy_uri;
    std::map<std::string, std::string> env;
    std::string want_body;
  } cases[] = {
      {"fixed", "http://user:pw@" + proxy.Address(), {}, "proxy"},
      {"environment", "auto", {{"HTTP_PROXY", "http://user:pw@" + proxy.Address()}}, "proxy"},
      {"environment ignored", "", {{"HTTP_PROXY", "http://" + proxy.Address()}}, "origin"},
      {"no_proxy",
       "auto",
       {{"HTTP_PROXY", "http://" + proxy.Address()}, {"NO_PROXY", "127.0.0.1"}},
       "origin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env(c.env);
    ASSERT_FALSE(NetSetup(c.proxy_uri, false, env));
    auto resp = RoundTrip({"GET", origin.url("/p?q=1"), {}, ""}, std::chrono::seconds(10));
    ASSERT_TRUE(resp.ok()) << resp.error().message();
    EXPECT_EQ(resp->body, c.want_body);
  }
  auto seen = proxy.Requests();
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& r : seen) {
    EXPECT_EQ(r.rfind("GET " + origin.url("/p?q=1") + " HTTP/1.1\r\n", 0), 0u) << r;
    EXPECT_NE(r.find("Proxy-Authorization: Basic dXNlcjpwdw==\r\n"), std::string::npos) << r;
  }
  ASSERT_FALSE(NetSetup("", false));
}

TEST(NetSetupTest, SocksFromEnvironmentWinsOverHttpProxy) {
  int port;
  {
    TestServer gone([](int) {});
    port = gone.port();
  }
  std::string socks = "127.0.0.1:" + std::to_string(port);
  Origin http_proxy(kOk);
  FakeEnv env({{"SOCKS_SERVER", socks}, {"HTTP_PROXY", "http://" + http_proxy.Address()}});
  ASSERT_FALSE(NetSetup("auto", false, env));
  auto resp = RoundTrip({"GET", "http://example.com/", {}, ""}, std::chrono::seconds(10));
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().message(),
            "Get \"http://example.com/\": dial tcp " + socks + ": connect: connection refused");
  EXPECT_EQ(http_proxy.Accepted(), 0);
  ASSERT_FALSE(NetSetup("", false));
}

TEST(BuiltinRootsTest, EmbeddedBundleHasCertificates) {
  std::string_view pem = BuiltinRootsPem();
  EXPECT_NE(pem.find("-----BEGIN CERTIFICATE-----"), std::string_view::npos);
  Transport t(TransportOptions{});
  EXPECT_FALSE(t.UseRoots(pem));
  EXPECT_EQ(t.UseRoots("not a certificate").message(), "invalid PEM");
}

}  // namespace
}  // namespace hv::net::transport_test
