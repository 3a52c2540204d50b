// The status endpoint of hv-aggregator: its metrics count known traffic, pass promtool and are
// scraped by a real Prometheus server; /health follows the uploads; bad requests do not stop
// ingest; listen addresses are never taken from the API.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::HasSubstr;

// Result of one exchange; a status of 0 means the connect or send failed, or the bytes read did
// not start with an HTTP/1.1 status line and a blank line ending the header.
struct HttpAnswer {
  int status = 0;  // 0: no answer
  // The status line and headers without the CRLF CRLF that ends them; the body is the raw rest and
  // is not decoded by Content-Length or chunking.
  std::string head;
  std::string body;
};

// One HTTP/1.1 exchange with 127.0.0.1:port; the answer read until the server closes or
// `deadline` passes.
HttpAnswer HttpExchange(int port, std::string_view request, milliseconds deadline = seconds(10)) {
  HttpAnswer a;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect and a failed send end alike, with the socket closed and status 0.
  // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE in the test process.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(request.size())) {
    ::close(fd);
    return a;
  }
  std::string all;
  // The deadline is absolute on the steady clock, so each poll waits only for what is left of it.
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // A poll that times out or is interrupted goes back to the top, where the remaining time is
    // checked again and the loop ends once it is spent.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[16384];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read of 0 means the server closed, which ends the answer; a server that keeps the
    // connection open makes every exchange last the whole deadline.
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  const size_t split = all.find("\r\n\r\n");
  // Bytes that arrived but are not an HTTP/1.1 answer with a complete header still give status 0.
  if (all.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos) return a;
  // The code sits at offsets 9 to 11, right after "HTTP/1.1 ", e.g. "HTTP/1.1 404 Not Found" gives
  // 404.
  a.status = std::stoi(all.substr(9, 3));
  a.head = all.substr(0, split);
  a.body = all.substr(split + 4);
  return a;
}

HttpAnswer Get(int port, std::string_view path, milliseconds deadline = seconds(10)) {
  // The request has no Connection header, so the answer ends only when the server closes or the
  // deadline passes.
  return HttpExchange(port, "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                      deadline);
}

// The value of the sample `series` (name with its labels as rendered) in an exposition; nullopt
// when absent.
std::optional<double> Sample(const std::string& exposition, const std::string& series) {
  // The leading newline anchors the match at a line start, so a sample line is found but a "#
  // TYPE" line is not; the trailing space rejects longer names that begin with `series`.
  const std::string key = "\n" + series + " ";
  // The exposition gets a newline in front so its first line matches too; `at` indexes that longer
  // string, hence the -1 below. With "a 5\n" and series "a", at is 0 and the value is read from
  // offset 0-1+3 = 2, giving 5.
  const size_t at = ("\n" + exposition).find(key);
  if (at == std::string::npos) return std::nullopt;
  // stod stops at the first character that is not part of the number, such as the line's newline.
  return std::stod(exposition.substr(at - 1 + key.size()));
}

// An absent sample counts as 0, so waits can compare it before the agent has counted anything.
double SampleOr0(const std::string& exposition, const std::string& series) {
  return Sample(exposition, series).value_or(0);
}

// Waits until the agent logs that its status endpoint listens.
::testing::AssertionResult StatusUp(AgentUnderTest& a) {
  // The whole stderr so far is searched on every poll.
  return test_support::WaitFor(
      [&] { return a.Stderr().find("status endpoint listening on") != std::string::npos; },
      test_support::kDefaultDeadline, "the status endpoint listens");
}

constexpr const char* kPromtool = "/usr/bin/promtool";
constexpr const char* kPrometheus = "/usr/bin/prometheus";

// Each count checked below is derived from the exact traffic this test sends.
TEST(StatusEndpointTest, MetricsCountKnownTrafficAndPassPromtool) {
  AgentUnderTest a(181);
  ASSERT_TRUE(a.StartSink());
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(StatusUp(a)) << a.Stderr();

  // Five text datagrams of three lines, one of them bad (a name that is not legal); two good
  // binary messages of two records and one whose header lies about its size.
  for (int i = 0; i < 5; ++i) {
    // Each datagram holds two good lines and one bad name, so five datagrams give 10 text
    // observations and 5 name errors.
    ASSERT_TRUE(a.SendText("st.a 1 c\nst.b 2 g\n-bad- 1 c\n"));
  }
  // Two records per message, sent twice: 4 binary observations, and with the 10 text ones the
  // accumulator sees 14.
  const std::string good = BinaryMessage(181, NowSecond(), {{1, 'c', "bin.a"}, {2, 'g', "bin.b"}});
  ASSERT_TRUE(a.SendBinary(good));
  ASSERT_TRUE(a.SendBinary(good));
  std::string bad = good;
  // The altered copy is still received, so the binary listener counts three datagrams, of which
  // only two decode.
  bad[1] = static_cast<char>(bad[1] + 1);
  ASSERT_TRUE(a.SendBinary(bad));

  // Bad requests on the way: each gets its status, and ingest is not disturbed.
  EXPECT_EQ(
      HttpExchange(a.status_port, "POST /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n").status,
      405);
  EXPECT_EQ(Get(a.status_port, "/nothing").status, 404);
  EXPECT_EQ(HttpExchange(a.status_port,
                         "GET /metrics HTTP/1.1\r\nX: " + std::string(100000, 'x') + "\r\n\r\n")
                .status,
            431);

  std::string text;
  // Counters are updated after the datagrams are received, so the scrape is repeated until every
  // datagram is counted; the exact values are then checked on the last body.
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        HttpAnswer m = Get(a.status_port, "/metrics");
        text = m.body;
        return m.status == 200 &&
               SampleOr0(text, "hv_aggregator_ingest_datagrams_total{listener=\"binary\"}") == 3 &&
               SampleOr0(text, "hv_aggregator_ingest_datagrams_total{listener=\"text\"}") == 5 &&
               SampleOr0(text, "hv_aggregator_accumulator_observations_total") >= 14;
      },
      test_support::kDefaultDeadline, "the scrape shows every datagram"))
      << text;
  EXPECT_EQ(Sample(text, "hv_aggregator_ingest_observations_total{listener=\"text\"}"), 10);
  EXPECT_EQ(
      Sample(text, "hv_aggregator_ingest_decode_errors_total{listener=\"text\",reason=\"name\"}"),
      5);
  EXPECT_EQ(Sample(text, "hv_aggregator_ingest_observations_total{listener=\"binary\"}"), 4);
  EXPECT_EQ(
      Sample(text, "hv_aggregator_ingest_decode_errors_total{listener=\"binary\",reason=\"size\"}"),
      1);
  EXPECT_EQ(Sample(text, "hv_aggregator_ingest_kernel_drops_total{listener=\"text\"}"), 0);
  EXPECT_GT(SampleOr0(text, "hv_aggregator_ingest_receive_buffer_bytes{listener=\"text\"}"), 0);
  EXPECT_EQ(Sample(text, "hv_aggregator_accumulator_observations_total"), 14);
  EXPECT_GE(SampleOr0(text, "hv_aggregator_checkins_total{result=\"ok\"}"), 1);
  EXPECT_GT(SampleOr0(text, "process_start_time_seconds"), 1e9);
  EXPECT_GT(SampleOr0(text, "process_resident_memory_bytes"), 0);
  EXPECT_THAT(text, HasSubstr("# TYPE hv_aggregator_ingest_datagrams_total counter\n"));
  EXPECT_THAT(text, HasSubstr("# TYPE process_cpu_seconds_total counter\n"));

  // A fresh scrape, since only its body was kept above and the Content-Type is in the head.
  HttpAnswer m = Get(a.status_port, "/metrics");
  EXPECT_THAT(m.head, HasSubstr("Content-Type: text/plain; version=0.0.4; charset=utf-8"));
  if (test_support::HaveProgram(kPromtool)) {
    test_support::WriteFile(a.dir.Path("scrape.txt"), m.body);
    // promtool reads the exposition on stdin, so it is run through a shell that redirects the
    // saved file.
    test_support::ChildProcess promtool(
        {.argv = {"/bin/sh", "-c",
                  std::string(kPromtool) + " check metrics < " + a.dir.Path("scrape.txt")},
         .stdout_path = a.dir.Path("promtool.out"),
         .stderr_path = a.dir.Path("promtool.err")});
    std::optional<test_support::ExitStatus> st = promtool.Wait(seconds(30));
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->code, 0) << test_support::ReadFile(a.dir.Path("promtool.out"))
                           << test_support::ReadFile(a.dir.Path("promtool.err"));
    // promtool reports lint findings on its output; a clean exposition has none.
    EXPECT_EQ(test_support::ReadFile(a.dir.Path("promtool.out")), "");
    EXPECT_EQ(test_support::ReadFile(a.dir.Path("promtool.err")), "");
  } else {
    // A missing promtool fails the test instead of skipping it.
    ADD_FAILURE() << kPromtool << " is missing: run scripts/install-deps.sh";
  }

  HttpAnswer h = Get(a.status_port, "/health");
  EXPECT_EQ(h.status, 200) << h.body;
  EXPECT_THAT(h.head, HasSubstr("Content-Type: application/json"));
  const boost::json::object health = boost::json::parse(h.body).as_object();
  EXPECT_EQ(health.at("status").as_string(), "ok");
  EXPECT_TRUE(health.at("tasks").as_object().contains("accumulate")) << h.body;
  // Wait with a zero timeout has no value while the agent still runs, so none of the bad requests
  // stopped it.
  EXPECT_FALSE(a.agent->Wait(milliseconds(0)).has_value()) << a.Stderr();
}

TEST(StatusEndpointTest, HealthFailsWhileUploadsFailAndRecovers) {
  AgentUnderTest a(182);
  // Uploads are refused while the outage file exists; a minute lasts two seconds.
  const std::string outage = a.dir.Path("outage");
  test_support::WriteFile(outage, "");
  ASSERT_TRUE(a.StartSink({"--status-while", "/metrics/series=503," + outage}));
  ASSERT_TRUE(a.Start({}, {"__HV_TEST_MINUTE_SECONDS=2"}));
  ASSERT_TRUE(StatusUp(a)) << a.Stderr();
  HttpAnswer h;
  // Traffic keeps flowing, so the accumulator never reports an idle error.
  auto poll_health = [&](int want) {
    a.SendText("health.tick 1 c\n");
    h = Get(a.status_port, "/health");
    return h.status == want;
  };
  ASSERT_TRUE(test_support::WaitFor([&] { return poll_health(503); }, seconds(60),
                                    "/health answers 503 while uploads fail"))
      << h.status << " " << h.body;
  const boost::json::object failing = boost::json::parse(h.body).as_object();
  EXPECT_EQ(failing.at("status").as_string(), "failing");
  // No upload has succeeded yet, so the time since the last one is null.
  EXPECT_TRUE(failing.at("seconds_since_last_upload").is_null()) << h.body;
  EXPECT_THAT(h.body, HasSubstr("no upload has succeeded yet"));
  HttpAnswer m = Get(a.status_port, "/metrics");
  // At least three failed uploads are counted by the time /health answers 503.
  EXPECT_GE(SampleOr0(m.body, "hv_aggregator_uploads_total{result=\"error\"}"), 3) << m.body;

  std::filesystem::remove(outage);  // the API recovers

  ASSERT_TRUE(test_support::WaitFor([&] { return poll_health(200); }, seconds(90),
                                    "/health answers 200 once uploads succeed"))
      << h.status << " " << h.body;
  const boost::json::object ok = boost::json::parse(h.body).as_object();
  EXPECT_EQ(ok.at("status").as_string(), "ok");
  // With minutes of two seconds an upload follows soon after the outage ends, so the last success
  // is at most 4 seconds old.
  EXPECT_LE(ok.at("seconds_since_last_upload").as_int64(), 4) << h.body;
  m = Get(a.status_port, "/metrics");
  EXPECT_GE(SampleOr0(m.body, "hv_aggregator_uploads_total{result=\"ok\"}"), 1) << m.body;
  EXPECT_GT(SampleOr0(m.body, "hv_aggregator_upload_last_success_timestamp_seconds"), 1e9);
  EXPECT_GT(SampleOr0(m.body, "hv_aggregator_upload_bytes_total"), 0);
}

TEST(StatusEndpointTest, AnIdleAgentIsHealthy) {
  AgentUnderTest a(184);
  ASSERT_TRUE(a.StartSink());
  // Minutes of two seconds: the idle minute below spans many upload intervals.
  ASSERT_TRUE(a.Start({}, {"__HV_TEST_MINUTE_SECONDS=2"}));
  ASSERT_TRUE(StatusUp(a)) << a.Stderr();
  // Nothing is sent: after 60 seconds the accumulate task reports Error to the check-in.
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        return a.Stderr().find("accumulate: no metrics in the past 60 seconds") !=
               std::string::npos;
      },
      seconds(90), "the accumulate task reports a minute without metrics"))
      << a.Stderr();
  HttpAnswer h = Get(a.status_port, "/health");
  EXPECT_EQ(h.status, 200) << h.body;
  const boost::json::object health = boost::json::parse(h.body).as_object();
  EXPECT_EQ(health.at("status").as_string(), "ok") << h.body;
  // The accumulate task reports Error, yet the status stays "ok" with no problems listed: idleness
  // alone does not fail /health.
  EXPECT_EQ(health.at("tasks").at("accumulate").as_string(), "Error") << h.body;
  EXPECT_GE(health.at("idle_seconds").as_int64(), 60) << h.body;
  EXPECT_TRUE(health.at("problems").as_array().empty()) << h.body;
}

TEST(StatusEndpointTest, ListenAddressIsNeverTakenFromTheApiAndABusyPortOnlyWarns) {
  // The API offers a status address; the agent's own is taken by another socket.
  const int offered = test_support::FreeLoopbackPort();
  AgentUnderTest a(183);
  // The agent is given no status address of its own, so it uses its default while the sink offers
  // a different one.
  a.pass_status_uri = false;
  ASSERT_TRUE(a.StartSink({}, R"({"status-uri": "127.0.0.1:)" + std::to_string(offered) + R"("})"));
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        // The default address may be busy on the test machine, so either outcome is accepted.
        return a.Stderr().find("status endpoint listening on 127.0.0.1:8036") !=
                   std::string::npos ||
               a.Stderr().find("status endpoint not started") != std::string::npos;
      },
      test_support::kDefaultDeadline, "the status endpoint starts or warns"))
      << a.Stderr();
  // Status 0 means nothing answered on the address the API offered.
  EXPECT_EQ(Get(offered, "/metrics").status, 0) << "the endpoint listens where the API said";

  // An agent whose status port another agent holds: a warning, and it runs on.
  AgentUnderTest holder(185);
  ASSERT_TRUE(holder.Start());
  AgentUnderTest b(184);
  // b is pointed at the port the holder listens on, and is started only after the holder listens,
  // so its bind fails.
  b.status_port = holder.status_port;
  ASSERT_TRUE(StatusUp(holder)) << holder.Stderr();
  ASSERT_TRUE(b.Start());
  ASSERT_TRUE(test_support::WaitFor(
      [&] { return b.Stderr().find("status endpoint not started:") != std::string::npos; },
      test_support::kDefaultDeadline, "the bind failure is logged"))
      << b.Stderr();
  EXPECT_THAT(b.Stderr(), HasSubstr("[WARN]"));
  // b still takes traffic and is still running half a second later.
  EXPECT_TRUE(b.SendText("busy.port 1 c\n"));
  EXPECT_FALSE(b.agent->Wait(milliseconds(500)).has_value()) << b.Stderr();
}

// Percent-encodes a PromQL query for a URL.
std::string UrlEncode(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
      out += static_cast<char>(c);
    } else {
      // Four bytes hold '%', two hex digits and the terminating NUL; the unsigned char keeps bytes
      // above 0x7F to two digits.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

TEST(StatusEndpointTest, APrometheusServerScrapesTheReceivedLines) {
  if (!test_support::HaveProgram(kPrometheus)) {
    // A missing Prometheus fails the test instead of skipping it.
    FAIL() << kPrometheus << " is missing: run scripts/install-deps.sh";
  }
  AgentUnderTest a(186);
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(StatusUp(a)) << a.Stderr();
  // Seven datagrams of two lines each: 14 text observations.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(a.SendText("prom.lines 1 c\nprom.other 3 g\n"));

  const int prom_port = test_support::FreeLoopbackPort();
  // Scrapes every second, so the counter reaches Prometheus soon after the lines are received.
  ASSERT_TRUE(test_support::WriteFile(
      a.dir.Path("prometheus.yml"),
      "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
      "scrape_configs:\n  - job_name: hv\n    static_configs:\n      - targets: ['127.0.0.1:" +
          std::to_string(a.status_port) + "']\n"));
  test_support::ChildProcess prom(
      {.argv = {kPrometheus, "--config.file=" + a.dir.Path("prometheus.yml"),
                "--storage.tsdb.path=" + a.dir.Path("tsdb"),
                "--web.listen-address=127.0.0.1:" + std::to_string(prom_port)},
       .stderr_path = a.dir.Path("prometheus.err")});
  ASSERT_TRUE(prom.started()) << prom.error();

  const std::string query =
      "/api/v1/query?query=" +
      UrlEncode("hv_aggregator_ingest_observations_total{listener=\"text\",job=\"hv\"}");
  std::string last;
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        HttpAnswer q = Get(prom_port, query, seconds(5));
        last = q.body;
        if (q.status != 200) return false;
        boost::system::error_code ec;
        boost::json::value v = boost::json::parse(q.body, ec);
        if (ec) return false;
        const boost::json::array& result = v.at("data").at("result").as_array();
        // An instant query's value is [timestamp, "value"], the value as a string, so it is
        // compared to "14".
        return !result.empty() &&
               result[0].at("value").as_array()[1].as_string() == std::string_view("14");
      },
      seconds(90), "Prometheus holds the agent's 14 received lines"))
      << last << "\n"
      << test_support::ReadFile(a.dir.Path("prometheus.err"));
  HttpAnswer up = Get(prom_port, "/api/v1/query?query=" + UrlEncode("up{job=\"hv\"}"));
  // A value of "1" closing the `up` sample means Prometheus's last scrape of the agent succeeded.
  EXPECT_THAT(up.body, HasSubstr("\"1\"]")) << up.body;
}

}  // namespace
}  // namespace hv::program_test
