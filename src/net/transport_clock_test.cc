// The transport's request time-outs read its injected clock: on a FakeClock they run out when
// the test advances the clock, never on their own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "net/transport.h"
#include "runtime/clock.h"
#include "support/loopback_server.h"
#include "support/wait.h"

namespace hv::net {
namespace {

using test_support::DrainUntilClosed;
using test_support::TestServer;

// A RoundTrip on its own thread against a server that reads the request and never answers.
class SilentExchange {
 public:
  explicit SilentExchange(TransportOptions options, std::chrono::nanoseconds total)
      : server_([](int fd) { DrainUntilClosed(fd); }), transport_(std::move(options)) {
    url_ = "http://" + server_.Address() + "/slow";
    result_ = std::async(std::launch::async, [this, total] {
      return transport_.RoundTrip(HttpRequest{"GET", url_, {}, ""}, total, &cancel_);
    });
  }
  ~SilentExchange() {
    cancel_.Cancel();  // releases a RoundTrip that is still waiting when a test failed
    if (result_.valid()) result_.wait();
  }

  bool Connected() const { return server_.Accepted() > 0; }
  bool Returned() const {
    return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  // The error text once the exchange has returned (waits at most 30 s).
  std::string Error() {
    if (result_.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      return "still waiting after 30 s";
    }
    base::Result<HttpResponse> r = result_.get();
    return r.ok() ? "answered" : r.error().message();
  }
  const std::string& url() const { return url_; }

 private:
  TestServer server_;
  Transport transport_;
  CancelToken cancel_;
  std::string url_;
  std::future<base::Result<HttpResponse>> result_;
};

TEST(TransportClockTest, TimeOutsRunOutWhenTheFakeClockIsAdvanced) {
  struct Case {
    const char* name;
    std::chrono::nanoseconds header_timeout;
    std::chrono::nanoseconds total;     // 0: none
    std::chrono::nanoseconds short_of;  // an advance that must not end the exchange
    std::string want;                   // after `Get "<url>": `
  } cases[] = {
      {"response header", std::chrono::seconds(30), std::chrono::nanoseconds(0),
       std::chrono::seconds(29), "net/http: timeout awaiting response headers"},
      {"total", std::chrono::nanoseconds(0), std::chrono::seconds(60), std::chrono::seconds(59),
       "net/http: request canceled (Client.Timeout exceeded while awaiting headers)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::FakeClock clock;
    TransportOptions options;
    options.response_header_timeout = c.header_timeout;
    options.clock = &clock;
    SilentExchange ex(options, c.total);
    ASSERT_TRUE(test_support::WaitFor([&] { return ex.Connected(); },
                                      test_support::kDefaultDeadline,
                                      "the server accepted the request's connection"));
    clock.Advance(c.short_of);
    // The transport looks at its clock every few milliseconds: give it many chances to stop
    // wrongly before checking that it did not.
    EXPECT_FALSE(test_support::WaitFor([&] { return ex.Returned(); },
                                       std::chrono::milliseconds(200), "the exchange returned"));
    clock.Advance(std::chrono::seconds(60));
    EXPECT_EQ(ex.Error(), "Get \"" + ex.url() + "\": " + c.want);
  }
}

}  // namespace
}  // namespace hv::net
