/*
 * Tests the status endpoint from three sides: the exposition text and process figures, the health
 * rules at their boundary times, and the HTTP layer. The HTTP layer is tested both as plain
 * functions (Route, HandleRequestBytes) and as a live server on loopback. Live servers bind port 0
 * and find the chosen port through LocalAddress.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "stats/stats.h"
#include "status/exposition.h"
#include "status/health.h"
#include "status/server.h"
#include "support/ports.h"
#include "support/wait.h"

namespace hv::status {
namespace {

using std::chrono::milliseconds;

// The expected text fixes families in the order they were registered and checks escaping: help
// escapes backslash and line feed, and a label value also escapes the quote. Buckets are
// cumulative: 0.05 falls in le=0.1, 0.5 raises le=1 to 2, and 7 lands only in +Inf for 3. The sum
// is 0.05+0.5+7 = 7.55.
TEST(Exposition, RendersEveryKindWithHelpTypeAndEscapes) {
  stats::Registry r;
  r.GetCounter("hv_aggregator_x_total", "Lines with \\ and\nbreak.", {{"listener", "a\"b\\c\nd"}})
      .Add(3);
  r.GetGauge("hv_aggregator_depth", "Depth.").Set(2.5);
  stats::Histogram& h = r.GetHistogram("hv_aggregator_t_seconds", "Time.", {0.1, 1});
  h.Observe(0.05);
  h.Observe(0.5);
  h.Observe(7);
  std::string out;
  RenderExposition(r, nullptr, out);
  EXPECT_EQ(out,
            "# HELP hv_aggregator_x_total Lines with \\\\ and\\nbreak.\n"
            "# TYPE hv_aggregator_x_total counter\n"
            "hv_aggregator_x_total{listener=\"a\\\"b\\\\c\\nd\"} 3\n"
            "# HELP hv_aggregator_depth Depth.\n"
            "# TYPE hv_aggregator_depth gauge\n"
            "hv_aggregator_depth 2.5\n"
            "# HELP hv_aggregator_t_seconds Time.\n"
            "# TYPE hv_aggregator_t_seconds histogram\n"
            "hv_aggregator_t_seconds_bucket{le=\"0.1\"} 1\n"
            "hv_aggregator_t_seconds_bucket{le=\"1\"} 2\n"
            "hv_aggregator_t_seconds_bucket{le=\"+Inf\"} 3\n"
            "hv_aggregator_t_seconds_sum 7.55\n"
            "hv_aggregator_t_seconds_count 3\n");
}

TEST(Exposition, ProcessFiguresAreThoseOfThisProcess) {
  std::optional<ProcessFigures> p = ReadProcessFigures();
  ASSERT_TRUE(p.has_value());
  const double now = static_cast<double>(std::time(nullptr));
  // The test process started within the last hour and holds more than 1 MiB resident.
  EXPECT_GT(p->start_time_seconds, now - 3600);
  EXPECT_LE(p->start_time_seconds, now + 1);
  EXPECT_GT(p->resident_memory_bytes, 1 << 20);
  // dup opens exactly one descriptor, so the second reading must be one higher. Another thread
  // opening a descriptor between the two reads would break this.
  const int fd = ::dup(0);
  std::optional<ProcessFigures> q = ReadProcessFigures();
  ::close(fd);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->open_fds, p->open_fds + 1);
  std::string out;
  stats::Registry empty;
  // An empty registry leaves only the process families to find.
  RenderExposition(empty, &*p, out);
  for (const char* name : {"process_cpu_seconds_total", "process_resident_memory_bytes",
                           "process_open_fds", "process_start_time_seconds"}) {
    EXPECT_NE(out.find(std::string("# TYPE ") + name), std::string::npos) << name;
  }
}

TEST(Health, Rules) {
  struct Case {
    const char* what;
    HealthInputs in;
    bool healthy;
  };
  // Aggregate fields in order are tasks, now, started, interval, last_success, last_failure,
  // last_observation and spool_expired. Omitted fields keep their defaults, including the delivery
  // and idle task lists.
  const double t0 = 1'000'000;
  // Boundaries with interval 60: an expiry 119 s before now fires but one 120 s before does not.
  // With no success, the three intervals run from t0+60, so now t0+240 is 180 s, not more, and
  // t0+241 fails. "SendLoop" is not a delivery task, so its Error counts.
  const Case cases[] = {
      {"fresh start", {{{"accumulate", "OK"}}, t0 + 5, t0, 60, 0, 0}, true},
      {"a task in error", {{{"SendLoop", "Error"}}, t0 + 5, t0, 60, 0, 0}, false},
      {"a listener ended", {{{"ReceiveMessages", "Exited"}}, t0 + 5, t0, 60, 0, 0}, false},
      {"idle: no observation for minutes",
       {{{"accumulate", "Error"}, {"sender", "Started"}}, t0 + 600, t0, 60, 0, 0},
       true},
      {"spool expired a file in the last two intervals",
       {{{"sender", "Error"}}, t0 + 600, t0, 60, t0 + 590, t0 + 595, 0, t0 + 481},
       false},
      {"spool expired a file long ago",
       {{{"sender", "OK"}}, t0 + 600, t0, 60, t0 + 590, 0, 0, t0 + 480},
       true},
      {"a task stuck", {{{"dispatcher", "Unfinished"}}, t0 + 5, t0, 60, 0, 0}, false},
      {"the delivery tasks' errors alone",
       {{{"sender", "Error"}, {"dispatcher", "Error"}}, t0 + 90, t0, 60, 0, t0 + 80},
       true},
      {"failing, first upload due 3 intervals ago, not more",
       {{{"sender", "Error"}}, t0 + 240, t0, 60, 0, t0 + 230},
       true},
      {"failing, first upload due more than 3 intervals ago",
       {{{"sender", "Error"}}, t0 + 241, t0, 60, 0, t0 + 230},
       false},
      {"idle: nothing attempted", {{{"sender", "Started"}}, t0 + 9999, t0, 60, 0, 0}, true},
      {"failing since a success 181 s ago",
       {{{"sender", "Error"}}, t0 + 1181, t0, 60, t0 + 1000, t0 + 1170},
       false},
      {"recovered", {{{"sender", "OK"}}, t0 + 1181, t0, 60, t0 + 1180, t0 + 1170}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HealthReport r = EvaluateHealth(c.in);
    EXPECT_EQ(r.healthy, c.healthy) << r.body;
    EXPECT_NE(r.body.find(c.healthy ? "\"status\":\"ok\"" : "\"status\":\"failing\""),
              std::string::npos)
        << r.body;
  }
  // 70 − 58 gives 12 s since the upload and 70 − 69 gives 1 s idle; problems is an empty array
  // when healthy.
  HealthReport r = EvaluateHealth({{{"sender", "OK"}}, t0 + 70, t0, 60, t0 + 58, 0, t0 + 69});
  EXPECT_EQ(r.body,
            "{\"status\":\"ok\",\"tasks\":{\"sender\":\"OK\"},\"seconds_since_last_upload\":12,"
            "\"idle_seconds\":1,\"problems\":[]}\n");
  // No success gives null, and with no observation idle time runs from the start, 200 s. The spool
  // expired 50 s ago, under two intervals, so the body fails although the accumulate task's Error
  // is no problem.
  r = EvaluateHealth({{{"accumulate", "Error"}}, t0 + 200, t0, 60, 0, 0, 0, t0 + 150});
  EXPECT_EQ(r.body,
            "{\"status\":\"failing\",\"tasks\":{\"accumulate\":\"Error\"},"
            "\"seconds_since_last_upload\":null,\"idle_seconds\":200,"
            "\"problems\":[\"spool full: samples expired unsent\"]}\n");
}

TEST(Route, MethodsPathsAndBadRequests) {
  stats::Registry reg;
  reg.GetCounter("hv_aggregator_c_total", "C.").Add(1);
  // No process figures, and a health source that is always unhealthy, so /health answers 503.
  Sources s{&reg, false, [] { return HealthReport{false, "{}\n"}; }};
  struct Case {
    const char* request;
    int status;
  };
  // A POST with Content-Length 0 parses and gets 405, but one carrying 5 body bytes exceeds the
  // zero body limit and gets 400. A head without its blank line, garbage and an empty request are
  // also 400. The query and HTTP/1.0 are accepted.
  const Case cases[] = {
      {"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"GET /metrics?x=1 HTTP/1.0\r\n\r\n", 200},
      {"GET /health HTTP/1.1\r\nHost: x\r\n\r\n", 503},
      {"POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
      {"DELETE /health HTTP/1.1\r\n\r\n", 405},
      {"GET / HTTP/1.1\r\n\r\n", 404},
      {"GET /metricsx HTTP/1.1\r\n\r\n", 404},
      {"POST /metrics HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 400},
      {"GET /metrics HTTP/1.1\r\n", 400},
      {"garbage\r\n\r\n", 400},
      {"", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(HandleRequestBytes(c.request, s, Limits{}).status, c.status);
  }
  const Response m = HandleRequestBytes("GET /metrics HTTP/1.1\r\n\r\n", s, Limits{});
  EXPECT_EQ(m.content_type, "text/plain; version=0.0.4; charset=utf-8");
  EXPECT_EQ(m.body,
            "# HELP hv_aggregator_c_total C.\n# TYPE hv_aggregator_c_total counter\n"
            "hv_aggregator_c_total 1\n");
  // A 9000-byte header line exceeds the default 8192-byte head limit and is answered 431, not 400.
  const std::string huge = "GET /metrics HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n";
  EXPECT_EQ(HandleRequestBytes(huge, s, Limits{}).status, 431);
}

using test_support::ConnectLoopbackTcp;

// Everything the server sends until it closes, or until `deadline` passes.
std::string ReadAll(int fd, milliseconds deadline) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
    // The marker sets a timeout apart from the server closing the connection.
    if (left.count() <= 0) return out + "<deadline>";
    pollfd p{fd, POLLIN, 0};
    // A poll timeout or interruption loops back to recheck the deadline.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // Zero from read is the server's close; a read error ends the loop too.
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

std::string Exchange(int port, std::string_view request) {
  const int fd = ConnectLoopbackTcp(port);
  if (fd < 0) return "<connect failed>";
  (void)!::write(fd, request.data(), request.size());
  // An empty result means the server closed without answering.
  std::string out = ReadAll(fd, milliseconds(10000));
  ::close(fd);
  return out;
}

int PortOf(const StatusServer& s) { return test_support::PortOf(s.LocalAddress()); }

TEST(Server, AnswersAndHoldsOutSlowAndManyClients) {
  stats::Registry reg;
  reg.GetCounter("hv_aggregator_c_total", "C.").Add(4);
  Limits limits;
  // Long enough that a loaded machine still sees both slots taken before the deadline frees them.
  limits.read_deadline = milliseconds(3000);
  // Two slots, so two silent clients fill the cap.
  limits.connections = 2;
  auto server = StatusServer::Start("127.0.0.1:0", Sources{&reg, true, nullptr}, limits);
  ASSERT_TRUE(server.ok()) << server.error().message();
  const int port = PortOf(**server);

  std::string ok = Exchange(port, "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n");
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << ok;
  EXPECT_NE(ok.find("Content-Type: text/plain; version=0.0.4; charset=utf-8"), std::string::npos);
  EXPECT_NE(ok.find("\nhv_aggregator_c_total 4\n"), std::string::npos) << ok;
  EXPECT_NE(ok.find("\nprocess_open_fds "), std::string::npos) << ok;
  std::string put = Exchange(port, "PUT /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(put.rfind("HTTP/1.1 405", 0), 0u) << put;
  EXPECT_NE(put.find("Allow: GET"), std::string::npos) << put;
  EXPECT_EQ(Exchange(port, "GET /x HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404", 0), 0u);
  // 64 KiB of header, far over the 8192-byte limit, still gets a 431 answer.
  const std::string huge = "GET /metrics HTTP/1.1\r\nX: " + std::string(64 << 10, 'a') + "\r\n\r\n";
  EXPECT_EQ(Exchange(port, huge).rfind("HTTP/1.1 431", 0), 0u);

  // Two silent clients take both slots: a third is closed at once, and the silent ones are
  // closed at the read deadline, after which the endpoint answers again.
  const int slow1 = ConnectLoopbackTcp(port);
  const int slow2 = ConnectLoopbackTcp(port);
  ASSERT_GE(slow1, 0);
  ASSERT_GE(slow2, 0);
  (void)!::write(slow1, "GET /met", 8);  // a request that never ends
  // Retried because the slow connections may not have been accepted yet when the first probe
  // arrives. An empty exchange is a connection closed at accept.
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return Exchange(port, "GET /metrics HTTP/1.1\r\n\r\n").empty(); }, milliseconds(5000),
      "a connection over the cap is closed without an answer"));
  // Both are closed at the 3 s deadline without a byte of answer: slow1 holds an unfinished
  // request and slow2 has sent nothing.
  EXPECT_EQ(ReadAll(slow1, milliseconds(10000)), "");
  EXPECT_EQ(ReadAll(slow2, milliseconds(10000)), "");
  ::close(slow1);
  ::close(slow2);
  // Retried because a slot is freed only when its session is destroyed.
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return Exchange(port, "GET /metrics HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200", 0) == 0; },
      milliseconds(5000), "the endpoint answers again once the slow clients were closed"));
}

TEST(Server, ReadsARequestInPiecesAndRefusesOneCutShort) {
  stats::Registry reg;
  auto server = StatusServer::Start("127.0.0.1:0", Sources{&reg, false, nullptr});
  ASSERT_TRUE(server.ok()) << server.error().message();
  const int port = PortOf(**server);
  struct Case {
    std::vector<std::string> pieces;
    bool half_close;  // the client ends its side after the pieces
    std::string_view want;
  };
  // Pieces must be joined across reads into one head. A head cut off by a half-close is answered
  // 400, a whole request still gets its 404 despite the half-close, and a connection with nothing
  // sent is closed silently.
  const Case cases[] = {
      {{"GET /met", "rics HTTP/1.1\r\nHo", "st: a\r", "\n\r\n"}, false, "HTTP/1.1 200 OK\r\n"},
      {{"GET /metrics HTTP/1.1\r\n", "Host: a\r\n"}, true, "HTTP/1.1 400 Bad Request\r\n"},
      {{"GET /x HTTP/1.0\r\n\r\n"}, true, "HTTP/1.1 404 Not Found\r\n"},
      {{}, true, ""},  // nothing sent: closed without an answer
  };
  for (const Case& c : cases) {
    const int fd = ConnectLoopbackTcp(port);
    ASSERT_GE(fd, 0);
    for (const std::string& piece : c.pieces) {
      ASSERT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
      std::this_thread::sleep_for(milliseconds(20));  // so that the server reads each apart
    }
    // Half-closing sends end of stream while the socket can still read the answer.
    if (c.half_close) ::shutdown(fd, SHUT_WR);
    const std::string got = ReadAll(fd, milliseconds(10000));
    ::close(fd);
    if (c.want.empty()) {
      EXPECT_EQ(got, "");
    } else {
      EXPECT_EQ(got.substr(0, c.want.size()), c.want) << got;
    }
  }
}

TEST(Server, ServesAPassedListeningSocketAndLeavesItToTheManager) {
  // The service manager's listening socket; the server gets a copy of it.
  const int manager_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(manager_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(manager_fd, 8), 0);
  // The server gets a duplicate descriptor and closes only that one on reset. The null registry
  // does no harm because only /health is requested.
  auto server = StatusServer::Adopt(::dup(manager_fd), Sources{nullptr, false, [] {
                                                                 return HealthReport{true, "{}\n"};
                                                               }});
  const int port = PortOf(*server);
  std::string ok = Exchange(port, "GET /health HTTP/1.1\r\nHost: a\r\n\r\n");
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << ok;
  server.reset();
  // The socket still listens for the next instance.
  const int next = ConnectLoopbackTcp(port);
  EXPECT_GE(next, 0);
  if (next >= 0) ::close(next);
  ::close(manager_fd);
}

TEST(Server, BindFailureIsReturned) {
  auto first = StatusServer::Start("127.0.0.1:0", Sources{}, Limits{});
  ASSERT_TRUE(first.ok());
  // Binding the first server's address while it listens fails, and the error names the address
  // after the "status endpoint" prefix.
  auto second = StatusServer::Start((*first)->LocalAddress(), Sources{}, Limits{});
  ASSERT_FALSE(second.ok());
  EXPECT_NE(second.error().message().find("status endpoint 127.0.0.1:"), std::string::npos)
      << second.error().message();
  // An address with no colon at all is refused before any resolving.
  EXPECT_FALSE(StatusServer::Start("nonsense", Sources{}, Limits{}).ok());
}

}  // namespace
}  // namespace hv::status
