// Sends HTTPS API calls to the real hv-api-sink through real proxies started on loopback: a
// SOCKS5 server with user/password (microsocks) and an HTTP forward proxy that tunnels with
// CONNECT (tinyproxy). The sink's certificate comes from a throwaway CA trusted through
// SSL_CERT_FILE.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/client.h"
#include "net/http.h"

extern char** environ;

namespace hv::api {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

constexpr char kToken[] = "tok-0123456789-secret";
constexpr char kProxyUser[] = "hvuser";
constexpr char kProxyPassword[] = "hvproxysecret";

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

bool HaveBinary(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// A loopback port that was free a moment ago.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

// Polls until something accepts connections on the loopback port (the child has started).
bool WaitListening(int port) {
  for (int i = 0; i < 500; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A child process with its output discarded (or its stderr kept in `err_path`), killed and
// reaped at the end of its scope.
class Child {
 public:
  explicit Child(std::vector<std::string> argv, const std::string& err_path = "/dev/null") {
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, cargv[0], &fa, nullptr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A temporary directory with a CA, a server certificate for 127.0.0.1 and the token file;
// SSL_CERT_FILE points at the CA before any connection is made.
class SinkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/hv-api-proxy-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    WorkDir() = tmpl;
    const fs::path& d = WorkDir();
    std::ofstream(d / "token") << kToken << "\n";
    std::ofstream(d / "config.json") << "{}";
    std::ofstream(d / "server.ext") << "subjectAltName=IP:127.0.0.1\n"
                                       "extendedKeyUsage=serverAuth\n";
    std::string cmd =
        "cd " + d.string() +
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

// One running hv-api-sink over HTTPS recording into its own file; stopped when destroyed.
class Sink {
 public:
  Sink() {
    static int n = 0;
    record_ = WorkDir() / ("record-" + std::to_string(++n) + ".jsonl");
    std::vector<std::string> argv = {HV_API_SINK_PATH,
                                     "--record",
                                     record_.string(),
                                     "--token-file",
                                     (WorkDir() / "token").string(),
                                     "--config",
                                     (WorkDir() / "config.json").string(),
                                     "--cert",
                                     (WorkDir() / "server.pem").string(),
                                     "--key",
                                     (WorkDir() / "server.key").string()};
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
  }
  ~Sink() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  int port() const { return port_; }
  std::string BaseUri() const { return "https://127.0.0.1:" + std::to_string(port_) + "/api"; }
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
  fs::path record_;
};

std::string Str(const json::value& v) { return std::string(v.as_string()); }

// A proxy started on a free loopback port for one test.
struct Proxy {
  std::unique_ptr<Child> child;
  int port = 0;
  std::string uri;             // the proxy-uri that reaches the sink through it
  std::string rejected_uri;    // a proxy-uri the proxy turns away ("" = none)
  std::string rejected_error;  // the tail of the error for rejected_uri
  fs::path log;                // the proxy's own log
  std::string carried;         // what the log shows once the proxy took a client to the sink
};

enum class ProxyKind { kSocks5WithAuth, kHttpConnect };

struct ProxyCase {
  const char* name;
  ProxyKind kind;
  const char* binary;
};

void PrintTo(const ProxyCase& pc, std::ostream* os) { *os << pc.name; }

Proxy StartProxy(const ProxyCase& pc, int sink_port) {
  Proxy p;
  p.port = FreePort();
  std::string addr = "127.0.0.1:" + std::to_string(p.port);
  switch (pc.kind) {
    case ProxyKind::kSocks5WithAuth:
      // Logs each connection it makes for a client on stderr.
      p.log = WorkDir() / ("microsocks-" + std::to_string(p.port) + ".log");
      p.child = std::make_unique<Child>(
          std::vector<std::string>{pc.binary, "-i", "127.0.0.1", "-p", std::to_string(p.port), "-u",
                                   kProxyUser, "-P", kProxyPassword},
          p.log.string());
      p.carried = "connected to 127.0.0.1:" + std::to_string(sink_port);
      p.uri = std::string("socks5://") + kProxyUser + ":" + kProxyPassword + "@" + addr;
      p.rejected_uri = std::string("socks5://") + kProxyUser + ":wrong-password@" + addr;
      p.rejected_error = "proxy: SOCKS5 proxy at " + addr + " rejected username/password";
      break;
    case ProxyKind::kHttpConnect: {
      fs::path conf = WorkDir() / ("tinyproxy-" + std::to_string(p.port) + ".conf");
      p.log = WorkDir() / ("tinyproxy-" + std::to_string(p.port) + ".log");
      // Tunnels only to the sink's port; logs each request line.
      std::ofstream(conf) << "Port " << p.port << "\nListen 127.0.0.1\nTimeout 30\n"
                          << "MaxClients 8\nAllow 127.0.0.1\nLogLevel Info\nLogFile \""
                          << p.log.string() << "\"\nConnectPort " << sink_port << "\n";
      p.child =
          std::make_unique<Child>(std::vector<std::string>{pc.binary, "-d", "-c", conf.string()});
      p.uri = "http://" + addr;
      p.carried = "CONNECT 127.0.0.1:" + std::to_string(sink_port);
      break;
    }
  }
  return p;
}

class ApiProxyTest : public ::testing::TestWithParam<ProxyCase> {
 protected:
  void TearDown() override { EXPECT_FALSE(net::NetSetup("", false)); }
};

// An upload and an authenticated ping cross the proxy to the sink over TLS; the proxy saw
// only an opaque tunnel and the sink only the client's own headers.
TEST_P(ApiProxyTest, HttpsCallsReachTheSinkThroughTheProxy) {
  const ProxyCase& pc = GetParam();
  if (!HaveBinary(pc.binary)) GTEST_SKIP() << pc.binary << " is not installed";
  Sink sink;
  ASSERT_GT(sink.port(), 0);
  Proxy proxy = StartProxy(pc, sink.port());
  ASSERT_TRUE(proxy.child->started()) << pc.binary;
  ASSERT_TRUE(WaitListening(proxy.port)) << pc.binary << " did not start";

  ASSERT_FALSE(net::NetSetup(proxy.uri, false));
  Client c(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});
  const std::vector<HostMetrics> batch = {{12, {{"a.b", 1200, {{0, 1.5}, {59, 2}}}}}};
  ApiResult up = c.Metrics().AddSeriesCompressed(batch);
  ASSERT_FALSE(up.error) << up.error.message();
  ApiResult ping = c.Ping().AuthPing();
  ASSERT_FALSE(ping.error) << ping.error.message();

  std::vector<json::object> recs = sink.Records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(Str(recs[0].at("method")), "POST");
  EXPECT_EQ(Str(recs[0].at("path")), "/api/v2/metrics/series");
  EXPECT_EQ(Str(recs[0].at("body")),
            R"([{"host":12,"metrics":[{"name":"a.b","startts":1200,"points":[{"X":0,"Y":1.5},)"
            R"({"X":59,"Y":2}]}]}])");
  EXPECT_EQ(Str(recs[1].at("method")), "HEAD");
  EXPECT_EQ(Str(recs[1].at("path")), "/api/v2/ping");
  for (const json::object& rec : recs) {
    EXPECT_EQ(Str(rec.at("auth")), "ok");
    for (const json::value& h : rec.at("headers").as_array()) {
      std::string name = Str(h.as_array()[0]);
      EXPECT_NE(name.rfind("Proxy-", 0), 0u) << "proxy header leaked to the sink: " << name;
    }
  }
  std::string record = sink.RecordText();
  EXPECT_EQ(record.find(kProxyPassword), std::string::npos);
  EXPECT_EQ(record.find(kToken), std::string::npos);

  // The proxy carried the calls to the sink and never saw the API paths or the token in the
  // clear (the TLS session runs end to end inside the tunnel).
  std::string log = Slurp(proxy.log);
  EXPECT_NE(log.find(proxy.carried), std::string::npos) << log;
  EXPECT_EQ(log.find("/v2/"), std::string::npos) << log;
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
  if (!proxy.rejected_uri.empty()) {
    // With the proxy turning the client away, nothing reaches the sink.
    ASSERT_FALSE(net::NetSetup(proxy.rejected_uri, false));
    Client refused(kToken, ClientOptions{sink.BaseUri(), std::chrono::seconds(20)});
    ApiResult r = refused.Metrics().AddSeriesCompressed(batch);
    ASSERT_TRUE(r.error);
    EXPECT_FALSE(r.response.has_value());
    EXPECT_EQ(r.error.message(),
              "Post \"" + sink.BaseUri() + "/v2/metrics/series\": " + proxy.rejected_error);
    EXPECT_EQ(r.error.message().find("wrong-password"), std::string::npos);
    EXPECT_EQ(sink.Records().size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Proxies, ApiProxyTest,
                         ::testing::Values(ProxyCase{"Socks5WithAuth", ProxyKind::kSocks5WithAuth,
                                                     "/usr/bin/microsocks"},
                                           ProxyCase{"HttpConnect", ProxyKind::kHttpConnect,
                                                     "/usr/bin/tinyproxy"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hv::api
