// Drives the API client against the real hv-api-sink program, over HTTP and over HTTPS with a
// throwaway CA made for this run and trusted through SSL_CERT_FILE.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/client.h"

extern char** environ;

namespace hv::api {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

constexpr char kToken[] = "tok-0123456789-secret";

fs::path& WorkDir() {
  static fs::path dir;
  return dir;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A temporary directory with a CA, a server certificate for 127.0.0.1 and the token file;
// SSL_CERT_FILE points at the CA before any connection is made.
class SinkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/hv-api-sink-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    WorkDir() = tmpl;
    const fs::path& d = WorkDir();
    std::ofstream(d / "token") << kToken << "\n";
    std::ofstream(d / "config.json") << R"({"log-level":"debug","backlog":"7"})";
    std::ofstream(d / "server.ext") << "subjectAltName=IP:127.0.0.1\n"
                                       "extendedKeyUsage=serverAuth\n";
    std::string q = d.string();
    std::string cmd =
        "cd " + q +
        " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
        " -keyout ca.key -out ca.pem -days 1 -subj /CN=hv-test-ca"
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=keyCertSign,cRLSign"
        " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
        " -keyout server.key -out server.csr -subj /CN=127.0.0.1"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial"
        " -out server.pem -days 1 -extfile server.ext";
    ASSERT_EQ(std::system(("(" + cmd + ") >/dev/null 2>&1").c_str()), 0) << cmd;
    setenv("SSL_CERT_FILE", (d / "ca.pem").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(WorkDir()); }
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new SinkEnvironment);

// One running hv-api-sink recording into its own file; stopped when destroyed.
class Sink {
 public:
  Sink(bool tls, std::vector<std::string> args) {
    static int n = 0;
    record_ = WorkDir() / ("record-" + std::to_string(++n) + ".jsonl");
    std::vector<std::string> argv = {HV_API_SINK_PATH,
                                     "--record",
                                     record_.string(),
                                     "--token-file",
                                     (WorkDir() / "token").string(),
                                     "--config",
                                     (WorkDir() / "config.json").string()};
    if (tls) {
      for (const char* f : {"--cert", "server.pem", "--key", "server.key"}) {
        argv.push_back(f[0] == '-' ? f : (WorkDir() / f).string());
      }
    }
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    EXPECT_EQ(posix_spawn(&pid_, cargv[0], &fa, nullptr, cargv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[64] = {0};
    EXPECT_NE(fgets(line, sizeof line, out), nullptr) << "the sink did not start";
    fclose(out);
    port_ = std::atoi(line);
    base_ = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/api";
  }
  ~Sink() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  const std::string& BaseUri() const { return base_; }
  std::string RecordText() const { return Slurp(record_); }
  std::vector<json::object> Records() const {
    std::vector<json::object> out;
    std::istringstream in(RecordText());
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line).as_object());
    return out;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string base_;
  fs::path record_;
};

std::string Str(const json::value& v) { return std::string(v.as_string()); }

std::vector<std::string> HeaderValues(const json::object& rec, std::string_view name) {
  std::vector<std::string> out;
  for (const json::value& h : rec.at("headers").as_array()) {
    if (Str(h.as_array()[0]) == name) out.push_back(Str(h.as_array()[1]));
  }
  return out;
}

const std::vector<HostMetrics> kBatch = {{12, {{"a.b", 1200, {{0, 1.5}, {59, 2}}}}}, {13, {}}};
const char kBatchJson[] =
    R"([{"host":12,"metrics":[{"name":"a.b","startts":1200,"points":[{"X":0,"Y":1.5},)"
    R"({"X":59,"Y":2}]}]},{"host":13,"metrics":[]}])";

class ApiSinkTest : public ::testing::TestWithParam<bool> {};

// What the agent calls, in start-up order, against a sink over HTTP and over HTTPS.
TEST_P(ApiSinkTest, AgentCallsReachTheSink) {
  Sink sink(GetParam(), {});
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
    EXPECT_EQ(HeaderValues(recs[i], "Authorization"), std::vector<std::string>{"Bearer ***"});
  }
  EXPECT_EQ(Str(recs[1].at("query")), "version=1");
  EXPECT_EQ(HeaderValues(recs[4], "Content-Encoding"), std::vector<std::string>{"gzip"});
  EXPECT_EQ(Str(recs[4].at("body")), kBatchJson);  // decompressed by the sink
  EXPECT_TRUE(HeaderValues(recs[5], "Content-Encoding").empty());
  EXPECT_EQ(Str(recs[5].at("body")), std::string(kBatchJson) + "\n");
  EXPECT_EQ(Str(recs[6].at("body")), "\"cHByb2Y=\"\n");
  EXPECT_EQ(sink.RecordText().find(kToken), std::string::npos) << "the token was recorded";
}

INSTANTIATE_TEST_SUITE_P(Transports, ApiSinkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

TEST(ApiSinkFaultTest, StatusRedirectAndToken) {
  Sink sink(true, {"--status", "/metrics/series=503", "--redirect",
                   "/events=https://127.0.0.1:1/elsewhere"});
  Client c(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});

  ApiResult r = c.Metrics().AddSeriesCompressed(kBatch);
  EXPECT_EQ(r.error.message(), "HTTP Status Code: 503 Service Unavailable");
  ASSERT_TRUE(r.response.has_value());
  EXPECT_EQ(r.response->StatusCode(), 503);

  r = c.Events().Create(Event{});
  EXPECT_EQ(r.error.message(),
            "Post \"https://127.0.0.1:1/elsewhere\": api-client does not follow HTTP redirects");

  Client wrong("another-token", ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});
  EXPECT_EQ(wrong.Agents().CheckIn(1, "a", 1, "", 0, "", 0, {}).error.message(),
            "HTTP Status Code: 401 Unauthorized");

  std::vector<json::object> recs = sink.Records();
  ASSERT_EQ(recs.size(), 3u);  // the redirect target was never requested
  EXPECT_EQ(Str(recs[2].at("auth")), "bad");
}

TEST(ApiSinkFaultTest, TotalTimeOutCutsASlowAnswer) {
  Sink sink(false, {"--delay", "/metrics/series=30s"});
  Client c(kToken, ClientOptions{sink.BaseUri(), std::chrono::milliseconds(300)});
  ApiResult r = c.Metrics().AddSeriesCompressed(kBatch);
  ASSERT_TRUE(r.error);
  EXPECT_FALSE(r.response.has_value());
  const std::string& text = r.error.message();
  EXPECT_EQ(text.rfind("Post \"" + sink.BaseUri() + "/v2/metrics/series\": ", 0), 0u) << text;
  EXPECT_NE(text.find("Client.Timeout"), std::string::npos) << text;
  // Not a connectivity time-out: the sender must not raise its event for this.
  EXPECT_EQ(text.find("i/o timeout"), std::string::npos) << text;
  // The sink answers other calls meanwhile.
  EXPECT_FALSE(c.Ping().Ping().error);
}

}  // namespace
}  // namespace hv::api
