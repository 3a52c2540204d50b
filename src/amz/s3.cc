/*
 * Implements the S3 client and its bucket operations. A Bucket operation fills an S3Request;
 * Prepare turns its bucket and path into a base URL and path (once), then sets Host, Date and the
 * signature (on every call). RequestUrl builds the final URL, and Run performs one HTTP exchange,
 * mapping answers other than 200 and 204 to a Status that carries S3's decoded error. QueryRetried
 * repeats Prepare and Run while ShouldRetry allows it, and Status::Transport classifies HTTP layer
 * failures by their text.
 */
#include "amz/s3.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <sstream>

#include "amz/s3_request.h"
#include "amz/xml.h"
#include "base/text.h"
#include "net/url.h"

namespace hv::amz {

// ---- Status.

Status::Status(base::Error err) : err_(std::move(err)) {}

// The error text of an S3 refusal is its Message, so message() reports what S3 said.
Status::Status(Error answer) : err_(answer.Message), s3_(std::move(answer)) {}

namespace {

// The detail of an HTTP layer failure `<METHOD> "<url>": <detail>`, or the whole text.
std::string_view TransportDetail(std::string_view text) {
  // Looks for the quoted URL after the method; text without one is returned whole.
  size_t open = text.find(" \"");
  if (open == std::string_view::npos) return text;
  // Scans for the closing quote, stepping over backslash-escaped characters. The bound keeps room
  // for the three characters of `": ` after it.
  for (size_t i = open + 2; i + 2 < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == '"') return text.substr(0, i + 3).ends_with("\": ") ? text.substr(i + 3) : text;
  }
  return text;
}

}  // namespace

Status Status::Transport(base::Error err) {
  Status st(std::move(err));
  std::string_view detail = TransportDetail(st.message());
  // Transient means: the detail is exactly "EOF" or "unexpected EOF", or it starts with "read " or
  // "write " and carries a ": " cause, or it contains a ": lookup " name resolution failure.
  st.transient_ = detail == "EOF" || detail == "unexpected EOF" ||
                  ((detail.starts_with("read ") || detail.starts_with("write ")) &&
                   detail.find(": ") != std::string_view::npos) ||
                  detail.find(": lookup ") != std::string_view::npos;
  return st;
}

bool ShouldRetry(const Status& st) {
  if (st.ok()) return false;
  if (const Error* e = st.s3()) {
    // Among S3 refusals only these three codes are retried; every other answer, such as
    // AccessDenied, fails at once.
    return e->Code == "NoSuchBucket" || e->Code == "NoSuchUpload" || e->Code == "InternalError";
  }
  return st.transient_transport();
}

// ---- Requests.

namespace {

// "Mon, 02 Jan 2006 15:04:05 UTC"
std::string HttpDate(runtime::Clock::TimePoint t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  ::gmtime_r(&secs, &tm);
  char buf[64];
  // strftime returns 0 when the text does not fit, which gives an empty string; 64 bytes is ample
  // for this fixed format.
  size_t n = std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S UTC", &tm);
  return std::string(buf, n);
}

std::string EscapePath(std::string_view path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // Unreserved characters and '/' pass through; every other byte becomes '%' and two uppercase
    // hex digits, e.g. "a b" becomes "a%20b".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

base::Result<net::Url> ParseEndpoint(const std::string& baseurl) {
  auto url = net::ParseUrl(baseurl);
  if (!url.ok()) {
    return base::Error("bad S3 endpoint URL " + base::Quote(baseurl) + ": " +
                       url.error().message());
  }
  // A relative or host-less endpoint is refused, since Host and the request URL both need its
  // host.
  if (url->scheme.empty() || url->host.empty()) {
    return base::Error("bad S3 endpoint URL " + base::Quote(baseurl) +
                       ": not an absolute URL with a host");
  }
  return url;
}

}  // namespace

S3::S3(Auth auth, Region region)
    : auth_(std::move(auth)),
      region_(std::move(region)),
      round_trip_([](const net::HttpRequest& req) {
        // By default each request is a real HTTP exchange with the default client time-out;
        // SetRoundTrip replaces this in tests.
        return net::RoundTrip(req, net::kDefaultClientTimeout);
      }),
      clock_(&runtime::SystemClock()) {}

Bucket S3::GetBucket(std::string name) const {
  // Names are lower-cased for host-style addressing or when the region asks for it.
  if (!region_.S3BucketEndpoint.empty() || region_.S3LowercaseBucket) name = base::AsciiLower(name);
  return Bucket(*this, std::move(name));
}

Status S3::Prepare(S3Request& req) const {
  // The flag makes the path and bucket rewriting happen once, so a retried request does not gain
  // the bucket prefix twice.
  if (!req.prepared) {
    req.prepared = true;
    if (req.method.empty()) req.method = "GET";
    if (!req.path.starts_with("/")) req.path = "/" + req.path;
    req.signpath = req.path;
    if (!req.bucket.empty()) {
      const std::string& endpoint = region_.S3BucketEndpoint;
      if (!endpoint.empty()) {
        // Characters that would change the host part are refused before the bucket is put into the
        // host name.
        if (req.bucket.find_first_of("/:@") != std::string::npos) {
          return base::Error("bad S3 bucket: " + base::Quote(req.bucket));
        }
        std::string url = endpoint;
        for (size_t at = url.find("${bucket}"); at != std::string::npos;
             at = url.find("${bucket}", at + req.bucket.size())) {
          url.replace(at, 9, req.bucket);
        }
        req.baseurl = url;
      } else {
        req.baseurl = region_.S3Endpoint;
        // Path style: the bucket becomes the first path segment of the URL.
        req.path = "/" + req.bucket + req.path;
      }
      // The REST signature always names the bucket in the signed path, whichever addressing style
      // the URL uses.
      req.signpath = "/" + req.bucket + req.signpath;
    } else {
      req.baseurl = region_.S3Endpoint;
    }
  }
  auto url = ParseEndpoint(req.baseurl);
  if (!url.ok()) return url.error();
  // Set on every call, with the other headers below, so each attempt gets a fresh Date and
  // signature.
  req.headers["Host"] = {url->host};
  // Version 4 signs the URL path (escaped once), the region's name and the time floored to whole
  // seconds; no Date header is added.
  if (signature_ == S3Signature::kV4) {
    // Path style: the canonical URI is the path as it goes into the URL, escaped once.
    SignS3V4(auth_, region_.Name, std::chrono::floor<std::chrono::seconds>(clock_->Now()),
             req.method, EscapePath(req.path), req.params, req.headers, req.payload.value_or(""));
    return Status();
  }
  req.headers["Date"] = {HttpDate(clock_->Now())};
  Sign(auth_, req.method, req.signpath, req.params, req.headers);
  return Status();
}

base::Result<std::string> S3::RequestUrl(const S3Request& req) const {
  auto url = ParseEndpoint(req.baseurl);
  if (!url.ok()) return url.error();
  std::string out = url->scheme + "://" + url->host + EscapePath(req.path);
  // The query encoding follows the signature, so the URL carries its parameters in the form that
  // was signed.
  std::string query = signature_ == S3Signature::kV4 ? V4Query(req.params) : FormEncode(req.params);
  if (!query.empty()) out += "?" + query;
  return out;
}

StatusOr<net::HttpResponse> S3::Run(const S3Request& req) const {
  auto url = RequestUrl(req);
  if (!url.ok()) return Status(url.error());
  net::HttpRequest http;
  http.method = req.method;
  http.url = std::move(url.value());
  std::optional<uint64_t> length;
  for (const auto& [name, values] : req.headers) {
    // Content-Length is not forwarded as a header; its value is parsed and checked against the
    // body size below, and a non-numeric value fails the call.
    if (net::EqualFold(name, "Content-Length")) {
      if (values.empty()) continue;
      uint64_t n = 0;
      const std::string& v = values.front();
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || end != v.data() + v.size()) {
        return Status(base::Error("bad Content-Length " + base::Quote(v)));
      }
      length = n;
      continue;
    }
    for (const std::string& v : values) http.headers.emplace_back(name, v);
  }
  // One connection per request.
  http.headers.emplace_back("Connection", "close");
  if (req.payload) http.body = *req.payload;
  // A stated length that differs from the body fails before anything is sent.
  if (length && *length != http.body.size()) {
    return Status(base::Error("http: ContentLength=" + std::to_string(*length) +
                              " with Body length " + std::to_string(http.body.size())));
  }
  auto resp = round_trip_(http);
  if (!resp.ok()) return Status::Transport(resp.error());
  // Only 200 and 204 count as success; any other status is decoded as an S3 error answer.
  if (resp->status == 200 || resp->status == 204) return std::move(resp.value());
  Error answer;
  DecodeError(resp->body, &answer);
  answer.StatusCode = resp->status;
  // When the body carried no message, the HTTP status line becomes the error text.
  if (answer.Message.empty()) answer.Message = resp->status_line;
  return Status(std::move(answer));
}

StatusOr<net::HttpResponse> S3::QueryOnce(S3Request& req) const {
  if (Status st = Prepare(req)) return st;
  return Run(req);
}

StatusOr<net::HttpResponse> S3::QueryRetried(S3Request& req) const {
  // Returned only if the strategy yields no attempt at all.
  StatusOr<net::HttpResponse> last = Status(base::Error("no attempt made"));
  for (Attempt a = kAttempts.Start(*clock_); a.Next();) {
    // A preparation failure, such as a bad endpoint, is returned at once and not retried.
    if (Status st = Prepare(req)) return st;
    last = Run(req);
    if (last.ok() || !ShouldRetry(last.status())) break;
  }
  return last;
}

// ---- Bucket operations.

Status Bucket::Put(std::string_view path, std::string_view data, std::string_view content_type,
                   std::string_view acl) const {
  S3Request req;
  req.method = "PUT";
  req.bucket = name_;
  req.path = std::string(path);
  req.headers["Content-Length"] = {std::to_string(data.size())};
  req.headers["Content-Type"] = {std::string(content_type)};
  req.headers["x-amz-acl"] = {std::string(acl)};
  req.payload = std::string(data);
  auto resp = s3_.QueryOnce(req);
  return resp.ok() ? Status() : resp.status();
}

Status Bucket::PutReader(std::string_view path, std::istream& reader, int64_t length,
                         std::string_view content_type, std::string_view acl) const {
  // A negative length cannot size the buffer, so it is refused before anything is read.
  if (length < 0) return Status(base::Error("negative content length"));
  std::string data(static_cast<size_t>(length), '\0');
  reader.read(data.data(), length);
  // Fewer bytes than promised fail here, and nothing is sent.
  if (reader.gcount() != length) return Status(base::Error("unexpected EOF"));
  return Put(path, data, content_type, acl);
}

StatusOr<ListResp> Bucket::List(std::string_view prefix, std::string_view delim,
                                std::string_view marker, int max) const {
  S3Request req;
  req.bucket = name_;
  req.params["prefix"] = {std::string(prefix)};
  req.params["delimiter"] = {std::string(delim)};
  // The marker is always sent, empty on the first page.
  req.params["marker"] = {std::string(marker)};
  if (max != 0) req.params["max-keys"] = {std::to_string(max)};
  auto resp = s3_.QueryRetried(req);
  if (!resp.ok()) return resp.status();
  ListResp out;
  DecodeListResp(resp->body, &out);
  return out;
}

StatusOr<std::unique_ptr<std::istream>> Bucket::GetReader(std::string_view path) const {
  S3Request req;
  req.bucket = name_;
  req.path = std::string(path);
  // Prepared once outside the loop, so every attempt sends the same Date header and signature.
  if (Status st = s3_.Prepare(req)) return st;
  Status last;
  for (Attempt a = kAttempts.Start(*s3_.clock_); a.Next();) {
    auto resp = s3_.Run(req);
    if (resp.ok()) {
      return std::unique_ptr<std::istream>(
          std::make_unique<std::istringstream>(std::move(resp->body)));
    }
    last = resp.status();
    // Stops on a failure that is not retryable, or after the last attempt, keeping that failure as
    // the result.
    if (!ShouldRetry(last) || !a.HasNext()) break;
  }
  return last;
}

StatusOr<std::string> Bucket::Get(std::string_view path) const {
  auto body = GetReader(path);
  if (!body.ok()) return body.status();
  std::ostringstream all;
  // Copies the whole stream into the string.
  all << body.value()->rdbuf();
  return all.str();
}

Status Bucket::Del(std::string_view path) const {
  S3Request req;
  req.method = "DELETE";
  req.bucket = name_;
  req.path = std::string(path);
  auto resp = s3_.QueryOnce(req);
  return resp.ok() ? Status() : resp.status();
}

Status Bucket::PutBucket(std::string_view acl) const {
  S3Request req;
  req.method = "PUT";
  req.bucket = name_;
  req.path = "/";
  req.headers["x-amz-acl"] = {std::string(acl)};
  std::string body;
  // Only regions with the location-constraint flag get a body; otherwise the body is empty and
  // Content-Length is "0".
  if (s3_.region_.S3LocationConstraint) body = LocationConstraintXml(s3_.region_.Name);
  req.headers["Content-Length"] = {std::to_string(body.size())};
  req.payload = std::move(body);
  auto resp = s3_.QueryOnce(req);
  return resp.ok() ? Status() : resp.status();
}

Status Bucket::DelBucket() const {
  S3Request req;
  req.method = "DELETE";
  req.bucket = name_;
  req.path = "/";
  auto resp = s3_.QueryRetried(req);
  return resp.ok() ? Status() : resp.status();
}

base::Result<std::string> Bucket::URL(std::string_view path) const {
  S3Request req;
  req.bucket = name_;
  req.path = std::string(path);
  if (Status st = s3_.Prepare(req)) return st.error();
  // Prepare may leave parameters on the request; they are cleared so the URL has no query.
  req.params.clear();
  return s3_.RequestUrl(req);
}

base::Result<std::string> Bucket::SignedURL(std::string_view path,
                                            std::chrono::system_clock::time_point expires) const {
  S3Request req;
  req.bucket = name_;
  req.path = std::string(path);
  if (Status st = s3_.Prepare(req)) return st.error();
  Params params;
  params["Expires"] = {std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(expires.time_since_epoch()).count())};
  Headers none;
  // Always uses the REST signature with an empty header set and method GET, and the parameters it
  // signs, including Expires in Unix seconds, become the URL's query.
  Sign(s3_.auth_, "GET", req.signpath, params, none);
  req.params = std::move(params);
  return s3_.RequestUrl(req);
}

}  // namespace hv::amz
