/*
 * Tests the API client against FakeApi, a loopback HTTP server on a background thread. FakeApi
 * records each request and replies with the last configured answer. Each fixture test gets a fresh
 * server and a client aimed at it with a 10 s time-out. The tests then compare exact request
 * targets, headers and bodies, gunzipped when a Content-Encoding is present. They also check how
 * statuses, redirects and encoding failures become errors. Plain tests cover query encoding, the
 * gzip level range, and keeping the token out of error text.
 */
#include "api/client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/gzip.h"

namespace hv::api::client_test {
namespace {

using records::Agent;
using records::ConfigData;
using records::Event;
using records::Host;
using records::HostMetrics;
using records::JsonWriter;
using records::SampleFilter;
using records::StringMap;

// One request as parsed by FakeApi; headers stay in received order, duplicates included.
struct Captured {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Case-insensitive lookup returning every value. Comparing against a one-element vector asserts
  // that a header was sent exactly once.
  std::vector<std::string> All(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : headers) {
      if (strcasecmp(k.c_str(), std::string(name).c_str()) == 0) out.push_back(v);
    }
    return out;
  }
};

// A one-request-per-connection HTTP server on 127.0.0.1 that records every request and
// answers each with the response set last.
class FakeApi {
 public:
  FakeApi() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // a is zero-initialized, so binding asks for port 0 and the system picks a free port, which
    // getsockname reads back. The serving thread starts only after port_ is set.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeApi() {
    // Shutting down the listening socket makes the blocked accept return a negative value, which
    // ends Serve, so join cannot hang.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }

  // Includes "/api", so recorded targets read like "/api/v2/ping".
  std::string BaseUri() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api"; }

  void Answer(int status, std::string reason, std::string body = "",
              std::vector<std::pair<std::string, std::string>> headers = {}) {
    // Every answer gets a matching Content-Length and Connection: close; it replaces the previous
    // answer and is used for every later request until changed.
    std::string r = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& [k, v] : headers) r += k + ": " + v + "\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    r += body;
    std::lock_guard<std::mutex> l(mu_);
    response_ = r;
  }

  std::vector<Captured> Requests() {
    // Returns a copy taken under the lock, so tests can read it while the server thread appends.
    std::lock_guard<std::mutex> l(mu_);
    return requests_;
  }

 private:
  // Handles one request per connection: read up to the blank line, parse the request line and
  // headers, read Content-Length body bytes, record the request, reply, close. A connection that
  // closes before a complete head is dropped and not recorded.
  void Serve() {
    for (;;) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string in;
      char buf[4096];
      size_t head_end;
      while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
      }
      if (head_end == std::string::npos) {
        close(c);
        continue;
      }
      Captured req;
      std::istringstream head(in.substr(0, head_end));
      std::string line;
      std::getline(head, line);
      std::istringstream first(line);
      first >> req.method >> req.target;
      size_t length = 0;
      while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(':');
        // The value starts two bytes after the colon, which skips the colon and one space.
        std::string k = line.substr(0, colon), v = line.substr(colon + 2);
        if (strcasecmp(k.c_str(), "Content-Length") == 0) length = std::stoul(v);
        req.headers.emplace_back(k, v);
      }
      // Body bytes read together with the head already count toward Content-Length.
      req.body = in.substr(head_end + 4);
      while (req.body.size() < length) {
        ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        req.body.append(buf, static_cast<size_t>(n));
      }
      std::string resp;
      {
        std::lock_guard<std::mutex> l(mu_);
        requests_.push_back(req);
        resp = response_;
      }
      (void)!write(c, resp.data(), resp.size());
      close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  // Until Answer is called, every request gets 200 OK with an empty body.
  std::string response_ = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  std::vector<Captured> requests_;
};

std::string Gunzip(const std::string& in) {
  // Inflates at most 1 << 20 = 1048576 bytes. Input that is not gzip yields a marker text, so a
  // body comparison fails instead of aborting.
  base::Result<std::string> out = base::Gunzip(in, 1 << 20);
  return out.ok() ? out.value() : "<not gzip>";
}

class ApiClientTest : public ::testing::Test {
 protected:
  ApiClientTest()
      : client_("s3cr3t-token", ClientOptions{api_.BaseUri(), std::chrono::seconds(10)}) {}
  FakeApi api_;
  Client client_;
};

// One host (12) with one metric "a.b" starting at 1200 and two points; kBatchJson is its expected
// encoding without the trailing newline.
const std::vector<HostMetrics> kBatch = {{12, {{"a.b", 1200, {{0, 1.5}, {59, 2}}}}}};
const char kBatchJson[] =
    R"([{"host":12,"metrics":[{"name":"a.b","startts":1200,"points":[{"X":0,"Y":1.5},)"
    R"({"X":59,"Y":2}]}]}])";

TEST(ApiQueryStringTest, FormEncodedInKeyOrder) {
  struct Case {
    std::optional<StringMap> query;
    const char* want;
  };
  // Null and empty tables give "". Reserved bytes are escaped while ~-_. are kept. "B" sorts
  // before "a" because upper-case bytes are lower. The two non-ASCII bytes and the newline are
  // escaped, and an empty value keeps its "=".
  const Case cases[] = {
      {std::nullopt, ""},
      {StringMap{}, ""},
      {StringMap{{"b", "2"}, {"a", "x y"}}, "?a=x+y&b=2"},
      {StringMap{{"k&=", "a/b?c+d%e~-_."}}, "?k%26%3D=a%2Fb%3Fc%2Bd%25e~-_."},
      {StringMap{{"B", "1"}, {"a", ""}, {"\xc3\xa9", "\n"}}, "?B=1&a=&%C3%A9=%0A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildQueryString(c.query ? &*c.query : nullptr), c.want);
  }
}

TEST(ApiGzipTest, LevelsOutsideTheRangeFail) {
  // Levels -1 through 9 round-trip; -2 and 10 fail with the level in the message.
  for (int level : {-1, 0, 1, 9}) {
    base::Result<std::string> gz = Gzip("hello hello hello", level);
    ASSERT_TRUE(gz.ok()) << level;
    EXPECT_EQ(Gunzip(gz.value()), "hello hello hello");
  }
  for (int level : {-2, 10}) {
    base::Result<std::string> gz = Gzip("x", level);
    ASSERT_FALSE(gz.ok());
    EXPECT_EQ(gz.error().message(), "gzip: invalid compression level: " + std::to_string(level));
  }
}

TEST_F(ApiClientTest, FixedHeadersAndBodies) {
  ASSERT_FALSE(client_.Metrics().AddSeries(kBatch).error);
  ASSERT_FALSE(client_.Metrics().AddSeriesCompressed(kBatch).error);
  ASSERT_FALSE(client_.Ping().Ping().error);
  std::vector<Captured> reqs = api_.Requests();
  ASSERT_EQ(reqs.size(), 3u);

  // The JSON body, the compressed stream and the bodiless HEAD each carry all six headers exactly
  // once, Content-Type included even on the HEAD.
  for (const Captured& r : reqs) {
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Accept", "application/json"},
             {"Cache-Control", "no-cache, no-store"},
             {"Pragma", "no-cache"},
             {"Authorization", "Bearer s3cr3t-token"},
             {"User-Agent", "halvory-api-client/v0.2.4"},
             {"Content-Type", "application/json"}}) {
      EXPECT_EQ(r.All(name), std::vector<std::string>{value}) << r.method << " " << name;
    }
  }
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/api/v2/metrics/series");
  // The plain JSON body ends in a newline and has no Content-Encoding; the compressed one below
  // inflates to the text without it.
  EXPECT_EQ(reqs[0].body, std::string(kBatchJson) + "\n");
  EXPECT_TRUE(reqs[0].All("Content-Encoding").empty());

  EXPECT_EQ(reqs[1].target, "/api/v2/metrics/series");
  EXPECT_EQ(reqs[1].All("Content-Encoding"), std::vector<std::string>{"gzip"});
  EXPECT_EQ(Gunzip(reqs[1].body), kBatchJson);

  EXPECT_EQ(reqs[2].method, "HEAD");
  EXPECT_EQ(reqs[2].target, "/api/v2/ping");
  EXPECT_TRUE(reqs[2].body.empty());
}

TEST_F(ApiClientTest, CompressionLevelIsCheckedBeforeAnyConnection) {
  // Level 10 only fails when a stream is compressed: no response and no request for that call,
  // while the uncompressed AddSeries still goes through, giving one recorded request.
  client_.SetCompressionLevel(10);
  ApiResult r = client_.Metrics().AddSeriesCompressed(kBatch);
  EXPECT_EQ(r.error.message(), "gzip: invalid compression level: 10");
  EXPECT_FALSE(r.response.has_value());
  EXPECT_FALSE(client_.Metrics().AddSeries(kBatch).error);  // uncompressed bodies are not hit
  EXPECT_EQ(api_.Requests().size(), 1u);

  client_.SetCompressionLevel(9);
  EXPECT_FALSE(client_.Metrics().AddSeriesCompressed(kBatch).error);
  EXPECT_EQ(Gunzip(api_.Requests().back().body), kBatchJson);
}

TEST_F(ApiClientTest, UnencodableBodyIsNeverSent) {
  // A NaN point fails in both encoding paths, the JsonWriter one and StreamJson, so the server
  // records nothing.
  std::vector<HostMetrics> bad = {{1, {{"x", 60, {{0, std::nan("")}}}}}};
  EXPECT_EQ(client_.Metrics().AddSeries(bad).error.message(), "json: unsupported value: NaN");
  EXPECT_EQ(client_.Metrics().AddSeriesCompressed(bad).error.message(),
            "json: unsupported value: NaN");
  EXPECT_TRUE(api_.Requests().empty());
}

TEST_F(ApiClientTest, StatusRules) {
  struct Case {
    int status;
    const char* reason;
    std::vector<std::pair<std::string, std::string>> headers;
    const char* want_error;  // "" = success
  };
  // 200–299 succeed; 300 and a 302 without Location get the status error. With a Location, the
  // error names the method word "Post" and the quoted target, for an absolute and a relative
  // target alike.
  const Case cases[] = {
      {200, "OK", {}, ""},
      {204, "No Content", {}, ""},
      {299, "Whatever", {}, ""},
      {300, "Multiple Choices", {}, "HTTP Status Code: 300 Multiple Choices"},
      {302, "Found", {}, "HTTP Status Code: 302 Found"},  // no target, nothing to follow
      {302,
       "Found",
       {{"Location", "http://127.0.0.1:1/elsewhere"}},
       "Post \"http://127.0.0.1:1/elsewhere\": api-client does not follow HTTP redirects"},
      {308,
       "Permanent Redirect",
       {{"Location", "/api/v2/other"}},
       "Post \"/api/v2/other\": api-client does not follow HTTP redirects"},
      {404, "Not Found", {}, "HTTP Status Code: 404 Not Found"},
      {503, "Service Unavailable", {}, "HTTP Status Code: 503 Service Unavailable"},
  };
  for (const Case& c : cases) {
    api_.Answer(c.status, c.reason, "", c.headers);
    size_t before = api_.Requests().size();
    ApiResult r = client_.Events().Create(Event{});
    EXPECT_EQ(r.error.message(), c.want_error) << c.status;
    ASSERT_TRUE(r.response.has_value());
    EXPECT_EQ(r.response->StatusCode(), c.status);
    // Exactly one new request per case shows that the Location target was never fetched.
    EXPECT_EQ(api_.Requests().size(), before + 1) << "the redirect target was requested";
  }
}

TEST_F(ApiClientTest, ErrorAnswersAreStillDecoded) {
  // A 500 answer with a JSON body still yields the decoded table alongside the status error; a 200
  // answer that is not JSON gives no error and an empty table.
  api_.Answer(500, "Internal Server Error", R"({"a":"1","B":"2"})");
  ApiResultOf<StringMap> r = client_.Agents().GetConfig(42, "hv-aggregator");
  EXPECT_EQ(r.error.message(), "HTTP Status Code: 500 Internal Server Error");
  EXPECT_EQ(r.value, (StringMap{{"B", "2"}, {"a", "1"}}));

  api_.Answer(200, "OK", "<html>not json</html>");
  r = client_.Agents().GetConfig(42, "hv-aggregator");
  EXPECT_FALSE(r.error);
  EXPECT_TRUE(r.value.empty());
}

TEST_F(ApiClientTest, MetaHeaders) {
  // Lower-case and mixed-case names both canonicalize to the prefix. The two Page headers keep the
  // first value, 3, and X-Other is left out. FakeApi always answers HTTP/1.1.
  api_.Answer(200, "OK", "",
              {{"x-hv-meta-total-count", "42"},
               {"X-HV-META-Page", "3"},
               {"X-Hv-Meta-Page", "4"},
               {"X-Other", "no"}});
  ApiResult r = client_.Events().Create(Event{});
  ASSERT_TRUE(r.response.has_value());
  EXPECT_EQ(r.response->Meta(), (StringMap{{"Page", "3"}, {"Total-Count", "42"}}));
  EXPECT_TRUE(r.response->ProtoAtLeast(1, 1));
  EXPECT_FALSE(r.response->ProtoAtLeast(2, 0));
}

// Every operation: method, request target and body as they reach the API.
TEST_F(ApiClientTest, Endpoints) {
  // Each case checks only the newest recorded request; the final count equal to cases.size() shows
  // that every call made exactly one request.
  struct Case {
    const char* name;
    std::function<ApiResult(Client&)> call;
    const char* method;
    const char* target;
    std::string body;  // after gunzip for compressed bodies
  };
  ConfigData cfg;
  // Inserted as b then a, yet the expected JSON lists "a" first.
  cfg.Elems["b"] = {"2", false};
  cfg.Elems["a"] = {"x", true};
  const std::vector<Case> cases = {
      {"CheckIn",
       [](Client& c) {
         return c.Agents().CheckIn(42, "hv-aggregator", 7, "1.0", 100, "abc", 160,
                                   {{"sender", "OK", "", 159}});
       },
       "POST", "/api/v2/hosts/42/agents/hv-aggregator/checkin",
       R"({"pid":7,"version":"1.0","started":100,"sha":"abc","ts":160,)"
       R"("tasks":[{"name":"sender","status":"OK","event":"","ts":159}]})"
       "\n"},
      {"GetConfig", [](Client& c) { return c.Agents().GetConfig(42, "hv-aggregator"); }, "GET",
       "/api/v2/hosts/42/agents/hv-aggregator/config", "{}\n"},
      {"GetCurrentConfig",
       [](Client& c) { return c.Agents().GetCurrentConfig(42, "hv-aggregator"); }, "GET",
       "/api/v2/hosts/42/agents/hv-aggregator/config/current", "{}\n"},
      {"ReportConfig",
       [&cfg](Client& c) { return c.Agents().ReportConfig(42, "hv-aggregator", cfg); }, "PUT",
       "/api/v2/hosts/42/agents/hv-aggregator/config/current?version=1",
       R"({"Elems":{"a":{"Value":"x","Sensitive":true},"b":{"Value":"2","Sensitive":false}}})"
       "\n"},
      {"SetConfig",
       [](Client& c) {
         return c.Agents().SetConfig(42, "hv-aggregator", {{"k", "v"}});
       },
       "PUT", "/api/v2/hosts/42/agents/hv-aggregator/config", "{\"k\":\"v\"}\n"},
      {"SendProfile",
       [](Client& c) {
         // Constructed with an explicit length so the leading NUL byte is kept among the three
         // bytes.
         return c.Agents().SendProfile(42, "hv-aggregator", "heap", std::string("\x00\x01\x02", 3));
       },
       "POST", "/api/v2/hosts/42/agents/hv-aggregator/profiles/heap", "\"AAEC\"\n"},
      {"SendLog",
       [](Client& c) {
         std::istringstream src("line 1\nline 2\n");
         return c.Agents().SendLog(42, "hv-aggregator", 9, src);
       },
       "POST", "/api/v2/hosts/42/agents/hv-aggregator/log?id=9", "line 1\nline 2\n"},
      {"ListAgents", [](Client& c) { return c.Agents().List(42, "a b"); }, "GET",
       "/api/v2/hosts/42/agents?binSet=a+b", ""},
      {"ListAgentsNoBinSet", [](Client& c) { return c.Agents().List(42, ""); }, "GET",
       "/api/v2/hosts/42/agents", ""},
      {"PutAgents", [](Client& c) { return c.Agents().Put(42, {}); }, "PUT",
       "/api/v2/hosts/42/agents", "[]\n"},
      {"ListCommands", [](Client& c) { return c.Agents().ListCommands(42, "x"); }, "GET",
       "/api/v2/hosts/42/agents/x/commands", ""},
      {"UpdateCommand",
       [](Client& c) {
         return c.Agents().UpdateCommand(42, "x", {5, "c", "ok"});
       },
       "PUT", "/api/v2/hosts/42/agents/x/commands/5",
       "{\"id\":5,\"command\":\"c\",\"result\":\"ok\"}\n"},
      {"CreateEvent",
       [](Client& c) {
         Event e;
         e.Digest = 12;
         return c.Events().Create(e);
       },
       "POST", "/api/v2/events",
       R"({"start":0,"uuid":"","host":0,"type":"","metric":"","duration":0,"level":"",)"
       R"("score":0,"digest":"12","message":"","meta":""})"
       "\n"},
      {"ListHosts",
       [](Client& c) {
         // The second filter overrides "a", so the target carries a=3 and z=2 in key order.
         return c.Hosts().List({{{"a", "1"}, {"z", "2"}}, {{"a", "3"}}});
       },
       "GET", "/api/v2/hosts?a=3&z=2", "{}\n"},
      {"HostConfig", [](Client& c) { return c.Hosts().GetConfig(7); }, "GET",
       "/api/v2/hosts/7/config", ""},
      {"GetCredentials", [](Client& c) { return c.Hosts().GetCredentials(7, "mysql"); }, "GET",
       "/api/v2/hosts/7/credentials?type=mysql", "{}\n"},
      {"SetCredentials", [](Client& c) { return c.Hosts().SetCredentials(7, "mysql", {}); }, "PUT",
       "/api/v2/hosts/7/credentials?type=mysql", "{}\n"},
      {"ModifyProperties",
       [](Client& c) {
         return c.Hosts().ModifyProperties(7, [](JsonWriter& w) { w.String("p"); });
       },
       "PUT", "/api/v2/hosts/7", "\"p\"\n"},
      {"ReportVariables",
       [](Client& c) {
         return c.Hosts().ReportVariables(7, {{"v", "1"}});
       },
       "PUT", "/api/v2/hosts/7/variables", "{\"v\":\"1\"}\n"},
      {"AuthPing", [](Client& c) { return c.Ping().AuthPing(); }, "HEAD", "/api/v2/ping?auth=1",
       ""},
      {"CreateQuery",
       [](Client& c) {
         return c.Queries().Create({3, 0, "t", "d"});
       },
       "POST", "/api/v2/queries", "{\"id\":\"3\",\"created\":0,\"type\":\"t\",\"digest\":\"d\"}\n"},
      {"BulkCreate", [](Client& c) { return c.Queries().BulkCreate({}); }, "PUT", "/api/v2/queries",
       "[]\n"},
      {"AddSamples", [](Client& c) { return c.Queries().AddSamples({}); }, "POST",
       "/api/v2/queries/samples", "[]\n"},
      {"ListSamples",
       [](Client& c) {
         // Query 4, hosts 1 and 2, from 10, until 20, nest on and no limit give the sorted,
         // escaped target below.
         return c.Queries().ListSamples(SampleFilter{4, {1, 2}, 10, 20, true, 0});
       },
       "GET", "/api/v2/queries/samples?from=10&host=1%2C2&nest=text&query=4&until=20", ""},
      {"ListSamplesLimit",
       [](Client& c) {
         // A limit of 5 adds "limit", and "host" stays present with an empty value.
         return c.Queries().ListSamples(SampleFilter{0, {}, 0, 0, false, 5});
       },
       "GET", "/api/v2/queries/samples?from=0&host=&limit=5&query=0&until=0", ""},
  };
  for (const Case& c : cases) {
    ApiResult r = c.call(client_);
    EXPECT_FALSE(r.error) << c.name << ": " << r.error.message();
    Captured got = api_.Requests().back();
    EXPECT_EQ(got.method, c.method) << c.name;
    EXPECT_EQ(got.target, c.target) << c.name;
    bool gz = !got.All("Content-Encoding").empty();
    EXPECT_EQ(gz ? Gunzip(got.body) : got.body, c.body) << c.name;
    // SendLog is also required to be compressed and to carry text/plain instead of
    // application/json.
    if (std::string(c.name) == "SendLog") {
      EXPECT_TRUE(gz);
      EXPECT_EQ(got.All("Content-Type"), std::vector<std::string>{"text/plain"});
    }
  }
  EXPECT_EQ(api_.Requests().size(), cases.size());
}

TEST_F(ApiClientTest, AnswersOfListOperations) {
  // Agents are read from the "data" array of the answer. 201 Created counts as success, and the
  // host id 99 is decoded from it.
  api_.Answer(200, "OK", R"({"data":[{"agent":"a","running":true}]})");
  ApiResultOf<std::vector<Agent>> agents = client_.Agents().List(1, "");
  ASSERT_EQ(agents.value.size(), 1u);
  EXPECT_TRUE(agents.value[0].Running);

  api_.Answer(201, "Created", R"({"id":99,"name":"h"})");
  ApiResultOf<Host> host = client_.Hosts().Create(Host{});
  EXPECT_FALSE(host.error);
  EXPECT_EQ(host.value.ID, 99u);
}

TEST_F(ApiClientTest, PingNeedsExactly200) {
  // 204 passes MakeRequest's status rule but fails the ping's exact-200 check, and the response is
  // still returned.
  api_.Answer(204, "No Content");
  ApiResult r = client_.Ping().AuthPing();
  EXPECT_EQ(r.error.message(), "HTTP Status Code: 204 No Content");
  EXPECT_TRUE(r.response.has_value());
  api_.Answer(200, "OK");
  EXPECT_FALSE(client_.Ping().Ping().error);
}

TEST_F(ApiClientTest, EmptyHostTypeMakesNoRequest) {
  // An empty type fails before any request, so the server records nothing.
  EXPECT_EQ(client_.Hosts().GetCredentials(7, "").error.message(), "empty host type");
  EXPECT_EQ(client_.Hosts().SetCredentials(7, "", {}).error.message(), "empty host type");
  EXPECT_TRUE(api_.Requests().empty());
}

TEST(ApiClientSecretTest, TokenAppearsInNoErrorText) {
  // A port nobody listens on: the transport error names the URL, never the token.
  FakeApi closed_later;
  // Only this server's URI is used by the second client; its empty request list below shows that
  // the refused request never reached it.
  std::string base = closed_later.BaseUri();
  {
    // The transport error must name the method word and the full URL, and must not contain the
    // token.
    Client c("tok-SECRET", ClientOptions{"http://127.0.0.1:1/api", std::chrono::seconds(5)});
    ApiResult r = c.Events().Create(Event{});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error.message().find("SECRET"), std::string::npos) << r.error.message();
    EXPECT_NE(r.error.message().find("Post \"http://127.0.0.1:1/api/v2/events\""),
              std::string::npos)
        << r.error.message();
  }
  // A token that would break the request head is refused, and not echoed.
  Client bad("tok-SECRET\r\nX-Injected: 1", ClientOptions{base, std::chrono::seconds(5)});
  // A token holding CR LF must fail without the server recording anything, and the error text must
  // not echo it.
  ApiResult r = bad.Events().Create(Event{});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error.message().find("SECRET"), std::string::npos) << r.error.message();
  EXPECT_TRUE(closed_later.Requests().empty());
}

}  // namespace
}  // namespace hv::api::client_test
