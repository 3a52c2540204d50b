/*
 * Implements the API client declared in api/client.h. Every endpoint method builds a path, and
 * sometimes a query table and a body, then hands them to Client::MakeRequest. MakeRequest encodes
 * the body, assembles the URL and headers, makes one round trip, and turns redirects and statuses
 * above 299 into errors. Operations that return a decoded value collect it through a Decoder
 * lambda and join it to the result with With. The process-wide base URI sits behind a mutex;
 * ClientOptions reads it when it is built, so a Client keeps the value it saw at construction.
 */
#include "api/client.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "base/text.h"
#include "net/url.h"

namespace hv::api {

// The records this file sends and reads; the client's own header names them in full.
using records::Agent;
using records::AgentStatus;
using records::AgentTaskStatus;
using records::Command;
using records::ConfigData;
using records::DecodeAgentList;
using records::DecodeCommandList;
using records::DecodeHostList;
using records::Event;
using records::Host;
using records::HostMetrics;
using records::JsonWriter;
using records::Query;
using records::QuerySample;
using records::SampleFilter;
using records::StringMap;

namespace {

// Guards BaseUriSlot; SetBaseURI and BaseURI both take it, so a read never sees a half-written
// string.
std::mutex base_uri_mu;
// Built on first use and never deleted, so the slot stays valid even for calls made while other
// statics are being destroyed.
std::string& BaseUriSlot() {
  static std::string* uri = new std::string(kDefaultBaseURI);
  return *uri;
}

// "Get", "Post": the operation word of a request error.
std::string OpWord(std::string_view method) {
  // Upper-cases the first byte and lower-cases the rest: "POST" gives "Post" and "head" gives
  // "Head"; an empty method gives an empty word.
  std::string out;
  for (size_t i = 0; i < method.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(method[i]);
    out += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

// Only these five codes count as redirects. 300 and 304 fall through to the plain status rule in
// MakeRequest.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Printable ASCII above space, minus the separator bytes listed below. A space, a control byte,
// any byte from 0x7f up or a separator makes the whole name non-canonicalizable.
bool IsTokenByte(unsigned char c) {
  if (c <= ' ' || c >= 0x7f) return false;
  return std::string_view("\"(),/:;<=>?@[\\]{}").find(static_cast<char>(c)) ==
         std::string_view::npos;
}

// The canonical form of a header name: "x-hv-meta-total" -> "X-Hv-Meta-Total". Names with
// bytes that cannot be in a header name are returned unchanged.
std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    if (!IsTokenByte(c)) return std::string(name);
  }
  std::string out(name);
  // Upper-cases the first byte and every byte right after a '-', and lower-cases all others, so
  // "X-HV-META-Page" becomes "X-Hv-Meta-Page".
  bool upper = true;
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
    upper = c == '-';
  }
  return out;
}

}  // namespace

// Clients built earlier keep their own copy of the URI; only ClientOptions made after this call
// see the new value.
void SetBaseURI(std::string uri) {
  std::lock_guard<std::mutex> lock(base_uri_mu);
  BaseUriSlot() = std::move(uri);
}

std::string BaseURI() {
  std::lock_guard<std::mutex> lock(base_uri_mu);
  return BaseUriSlot();
}

base::Error ErrEmptyHostType() { return base::Error("empty host type"); }

// Parses "HTTP/major.minor" from the received protocol text; "HTTP/1.1" gives (1,1), so
// ProtoAtLeast(1,1) is true and (2,0) false. An empty or unparsable protocol returns false for
// every query.
bool ApiResponse::ProtoAtLeast(int major, int minor) const {
  int ma = 0, mi = 0;
  if (std::sscanf(r_.proto.c_str(), "HTTP/%d.%d", &ma, &mi) != 2) return false;
  return ma > major || (ma == major && mi >= minor);
}

std::string ApiResponse::Dump() const {
  // An answer with no recorded protocol is dumped as "HTTP/1.1"; headers follow in the order they
  // were received.
  std::string out =
      (r_.proto.empty() ? std::string("HTTP/1.1") : r_.proto) + " " + r_.status_line + "\r\n";
  for (const auto& [k, v] : r_.headers) out += k + ": " + v + "\r\n";
  out += "\r\n";
  out += r_.body;
  return out;
}

StringMap ApiResponse::Meta() const {
  static constexpr std::string_view kPrefix = "X-Hv-Meta-";
  StringMap out;
  for (const auto& [name, value] : r_.headers) {
    // Canonicalizing first lets "x-hv-meta-total-count" and "X-HV-META-Page" both match the
    // prefix. find searches anywhere in the name, and only the first occurrence is cut out.
    std::string key = CanonicalHeaderKey(name);
    size_t at = key.find(kPrefix);
    if (at == std::string::npos) continue;
    key.erase(at, kPrefix.size());
    out.emplace(std::move(key), value);  // the first value of a repeated header is kept
  }
  return out;
}

std::string QueryEscape(std::string_view s) {
  static constexpr char kHexUpper[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Unreserved bytes pass through unchanged; each byte of a multi-byte character is escaped on
    // its own, so a two-byte character becomes two %XX groups.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      // High nibble, then low nibble: '/' is 0x2F and becomes "%2F".
      out.push_back(kHexUpper[c >> 4]);
      out.push_back(kHexUpper[c & 0xF]);
    }
  }
  return out;
}

std::string BuildQueryString(const StringMap* query) {
  // A null table and an empty table both yield "". Endpoints that put their query text in the path
  // itself rely on this to avoid a second "?".
  if (query == nullptr || query->empty()) return "";
  std::string out = "?";
  for (const auto& [k, v] : *query) {  // std::map: ascending byte order
    // The leading "?" is the only byte before the first pair, so every later pair is preceded by
    // '&': {b:2, a:"x y"} gives "?a=x+y&b=2".
    if (out.size() > 1) out.push_back('&');
    out += QueryEscape(k);
    out.push_back('=');
    out += QueryEscape(v);
  }
  return out;
}

Client::Client(std::string token, ClientOptions options)
    : base_uri_(std::move(options.base_uri)), timeout_(options.timeout) {
  // headers_ is an ordered map, so MakeRequest sends these fixed headers in ascending name order;
  // only the Authorization value carries the token.
  headers_["Accept"] = "application/json";
  headers_["Cache-Control"] = "no-cache, no-store";
  headers_["Pragma"] = "no-cache";
  headers_["Authorization"] = "Bearer " + token;
  headers_["User-Agent"] = std::string("halvory-api-client/") + std::string(kLibraryVersion);
}

std::shared_ptr<Client> NewClient(std::string token) {
  // The default ClientOptions reads BaseURI() at this call.
  return std::make_shared<Client>(std::move(token), ClientOptions{});
}

ApiResult Client::MakeRequest(std::string_view method, std::string_view path,
                              const StringMap* query, const RequestBody& body,
                              const Decoder& out) const {
  // Body encoding and compression happen before any connection is made. Their errors return with
  // an empty response and sent_bytes 0, and the API never sees the request.
  ApiResult result;
  net::HttpRequest req;
  std::string content_type = "application/json";
  bool compressed = false;

  switch (body.kind) {
    case RequestBody::Kind::kNone:
      break;
    case RequestBody::Kind::kStream:
      // Data already gzipped is sent as it is and marked as gzip, whether or not the client
      // compresses.
      if (body.stream.gzipped) {
        req.body = body.stream.data;
        compressed = true;
      } else if (gzip_enabled_ && body.stream.gzipIt) {
        // The compression level is validated here: level 10 fails with the gzip error, while JSON
        // and unmarked stream bodies never reach this call.
        base::Result<std::string> gz = Gzip(body.stream.data, compression_level_);
        if (!gz.ok()) {
          result.error = gz.error();
          return result;
        }
        req.body = std::move(gz.value());
        compressed = true;
      } else {
        req.body = body.stream.data;
      }
      // Every stream branch sends the stream's own content type instead of application/json.
      content_type = body.stream.contentType;
      break;
    case RequestBody::Kind::kJson: {
      JsonWriter w;
      body.json(w);
      // A value the writer cannot encode, such as a NaN, stops the request here.
      if (w.error()) {
        result.error = w.error();
        return result;
      }
      req.body = w.Take();
      // A JSON body always ends in a newline: an empty object is sent as "{}\n".
      req.body.push_back('\n');
      break;
    }
  }

  req.method = std::string(method);
  // path may already carry "?key=value"; callers that do this pass a null or empty query so
  // BuildQueryString adds nothing.
  req.url =
      base_uri_ + "/" + std::string(kApiVersion) + std::string(path) + BuildQueryString(query);
  // The two extra slots are for Content-Type and, when the body is compressed, Content-Encoding.
  req.headers.reserve(headers_.size() + 2);
  for (const auto& [k, v] : headers_) req.headers.emplace_back(k, v);
  req.headers.emplace_back("Content-Type", content_type);
  if (compressed) req.headers.emplace_back("Content-Encoding", "gzip");

  // Counts the body as it goes on the wire, after compression, and is recorded before the round
  // trip.
  result.sent_bytes = req.body.size();
  base::Result<net::HttpResponse> rt = net::RoundTrip(req, timeout_);
  if (!rt.ok()) {
    result.error = rt.error();
    return result;
  }
  result.response.emplace(std::move(rt.value()));
  const ApiResponse& resp = *result.response;

  std::string location = resp.Location();
  // A redirect status without a Location is not treated as a redirect; it gets the plain status
  // error below, as 302 with no target does.
  if (IsRedirect(resp.StatusCode()) && !location.empty()) {
    // Refused before the answer body is used: the target is never requested.
    result.error = base::Error(OpWord(method) + " " + base::Quote(location) + ": " +
                               std::string(kRedirectRefused));
    return result;
  }
  // 299 is still success. From 300 up the error is "HTTP Status Code: " followed by the status
  // line, for example "404 Not Found".
  if (resp.StatusCode() > 299) {
    result.error = base::Error("HTTP Status Code: " + resp.Status());
  }
  // The decoder runs on error statuses too, so a 500 answer with a JSON body still fills the
  // value; decoders ignore bodies they cannot read.
  if (out) out(resp.Body());
  return result;
}

// ---------------------------------------------------------------------------------------------
// Endpoints

namespace {

const RequestBody& EmptyObject() {
  // One shared, never-destroyed body that writes "{}". The GET endpoints that send an empty object
  // use it, so their requests carry "{}\n".
  static const RequestBody* b = new RequestBody(RequestBody::Writer([](JsonWriter& w) {
    w.BeginObject();
    w.EndObject();
  }));
  return *b;
}

std::string HostPath(uint64_t host, std::string_view rest = "") {
  // HostPath(42, "/config") gives "/hosts/42/config".
  return "/hosts/" + std::to_string(host) + std::string(rest);
}

std::string AgentPath(uint64_t host, std::string_view agent, std::string_view rest = "") {
  // AgentPath(42, "x", "/commands") gives "/hosts/42/agents/x/commands".
  return HostPath(host, "/agents/") + std::string(agent) + std::string(rest);
}

template <typename T>
ApiResultOf<T> With(ApiResult r, T value) {
  ApiResultOf<T> out;
  out.response = std::move(r.response);
  out.error = std::move(r.error);
  out.value = std::move(value);
  return out;
}

ApiResult StatusMustBe200(ApiResult r) {
  // Only a request that otherwise succeeded is checked, so an earlier transport or status error is
  // kept unchanged; a 204 becomes "HTTP Status Code: 204 No Content".
  if (!r.error && r.response && r.response->StatusCode() != 200) {
    r.error = base::Error("HTTP Status Code: " + r.response->Status());
  }
  return r;
}

}  // namespace

ApiResultOf<std::vector<Agent>> AgentsService::List(uint64_t host, std::string_view bin_set) {
  std::string path = HostPath(host, "/agents");
  // binSet goes into the path, escaped, and the empty table keeps BuildQueryString silent: "a b"
  // gives "/hosts/42/agents?binSet=a+b".
  if (!bin_set.empty()) path += "?binSet=" + QueryEscape(bin_set);
  StringMap none;
  std::vector<Agent> agents;
  ApiResult r = c_->MakeRequest("GET", path, &none, RequestBody::None(),
                                [&](std::string_view b) { (void)DecodeAgentList(b, &agents); });
  return With(std::move(r), std::move(agents));
}

ApiResultOf<StringMap> AgentsService::Put(uint64_t host, const std::vector<Agent>& agents) {
  StringMap none, answer;
  ApiResult r = c_->MakeRequest("PUT", HostPath(host, "/agents"), &none, RequestBody::Json(agents),
                                DecodeInto(&answer));
  return With(std::move(r), std::move(answer));
}

ApiResult AgentsService::CheckIn(uint64_t host, std::string_view agent, int64_t pid,
                                 std::string version, uint32_t started, std::string sha,
                                 uint32_t ts, std::vector<AgentTaskStatus> tasks) {
  // RequestBody::Json keeps a reference to status; this is valid because MakeRequest finishes
  // writing the body before returning.
  AgentStatus status{pid, std::move(version), started, std::move(sha), ts, std::move(tasks)};
  StringMap none;
  return c_->MakeRequest("POST", AgentPath(host, agent, "/checkin"), &none,
                         RequestBody::Json(status), nullptr);
}

ApiResultOf<std::vector<Command>> AgentsService::ListCommands(uint64_t host,
                                                              std::string_view agent) {
  StringMap none;
  std::vector<Command> cmds;
  ApiResult r =
      c_->MakeRequest("GET", AgentPath(host, agent, "/commands"), &none, RequestBody::None(),
                      [&](std::string_view b) { (void)DecodeCommandList(b, &cmds); });
  return With(std::move(r), std::move(cmds));
}

ApiResult AgentsService::UpdateCommand(uint64_t host, std::string_view agent, const Command& cmd) {
  StringMap none;
  return c_->MakeRequest("PUT", AgentPath(host, agent, "/commands/") + std::to_string(cmd.Id),
                         &none, RequestBody::Json(cmd), nullptr);
}

ApiResultOf<StringMap> AgentsService::SetConfig(uint64_t host, std::string_view agent,
                                                const StringMap& cfg) {
  StringMap none, answer;
  ApiResult r = c_->MakeRequest("PUT", AgentPath(host, agent, "/config"), &none,
                                RequestBody::Json(cfg), DecodeInto(&answer));
  return With(std::move(r), std::move(answer));
}

ApiResultOf<StringMap> AgentsService::GetConfig(uint64_t host, std::string_view agent) {
  StringMap none, answer;
  // A GET that still sends the "{}\n" empty-object body.
  ApiResult r = c_->MakeRequest("GET", AgentPath(host, agent, "/config"), &none, EmptyObject(),
                                DecodeInto(&answer));
  return With(std::move(r), std::move(answer));
}

ApiResultOf<StringMap> AgentsService::GetCurrentConfig(uint64_t host, std::string_view agent) {
  StringMap none, answer;
  ApiResult r = c_->MakeRequest("GET", AgentPath(host, agent, "/config/current"), &none,
                                EmptyObject(), DecodeInto(&answer));
  return With(std::move(r), std::move(answer));
}

ApiResult AgentsService::ReportConfig(uint64_t host, std::string_view agent,
                                      const ConfigData& data) {
  StringMap none, answer;  // the answer is read but not used
  // The query text is part of the path; the empty table adds nothing after it.
  return c_->MakeRequest("PUT", AgentPath(host, agent, "/config/current?version=1"), &none,
                         RequestBody::Json(data), DecodeInto(&answer));
}

ApiResult AgentsService::SendLog(uint64_t host, std::string_view agent, int64_t log_id,
                                 std::istream& source) {
  Stream s;
  // Reads the whole source into memory. Only bad() is an error, because reaching end of input sets
  // eof and fail on every normal read.
  s.data.assign(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
  if (source.bad()) {
    ApiResult r;
    r.error = base::Error("read error on the log source");
    return r;
  }
  // Stream's default gzipIt is set, so the log goes out compressed as text/plain when the client
  // compresses.
  s.contentType = "text/plain";
  // The query pointer is null here; the id query is already in the path.
  return c_->MakeRequest("POST", AgentPath(host, agent, "/log?id=") + std::to_string(log_id),
                         nullptr, RequestBody::FromStream(std::move(s)), nullptr);
}

ApiResult AgentsService::SendProfile(uint64_t host, std::string_view agent,
                                     std::string_view profile, std::string_view bytes) {
  StringMap none;
  return c_->MakeRequest("POST", AgentPath(host, agent, "/profiles/") + std::string(profile), &none,
                         RequestBody::Writer([bytes](JsonWriter& w) { w.Bytes(bytes); }), nullptr);
}

ApiResult EventsService::Create(const Event& event) {
  StringMap none;
  return c_->MakeRequest("POST", "/events", &none, RequestBody::Json(event), nullptr);
}

ApiResultOf<std::vector<Host>> HostsService::List(const std::vector<StringMap>& filters) {
  StringMap query;
  // Later filters override earlier keys: {a:1, z:2} then {a:3} gives "?a=3&z=2".
  for (const StringMap& f : filters) {
    for (const auto& [k, v] : f) query[k] = v;
  }
  std::vector<Host> hosts;
  ApiResult r = c_->MakeRequest("GET", "/hosts", &query, EmptyObject(),
                                [&](std::string_view b) { (void)DecodeHostList(b, &hosts); });
  return With(std::move(r), std::move(hosts));
}

ApiResultOf<Host> HostsService::Create(const Host& host) {
  StringMap none;
  Host answer;
  ApiResult r =
      c_->MakeRequest("POST", "/hosts", &none, RequestBody::Json(host), DecodeInto(&answer));
  return With(std::move(r), std::move(answer));
}

ApiResultOf<StringMap> HostsService::GetConfig(uint64_t host) {
  StringMap answer;
  ApiResult r = c_->MakeRequest("GET", HostPath(host, "/config"), nullptr, RequestBody::None(),
                                DecodeInto(&answer));
  return With(std::move(r), std::move(answer));
}

ApiResultOf<StringMap> HostsService::GetCredentials(uint64_t host, std::string_view type) {
  // Returns before any request is made.
  if (type.empty()) {
    ApiResultOf<StringMap> out;
    out.error = ErrEmptyHostType();
    return out;
  }
  StringMap none, answer;
  ApiResult r = c_->MakeRequest("GET", HostPath(host, "/credentials?type=") + std::string(type),
                                &none, EmptyObject(), DecodeInto(&answer));
  return With(std::move(r), std::move(answer));
}

ApiResult HostsService::SetCredentials(uint64_t host, std::string_view type,
                                       const StringMap& creds) {
  if (type.empty()) {
    ApiResult out;
    out.error = ErrEmptyHostType();
    return out;
  }
  StringMap none;
  return c_->MakeRequest("PUT", HostPath(host, "/credentials?type=") + std::string(type), &none,
                         RequestBody::Json(creds), nullptr);
}

ApiResult HostsService::ModifyProperties(uint64_t host,
                                         std::function<void(JsonWriter&)> write_value) {
  StringMap none;
  return c_->MakeRequest("PUT", HostPath(host), &none, RequestBody::Writer(std::move(write_value)),
                         nullptr);
}

ApiResult HostsService::ReportVariables(uint64_t host, const StringMap& vars) {
  StringMap none;
  return c_->MakeRequest("PUT", HostPath(host, "/variables"), &none, RequestBody::Json(vars),
                         nullptr);
}

ApiResult MetricsService::AddSeries(const std::vector<HostMetrics>& batch) {
  StringMap none;
  // Uncompressed JSON with the trailing newline.
  return c_->MakeRequest("POST", "/metrics/series", &none, RequestBody::Json(batch), nullptr);
}

ApiResult MetricsService::AddSeriesCompressed(const std::vector<HostMetrics>& batch) {
  // StreamJson encodes without a newline and marks the body for compression; an unencodable batch
  // fails here, before any request.
  base::Result<Stream> s = StreamJson(batch);
  if (!s.ok()) {
    ApiResult r;
    r.error = s.error();
    return r;
  }
  StringMap none;
  return c_->MakeRequest("POST", "/metrics/series", &none,
                         RequestBody::FromStream(std::move(s.value())), nullptr);
}

ApiResult MetricsService::AddSeriesEncoded(std::string body, bool gzipped) {
  StringMap none;
  return c_->MakeRequest(
      "POST", "/metrics/series", &none,
      RequestBody::FromStream(Stream{std::move(body), "application/json", false, gzipped}),
      nullptr);
}

ApiResult PingService::Ping() {
  // A HEAD with no body; the shared rule passes only status 200.
  return StatusMustBe200(c_->MakeRequest("HEAD", "/ping", nullptr, RequestBody::None(), nullptr));
}

ApiResult PingService::AuthPing() {
  return StatusMustBe200(
      c_->MakeRequest("HEAD", "/ping?auth=1", nullptr, RequestBody::None(), nullptr));
}

ApiResult QueriesService::Create(const Query& q) {
  StringMap none;
  return c_->MakeRequest("POST", "/queries", &none, RequestBody::Json(q), nullptr);
}

ApiResult QueriesService::BulkCreate(const std::vector<Query>& qs) {
  StringMap none;
  return c_->MakeRequest("PUT", "/queries", &none, RequestBody::Json(qs), nullptr);
}

ApiResult QueriesService::AddSamples(const std::vector<QuerySample>& samples) {
  StringMap none;
  return c_->MakeRequest("POST", "/queries/samples", &none, RequestBody::Json(samples), nullptr);
}

ApiResultOf<std::vector<QuerySample>> QueriesService::ListSamples(const SampleFilter& f) {
  StringMap query;
  query["query"] = std::to_string(f.Query);
  // Host ids are comma-joined, and the comma is later escaped: hosts {1,2} become "host=1%2C2".
  std::string hosts;
  for (uint64_t h : f.Hosts) {
    if (!hosts.empty()) hosts.push_back(',');
    hosts += std::to_string(h);
  }
  // "host" is always sent, empty when there are no hosts; "limit" is left out when it is 0.
  query["host"] = hosts;
  query["from"] = std::to_string(f.From);
  query["until"] = std::to_string(f.Until);
  if (f.NestText) query["nest"] = "text";
  if (f.Limit != 0) query["limit"] = std::to_string(f.Limit);
  std::vector<QuerySample> samples;
  ApiResult r =
      c_->MakeRequest("GET", "/queries/samples", &query, RequestBody::None(), DecodeInto(&samples));
  return With(std::move(r), std::move(samples));
}

}  // namespace hv::api
