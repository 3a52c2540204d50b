// Drives the API client against the real hv-api-sink program, over HTTP and over HTTPS with a
// throwaway CA made for this run and trusted through SSL_CERT_FILE.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "api/client.h"
#include "support/peers.h"
#include "support/pki.h"

namespace hv::api::sink_test {
namespace {

using records::ConfigData;
using records::Event;
using records::HostMetrics;
using records::StringMap;

namespace json = boost::json;
using test_support::ApiSink;
using test_support::ApiSinkOptions;
using test_support::TestPki;

// The token the sink accepts; the fault test's second client sends a different one to get the 401.
constexpr char kToken[] = "tok-0123456789-secret";

// A CA and a server certificate for 127.0.0.1, made at first use (once per test process);
// SSL_CERT_FILE points at the CA before any connection is made.
TestPki& Pki() {
  // Static so that the CA and server certificate are made once per process, and TrustCa runs
  // before the first sink or client connects.
  static const std::unique_ptr<TestPki> pki = [] {
    auto p = std::make_unique<TestPki>("hv-api-sink-test");
    EXPECT_TRUE(p->MakeLoopbackServer());
    p->TrustCa("ca");
    return p;
  }();
  return *pki;
}

// One running hv-api-sink recording into its own file; stopped when destroyed.
std::unique_ptr<ApiSink> StartSink(bool tls, std::vector<std::string> args) {
  ApiSinkOptions o;
  o.dir = Pki().dir().path();
  o.token = kToken;
  // What the sink answers for GetConfig; AgentCallsReachTheSink expects exactly these two keys
  // back.
  o.config_json = R"({"log-level":"debug","backlog":"7"})";
  // Only TLS sinks get the certificate pair that Pki issued for 127.0.0.1.
  if (tls) {
    o.cert_file = Pki().Path("server.pem");
    o.key_file = Pki().Path("server.key");
  }
  // Extra command-line flags, which the fault tests use to inject statuses, redirects and delays.
  o.args = std::move(args);
  auto sink = std::make_unique<ApiSink>(std::move(o));
  // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(sink->Ready()) << "the sink did not start";
  return sink;
}

std::string Str(const json::value& v) { return std::string(v.as_string()); }

// Headers are recorded as [name, value] pairs; every pair whose name matches exactly is kept, so a
// repeated header appears more than once.
std::vector<std::string> HeaderValues(const json::object& rec, std::string_view name) {
  std::vector<std::string> out;
  for (const json::value& h : rec.at("headers").as_array()) {
    if (Str(h.as_array()[0]) == name) out.push_back(Str(h.as_array()[1]));
  }
  return out;
}

// Host 13 has no metrics, so the JSON must carry an empty metrics array for it.
const std::vector<HostMetrics> kBatch = {{12, {{"a.b", 1200, {{0, 1.5}, {59, 2}}}}}, {13, {}}};
const char kBatchJson[] =
    R"([{"host":12,"metrics":[{"name":"a.b","startts":1200,"points":[{"X":0,"Y":1.5},)"
    R"({"X":59,"Y":2}]}]},{"host":13,"metrics":[]}])";

class ApiSinkTest : public ::testing::TestWithParam<bool> {};

// What the agent calls, in start-up order, against a sink over HTTP and over HTTPS.
TEST_P(ApiSinkTest, AgentCallsReachTheSink) {
  auto sink_ptr = StartSink(GetParam(), {});
  ApiSink& sink = *sink_ptr;
  Client c(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});

  ApiResultOf<StringMap> cfg = c.Agents().GetConfig(42, "hv-aggregator");
  ASSERT_FALSE(cfg.error) << cfg.error.message();
  EXPECT_EQ(cfg.value, (StringMap{{"backlog", "7"}, {"log-level", "debug"}}));
  ConfigData report;
  report.Elems["api-token"] = {"<hidden>", true};
  EXPECT_FALSE(c.Agents().ReportConfig(42, "hv-aggregator", report).error);
  EXPECT_FALSE(c.Agents().CheckIn(42, "hv-aggregator", 99, "1.0", 10, "sha", 20, {}).error);
  Event e;
  e.Type = "Agent Startup";
  EXPECT_FALSE(c.Events().Create(e).error);
  EXPECT_FALSE(c.Metrics().AddSeriesCompressed(kBatch).error);
  EXPECT_FALSE(c.Metrics().AddSeries(kBatch).error);
  EXPECT_FALSE(c.Agents().SendProfile(42, "hv-aggregator", "heap", "pprof").error);
  EXPECT_FALSE(c.Ping().AuthPing().error);

  std::vector<json::object> recs = sink.Records();
  // One record per call above, in the same order, so a call that never reached the sink leaves the
  // count short.
  ASSERT_EQ(recs.size(), 8u);
  const std::pair<const char*, const char*> want[] = {
      {"GET", "/api/v2/hosts/42/agents/hv-aggregator/config"},
      {"PUT", "/api/v2/hosts/42/agents/hv-aggregator/config/current"},
      {"POST", "/api/v2/hosts/42/agents/hv-aggregator/checkin"},
      {"POST", "/api/v2/events"},
      {"POST", "/api/v2/metrics/series"},
      {"POST", "/api/v2/metrics/series"},
      {"POST", "/api/v2/hosts/42/agents/hv-aggregator/profiles/heap"},
      {"HEAD", "/api/v2/ping"},
  };
  for (size_t i = 0; i < recs.size(); ++i) {
    EXPECT_EQ(Str(recs[i].at("method")), want[i].first) << i;
    EXPECT_EQ(Str(recs[i].at("path")), want[i].second) << i;
    EXPECT_EQ(Str(recs[i].at("auth")), "ok") << i;
    // The sink records the bearer token masked, so each call must show exactly one masked
    // Authorization header.
    EXPECT_EQ(HeaderValues(recs[i], "Authorization"), std::vector<std::string>{"Bearer ***"});
  }
  // Only the ReportConfig PUT carries this query.
  EXPECT_EQ(Str(recs[1].at("query")), "version=1");
  EXPECT_EQ(HeaderValues(recs[4], "Content-Encoding"), std::vector<std::string>{"gzip"});
  // AddSeriesCompressed sends gzip, and the sink records the body after decompressing it, with no
  // trailing newline.
  EXPECT_EQ(Str(recs[4].at("body")), kBatchJson);  // decompressed by the sink
  EXPECT_TRUE(HeaderValues(recs[5], "Content-Encoding").empty());
  // The plain AddSeries body is the same JSON followed by a newline.
  EXPECT_EQ(Str(recs[5].at("body")), std::string(kBatchJson) + "\n");
  // The profile bytes given to SendProfile arrive as a quoted base64 JSON string followed by a
  // newline.
  EXPECT_EQ(Str(recs[6].at("body")), "\"cHByb2Y=\"\n");
  EXPECT_EQ(sink.RecordText().find(kToken), std::string::npos) << "the token was recorded";
}

// Names the two instances Http and Https from the bool parameter.
INSTANTIATE_TEST_SUITE_P(Transports, ApiSinkTest, ::testing::Values(false, true),
                         [](const auto& instance) { return instance.param ? "Https" : "Http"; });

TEST(ApiSinkFaultTest, StatusRedirectAndToken) {
  // Makes /metrics/series answer 503 and makes /events answer with a redirect to port 1 on
  // loopback.
  auto sink_ptr = StartSink(true, {"--status", "/metrics/series=503", "--redirect",
                                   "/events=https://127.0.0.1:1/elsewhere"});
  ApiSink& sink = *sink_ptr;
  Client c(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});

  ApiResult r = c.Metrics().AddSeriesCompressed(kBatch);
  // A non-success status becomes the error while the response is kept, so callers can still read
  // the code.
  EXPECT_EQ(r.error.message(), "HTTP Status Code: 503 Service Unavailable");
  ASSERT_TRUE(r.response.has_value());
  EXPECT_EQ(r.response->StatusCode(), 503);

  r = c.Events().Create(Event{});
  // The error names the redirect target, but the client stops there instead of connecting to it.
  EXPECT_EQ(r.error.message(),
            "Post \"https://127.0.0.1:1/elsewhere\": api-client does not follow HTTP redirects");

  Client wrong("another-token", ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});
  // The sink rejects the other token with 401, and that call is the third record.
  EXPECT_EQ(wrong.Agents().CheckIn(1, "a", 1, "", 0, "", 0, {}).error.message(),
            "HTTP Status Code: 401 Unauthorized");

  std::vector<json::object> recs = sink.Records();
  ASSERT_EQ(recs.size(), 3u);  // the redirect target was never requested
  EXPECT_EQ(Str(recs[2].at("auth")), "bad");
}

TEST(ApiSinkFaultTest, TotalTimeOutCutsASlowAnswer) {
  // Holds /metrics/series answers for 30 s, far beyond the client's 300 ms total time-out.
  auto sink_ptr = StartSink(false, {"--delay", "/metrics/series=30s"});
  ApiSink& sink = *sink_ptr;
  Client c(kToken, ClientOptions{sink.BaseUri(), std::chrono::milliseconds(300)});
  ApiResult r = c.Metrics().AddSeriesCompressed(kBatch);
  ASSERT_TRUE(r.error);
  // The time-out fires before any answer arrives, so there is no response to return.
  EXPECT_FALSE(r.response.has_value());
  const std::string& text = r.error.message();
  // The message must begin with the method and full URL, as in Post "<BaseUri>/v2/metrics/series":
  // followed by the cause.
  EXPECT_EQ(text.rfind("Post \"" + sink.BaseUri() + "/v2/metrics/series\": ", 0), 0u) << text;
  EXPECT_NE(text.find("Client.Timeout"), std::string::npos) << text;
  // Not a connectivity time-out: the sender must not raise its event for this.
  EXPECT_EQ(text.find("i/o timeout"), std::string::npos) << text;
  // The sink answers other calls meanwhile (asked with a time-out a loaded machine meets).
  Client patient(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});
  EXPECT_FALSE(patient.Ping().Ping().error);
}

}  // namespace
}  // namespace hv::api::sink_test
