#pragma once

// The API client: the one gateway from the agent to the service's HTTPS API. One Client is
// made at start-up and shared by every task that talks to the API; it holds nothing that
// changes after SetCompressionLevel, so concurrent requests are safe.
//
// Every request is built the same way: the URL is BaseURI + "/" + ApiVersion + path + query
// text; the five fixed headers (Accept, Cache-Control, Pragma, Authorization, User-Agent) and a
// Content-Type are sent with it; a JSON body ends in a newline; a stream body is gzipped. The
// whole exchange is bounded by the client's time-out (60 s), redirects are refused, and a status
// above 299 is an error "HTTP Status Code: <status line>" (the answer is still decoded).
//
// The API token is a secret: it is sent only in the Authorization header and appears in no
// URL, error text or log line.

#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/gzip.h"
#include "net/http.h"
#include "records/json_writer.h"
#include "records/records.h"

namespace hv::api {

class Client;

inline constexpr std::string_view kApiVersion = "v2";
inline constexpr std::string_view kLibraryVersion = "v0.2.4";
inline constexpr std::string_view kDefaultBaseURI = "https://api.halvory.com/api";
inline constexpr std::chrono::seconds kClientTimeout{60};
inline constexpr std::string_view kRedirectRefused = "api-client does not follow HTTP redirects";

// The first part of every request URL; set at start-up from the `api-uri` option before the
// client is made. Safe to call from any thread.
void SetBaseURI(std::string uri);
std::string BaseURI();

// "empty host type": the host credential operations with an empty type.
base::Error ErrEmptyHostType();

// The answer to a request: status, headers and body as received.
class ApiResponse {
 public:
  explicit ApiResponse(net::HttpResponse r) : r_(std::move(r)) {}

  int StatusCode() const { return r_.status; }
  // Code and reason, e.g. "503 Service Unavailable".
  const std::string& Status() const { return r_.status_line; }
  const std::string& Proto() const { return r_.proto; }
  bool ProtoAtLeast(int major, int minor) const;
  // First value of a header (case-insensitive); empty when absent.
  std::string Header(std::string_view name) const { return r_.Header(name); }
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return r_.headers; }
  // The redirect target, empty when the answer carries none.
  std::string Location() const { return r_.Header("Location"); }
  const std::string& Body() const { return r_.body; }
  // The answer as it would be written on the wire: status line, headers, blank line, body.
  std::string Dump() const;

  // Headers whose canonical name contains "X-Hv-Meta-", keyed by the name without that part
  // ("x-hv-meta-total-count: 42" gives Total-Count -> 42), first value each.
  records::StringMap Meta() const;

 private:
  net::HttpResponse r_;
};

// What every operation returns: the answer when one arrived, and the error (empty on success).
struct ApiResult {
  std::optional<ApiResponse> response;
  base::Error error;
  size_t sent_bytes = 0;  // the request body as sent (compressed when it was); 0 if never sent
};

// An operation that also returns a value decoded from the answer (whatever could be read).
template <typename T>
struct ApiResultOf : ApiResult {
  T value{};
};

// A request body that is gzipped before it is sent.
struct Stream {
  std::string data;
  std::string contentType;
  bool gzipIt = true;
  bool gzipped = false;  // `data` is gzip already: sent as it is, marked as gzip
};

// The JSON text of a value (no trailing newline) as a compressed "application/json" stream;
// the encoding error (a NaN or infinite float) when it cannot be written.
template <typename T>
base::Result<Stream> StreamJson(const T& value) {
  base::Result<std::string> text = records::EncodeJson(value);
  if (!text.ok()) return text.error();
  return Stream{std::move(text.value()), "application/json", true};
}

// The body of a request: none, a value written as JSON (followed by a newline), or a stream.
struct RequestBody {
  enum class Kind { kNone, kJson, kStream };
  Kind kind = Kind::kNone;
  std::function<void(records::JsonWriter&)> json;  // kJson: writes the value
  Stream stream;                                   // kStream

  static RequestBody None() { return {}; }
  // REQUIRES: `value` outlives the request.
  template <typename T>
  static RequestBody Json(const T& value) {
    RequestBody b;
    b.kind = Kind::kJson;
    b.json = [&value](records::JsonWriter& w) { records::WriteJson(w, value); };
    return b;
  }
  static RequestBody Writer(std::function<void(records::JsonWriter&)> write) {
    RequestBody b;
    b.kind = Kind::kJson;
    b.json = std::move(write);
    return b;
  }
  static RequestBody FromStream(Stream s) {
    RequestBody b;
    b.kind = Kind::kStream;
    b.stream = std::move(s);
    return b;
  }
};

// Decodes an answer body; a body that cannot be read is ignored.
using Decoder = std::function<void(std::string_view body)>;

template <typename T>
Decoder DecodeInto(T* out) {
  return [out](std::string_view body) { (void)records::DecodeJson(body, out); };
}

// "?k=v&..." with keys ascending and both sides form-encoded; empty for no or an empty table.
std::string BuildQueryString(const records::StringMap* query);
// Form encoding of one key or value: space as "+", reserved bytes as %XX (upper-case hex).
std::string QueryEscape(std::string_view s);

// ---- Endpoint groups. Each holds only a reference back to its client.

class AgentsService {
 public:
  explicit AgentsService(Client* c) : c_(c) {}
  ApiResultOf<std::vector<records::Agent>> List(uint64_t host, std::string_view bin_set);
  ApiResultOf<records::StringMap> Put(uint64_t host, const std::vector<records::Agent>& agents);
  ApiResult CheckIn(uint64_t host, std::string_view agent, int64_t pid, std::string version,
                    uint32_t started, std::string sha, uint32_t ts,
                    std::vector<records::AgentTaskStatus> tasks);
  ApiResultOf<std::vector<records::Command>> ListCommands(uint64_t host, std::string_view agent);
  ApiResult UpdateCommand(uint64_t host, std::string_view agent, const records::Command& cmd);
  ApiResultOf<records::StringMap> SetConfig(uint64_t host, std::string_view agent,
                                            const records::StringMap& cfg);
  ApiResultOf<records::StringMap> GetConfig(uint64_t host, std::string_view agent);
  ApiResultOf<records::StringMap> GetCurrentConfig(uint64_t host, std::string_view agent);
  ApiResult ReportConfig(uint64_t host, std::string_view agent, const records::ConfigData& data);
  // Posts everything `source` yields as a compressed "text/plain" stream.
  ApiResult SendLog(uint64_t host, std::string_view agent, int64_t log_id, std::istream& source);
  ApiResult SendProfile(uint64_t host, std::string_view agent, std::string_view profile,
                        std::string_view bytes);

 private:
  Client* c_;
};

class EventsService {
 public:
  explicit EventsService(Client* c) : c_(c) {}
  ApiResult Create(const records::Event& event);

 private:
  Client* c_;
};

class HostsService {
 public:
  explicit HostsService(Client* c) : c_(c) {}
  // Every key of every filter becomes a query key (later filters override earlier keys); the
  // values are given in their text form.
  ApiResultOf<std::vector<records::Host>> List(const std::vector<records::StringMap>& filters);
  ApiResultOf<records::Host> Create(const records::Host& host);
  ApiResultOf<records::StringMap> GetConfig(uint64_t host);
  ApiResultOf<records::StringMap> GetCredentials(uint64_t host, std::string_view type);
  ApiResult SetCredentials(uint64_t host, std::string_view type, const records::StringMap& creds);
  ApiResult ModifyProperties(uint64_t host, std::function<void(records::JsonWriter&)> write_value);
  ApiResult ReportVariables(uint64_t host, const records::StringMap& vars);

 private:
  Client* c_;
};

class MetricsService {
 public:
  explicit MetricsService(Client* c) : c_(c) {}
  ApiResult AddSeries(const std::vector<records::HostMetrics>& batch);
  ApiResult AddSeriesCompressed(const std::vector<records::HostMetrics>& batch);
  // A batch already encoded: `body` is its JSON array text, or the gzip of it when `gzipped`.
  ApiResult AddSeriesEncoded(std::string body, bool gzipped);

 private:
  Client* c_;
};

class PingService {
 public:
  explicit PingService(Client* c) : c_(c) {}
  // Succeed only on status 200 exactly.
  ApiResult Ping();
  ApiResult AuthPing();

 private:
  Client* c_;
};

class QueriesService {
 public:
  explicit QueriesService(Client* c) : c_(c) {}
  ApiResult Create(const records::Query& q);
  ApiResult BulkCreate(const std::vector<records::Query>& qs);
  ApiResult AddSamples(const std::vector<records::QuerySample>& samples);
  ApiResultOf<std::vector<records::QuerySample>> ListSamples(const records::SampleFilter& filter);

 private:
  Client* c_;
};

struct ClientOptions {
  std::string base_uri = BaseURI();                   // first part of every request URL
  std::chrono::nanoseconds timeout = kClientTimeout;  // bound of one whole exchange
};

class Client {
 public:
  Client(std::string token, ClientOptions options);
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // -1 (the compressor's default) to 9; checked when a stream body is compressed.
  // REQUIRES: called before the client is shared.
  void SetCompressionLevel(int level) { compression_level_ = level; }
  int CompressionLevel() const { return compression_level_; }

  // The fixed headers of every request (the Authorization value holds the token).
  const records::StringMap& Headers() const { return headers_; }
  const std::string& BaseUri() const { return base_uri_; }

  AgentsService& Agents() { return agents_; }
  EventsService& Events() { return events_; }
  HostsService& Hosts() { return hosts_; }
  MetricsService& Metrics() { return metrics_; }
  PingService& Ping() { return ping_; }
  QueriesService& Queries() { return queries_; }

  // The request primitive behind every operation. `path` begins with "/" and may carry a query
  // text; `query` may be null; `out` (may be empty) decodes the answer body whatever the status.
  ApiResult MakeRequest(std::string_view method, std::string_view path,
                        const records::StringMap* query, const RequestBody& body,
                        const Decoder& out) const;

 private:
  std::string base_uri_;
  std::chrono::nanoseconds timeout_;
  records::StringMap headers_;
  bool gzip_enabled_ = true;
  int compression_level_ = -1;
  AgentsService agents_{this};
  EventsService events_{this};
  HostsService hosts_{this};
  MetricsService metrics_{this};
  PingService ping_{this};
  QueriesService queries_{this};
};

// The client of the process: BaseURI() as the URL base, the 60 s time-out. Never fails.
std::shared_ptr<Client> NewClient(std::string token);

// gzip of `data` at `level` (-1..9); "gzip: invalid compression level: <n>" otherwise.
using base::Gzip;

}  // namespace hv::api
