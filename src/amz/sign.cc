#include "amz/sign.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/text.h"
#include "net/url.h"

namespace hv::amz {

namespace {

using TimePoint = std::chrono::sys_seconds;

// The query parameters that name a sub-resource and are therefore part of the signed path.
constexpr std::array<std::string_view, 19> kSubResources = {
    "acl",
    "location",
    "logging",
    "notification",
    "partNumber",
    "policy",
    "requestPayment",
    "torrent",
    "uploadId",
    "uploads",
    "versionId",
    "versioning",
    "versions",
    "response-content-type",
    "response-content-language",
    "response-expires",
    "response-cache-control",
    "response-content-disposition",
    "response-content-encoding",
};

bool IsSubResource(std::string_view name) {
  return std::find(kSubResources.begin(), kSubResources.end(), name) != kSubResources.end();
}

bool Unreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

// Escapes every byte outside the unreserved set; `keep_slash` leaves "/" as it is.
std::string Escape(std::string_view s, bool space_as_plus, bool keep_slash) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (Unreserved(c) || (keep_slash && c == '/')) {
      out += static_cast<char>(c);
    } else if (c == ' ' && space_as_plus) {
      out += '+';
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

// Every pair in form encoding, sorted by name and then by value, with "+" as "%20": the
// canonical query of the version 2 and version 4 signatures.
std::string CanonicalQuery(const Params& params) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [name, values] : params) {
    for (const std::string& v : values) {
      pairs.emplace_back(Escape(name, false, false), Escape(v, false, false));
    }
  }
  std::sort(pairs.begin(), pairs.end());
  std::string out;
  for (const auto& [n, v] : pairs) {
    if (!out.empty()) out += '&';
    out += n + "=" + v;
  }
  return out;
}

std::optional<std::string> HeaderOf(const net::HttpRequest& req, std::string_view name) {
  for (const auto& [n, v] : req.headers) {
    if (net::EqualFold(n, name)) return v;
  }
  return std::nullopt;
}

void SetHeader(net::HttpRequest& req, std::string_view name, std::string value) {
  for (auto& [n, v] : req.headers) {
    if (net::EqualFold(n, name)) {
      v = std::move(value);
      return;
    }
  }
  req.headers.emplace_back(std::string(name), std::move(value));
}

// ---- Request times in the layouts a version 4 request may carry.

// Reference: "Mon Jan 2 15:04:05 MST 2006" written in each layout.
constexpr std::array<std::string_view, 12> kDateLayouts = {
    "02 Jan 06 15:04 MST",                  // RFC 822
    "20060102T150405Z",                     // ISO 8601 basic, UTC
    "Mon, 02 Jan 2006 15:04:05 MST",        // RFC 1123
    "Mon Jan _2 15:04:05 2006",             // ANSI C
    "Mon Jan _2 15:04:05 MST 2006",         // Unix date
    "Mon Jan 02 15:04:05 -0700 2006",       // Ruby date
    "02 Jan 06 15:04 -0700",                // RFC 822 with numeric zone
    "Monday, 02-Jan-06 15:04:05 MST",       // RFC 850
    "Mon, 02 Jan 2006 15:04:05 -0700",      // RFC 1123 with numeric zone
    "2006-01-02T15:04:05Z07:00",            // RFC 3339
    "2006-01-02T15:04:05.999999999Z07:00",  // RFC 3339 with fractional seconds
    "3:04PM",                               // 12-hour clock
};

constexpr std::array<std::string_view, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed",
                                                        "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads text against one layout: its reference tokens stand for fields, every other byte
// must match itself.
class LayoutReader {
 public:
  LayoutReader(std::string_view layout, std::string_view text) : layout_(layout), text_(text) {}

  std::optional<TimePoint> Read() {
    while (!layout_.empty()) {
      if (!Step()) return std::nullopt;
    }
    if (!text_.empty()) return std::nullopt;
    if (month_ < 1 || day_ < 1 || day_ > 31 || hour_ > 23 || minute_ > 59 || second_ > 60) {
      return std::nullopt;
    }
    if (pm_.has_value()) {
      if (hour_ < 1 || hour_ > 12) return std::nullopt;
      hour_ = hour_ % 12 + (*pm_ ? 12 : 0);
    }
    using namespace std::chrono;
    year_month_day date{year(year_), month(static_cast<unsigned>(month_)),
                        day(static_cast<unsigned>(day_))};
    if (!date.ok()) return std::nullopt;
    return sys_days(date) + hours(hour_) + minutes(minute_) + seconds(second_) - seconds(offset_);
  }

 private:
  bool Take(std::string_view token) {
    if (!layout_.starts_with(token)) return false;
    layout_.remove_prefix(token.size());
    return true;
  }

  // Reads exactly `width` digits (or 1..width when `flexible`).
  bool Digits(int width, bool flexible, int* out) {
    int n = 0;
    int value = 0;
    while (n < width && n < static_cast<int>(text_.size()) &&
           std::isdigit(static_cast<unsigned char>(text_[n]))) {
      value = value * 10 + (text_[n] - '0');
      ++n;
    }
    if (n == 0 || (!flexible && n != width)) return false;
    text_.remove_prefix(n);
    *out = value;
    return true;
  }

  template <size_t N>
  bool Word(const std::array<std::string_view, N>& words, int* index) {
    for (size_t i = 0; i < N; ++i) {
      if (text_.starts_with(words[i])) {
        text_.remove_prefix(words[i].size());
        *index = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }

  bool NumericZone(bool colon, bool z_allowed) {
    if (z_allowed && text_.starts_with("Z")) {
      text_.remove_prefix(1);
      offset_ = 0;
      return true;
    }
    if (text_.empty() || (text_[0] != '+' && text_[0] != '-')) return false;
    int sign = text_[0] == '-' ? -1 : 1;
    text_.remove_prefix(1);
    int hh = 0;
    int mm = 0;
    if (!Digits(2, false, &hh)) return false;
    if (colon) {
      if (!text_.starts_with(":")) return false;
      text_.remove_prefix(1);
    }
    if (!Digits(2, false, &mm)) return false;
    offset_ = sign * (hh * 3600 + mm * 60);
    return true;
  }

  bool Step() {
    int ignored = 0;
    if (Take("Monday")) return Word(kLongDays, &ignored);
    if (Take("Mon")) return Word(kShortDays, &ignored);
    if (Take("Jan")) {
      int m = 0;
      if (!Word(kMonths, &m)) return false;
      month_ = m + 1;
      return true;
    }
    if (Take("2006")) return Digits(4, false, &year_);
    if (Take("-0700")) return NumericZone(false, false);
    if (Take("Z07:00")) return NumericZone(true, true);
    if (Take("01")) return Digits(2, false, &month_);
    if (Take("02")) return Digits(2, false, &day_);
    if (Take("_2")) {
      if (text_.starts_with(" ")) text_.remove_prefix(1);
      return Digits(2, true, &day_);
    }
    if (Take("06")) {
      int yy = 0;
      if (!Digits(2, false, &yy)) return false;
      year_ = yy >= 69 ? 1900 + yy : 2000 + yy;
      return true;
    }
    if (Take("15")) return Digits(2, false, &hour_);
    if (Take("3")) {
      if (!Digits(2, true, &hour_)) return false;
      pm_ = false;
      return true;
    }
    if (Take("04")) return Digits(2, false, &minute_);
    if (Take("05")) return Digits(2, false, &second_);
    if (Take("PM")) {
      if (text_.starts_with("PM")) {
        pm_ = true;
      } else if (text_.starts_with("AM")) {
        pm_ = false;
      } else {
        return false;
      }
      text_.remove_prefix(2);
      return true;
    }
    if (Take("MST")) {
      // A zone abbreviation: three to five upper-case letters; only UTC and GMT are known,
      // every other one reads as offset 0.
      size_t n = 0;
      while (n < text_.size() && n < 5 && std::isupper(static_cast<unsigned char>(text_[n]))) ++n;
      if (n < 3) return false;
      text_.remove_prefix(n);
      offset_ = 0;
      return true;
    }
    if (Take(".999999999")) {
      // Optional fraction of a second, up to nine digits.
      if (!text_.starts_with(".")) return true;
      text_.remove_prefix(1);
      int64_t value = 0;
      int n = 0;
      while (n < 9 && !text_.empty() && std::isdigit(static_cast<unsigned char>(text_[0]))) {
        value = value * 10 + (text_[0] - '0');
        text_.remove_prefix(1);
        ++n;
      }
      if (n == 0) return false;
      (void)value;  // signatures use whole seconds
      return true;
    }
    // A literal byte.
    if (text_.empty() || text_[0] != layout_[0]) return false;
    text_.remove_prefix(1);
    layout_.remove_prefix(1);
    return true;
  }

  std::string_view layout_;
  std::string_view text_;
  int year_ = 0;
  int month_ = 1;
  int day_ = 1;
  int hour_ = 0;
  int minute_ = 0;
  int second_ = 0;
  int offset_ = 0;  // seconds east of UTC
  std::optional<bool> pm_;
};

// "20150830" (with_time false) or "20150830T123600Z".
std::string FormatUtc(TimePoint t, bool with_time) {
  using namespace std::chrono;
  sys_days days = floor<std::chrono::days>(t);
  year_month_day date(days);
  hh_mm_ss<seconds> tod(t - days);
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  if (with_time) {
    n += std::snprintf(
        buf + n, sizeof buf - n, "T%02d%02d%02dZ", static_cast<int>(tod.hours().count()),
        static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()));
  }
  return std::string(buf, n);
}

// Canonical path: dot segments and empty segments removed, each byte outside the unreserved
// set and "/" escaped; a trailing "/" is kept.
std::string CanonicalUri(std::string_view path) {
  if (path.empty()) return "/";
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view seg = path.substr(start, slash - start);
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    start = slash + 1;
  }
  std::string out;
  for (std::string_view seg : segments) out += "/" + Escape(seg, false, false);
  bool trailing = path.back() == '/' || path.ends_with("/.") || path.ends_with("/..");
  if (out.empty()) return "/";
  if (trailing) out += '/';
  return out;
}

// Header value as signed: surrounding white space dropped, inner runs of spaces made one.
std::string TrimValue(std::string_view v) {
  std::string out;
  bool space = false;
  for (char c : v) {
    if (c == ' ' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Appends the canonical header lines ("name:value,value\n", names in order) and returns the
// signed header names joined with ";".
std::string AppendCanonicalHeaders(const std::map<std::string, std::vector<std::string>>& headers,
                                   std::string* out) {
  std::string names;
  for (const auto& [name, values] : headers) {
    *out += name + ":";
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) *out += ',';
      *out += values[i];
    }
    *out += '\n';
    if (!names.empty()) names += ';';
    names += name;
  }
  return names;
}

}  // namespace

// ---- S3 REST signature.

std::string S3StringToSign(std::string_view method, std::string_view sign_path,
                           const Params& params, const Headers& headers) {
  std::string md5_line;
  std::string type_line;
  std::string date_line;
  bool amz_date = false;
  std::vector<std::string> amz_lines;
  for (const auto& [name, values] : headers) {
    std::string lower = base::AsciiLower(name);
    if (lower == "content-md5") {
      if (!values.empty()) md5_line = values.front();
    } else if (lower == "content-type") {
      if (!values.empty()) type_line = values.front();
    } else if (lower == "date") {
      if (!amz_date && !values.empty()) date_line = values.front();
    } else if (lower.starts_with("x-amz-")) {
      std::string line = lower + ":";
      for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        line += values[i];
      }
      amz_lines.push_back(std::move(line));
      if (lower == "x-amz-date") {
        amz_date = true;
        date_line.clear();
      }
    }
  }
  std::string amz_block;
  if (!amz_lines.empty()) {
    std::sort(amz_lines.begin(), amz_lines.end());
    for (const std::string& l : amz_lines) amz_block += l + "\n";
  }
  if (auto it = params.find("Expires"); it != params.end() && !it->second.empty()) {
    date_line = it->second.front();
  }
  std::vector<std::string> sub;
  for (const auto& [name, values] : params) {
    if (!IsSubResource(name)) continue;
    for (const std::string& v : values) sub.push_back(v.empty() ? name : name + "=" + v);
  }
  std::string path(sign_path);
  if (!sub.empty()) {
    std::sort(sub.begin(), sub.end());
    path += '?';
    for (size_t i = 0; i < sub.size(); ++i) {
      if (i > 0) path += '&';
      path += sub[i];
    }
  }
  std::string out(method);
  out += "\n" + md5_line + "\n" + type_line + "\n" + date_line + "\n" + amz_block + path;
  return out;
}

void Sign(const Auth& auth, std::string_view method, std::string_view sign_path, Params& params,
          Headers& headers) {
  bool query_auth = params.contains("Expires");
  if (query_auth) params["AWSAccessKeyId"] = {auth.AccessKey};
  std::string to_sign = S3StringToSign(method, sign_path, params, headers);
  std::string signature = base::Base64(base::HmacSha1(auth.SecretKey, to_sign));
  if (query_auth) {
    params["Signature"] = {signature};
  } else {
    headers["Authorization"] = {"AWS " + auth.AccessKey + ":" + signature};
  }
}

// ---- Version 2.

base::Error SignV2(net::HttpRequest& req, const Auth& auth) {
  auto url = net::ParseUrl(req.url);
  if (!url.ok()) return url.error();
  Params params = ParseQuery(url->raw_query);
  params["AWSAccessKeyId"] = {auth.AccessKey};
  params["SignatureVersion"] = {"2"};
  params["SignatureMethod"] = {"HmacSHA256"};
  std::string host = HeaderOf(req, "Host").value_or(url->host);
  std::string path = url->path.empty() ? "/" : url->path;
  std::string to_sign = req.method + "\n" + host + "\n" + path + "\n" + CanonicalQuery(params);
  params["Signature"] = {base::Base64(base::HmacSha256(auth.SecretKey, to_sign))};
  std::string base = req.url.substr(0, req.url.find_first_of("?#"));
  req.url = base + "?" + FormEncode(params);
  return base::Error();
}

// ---- Version 4.

base::Result<TimePoint> V4RequestTime(const net::HttpRequest& req) {
  std::optional<std::string> text = HeaderOf(req, "x-amz-date");
  if (!text) text = HeaderOf(req, "date");
  if (!text) {
    return base::Error(
        "Could not retrieve a request date. Please provide one in either \"x-amz-date\", or "
        "\"date\".");
  }
  for (std::string_view layout : kDateLayouts) {
    if (auto t = LayoutReader(layout, *text).Read()) return *t;
  }
  std::string joined;
  for (size_t i = 0; i < kDateLayouts.size(); ++i) {
    if (i > 0) joined += ',';
    joined += kDateLayouts[i];
  }
  return base::Error(
      "Could not parse the given date. Please utilize on of the following formats: " + joined);
}

std::string V4CanonicalRequest(const net::HttpRequest& req, std::string* signed_headers) {
  auto url = net::ParseUrl(req.url);
  std::string path = url.ok() ? url->path : std::string();
  std::string raw_query = url.ok() ? url->raw_query : std::string();

  // Header names lower-cased; values of a repeated header kept in their order.
  std::map<std::string, std::vector<std::string>> headers;
  bool has_host = false;
  for (const auto& [name, value] : req.headers) {
    std::string lower = base::AsciiLower(name);
    if (lower == "host") has_host = true;
    headers[lower].push_back(TrimValue(value));
  }
  if (!has_host && url.ok()) headers["host"].push_back(url->host);

  std::string out =
      req.method + "\n" + CanonicalUri(path) + "\n" + CanonicalQuery(ParseQuery(raw_query)) + "\n";
  std::string names = AppendCanonicalHeaders(headers, &out);
  out += "\n" + names + "\n" + base::Hex(base::Sha256(req.body));
  if (signed_headers != nullptr) *signed_headers = names;
  return out;
}

std::string V4StringToSign(TimePoint t, std::string_view region, std::string_view service,
                           std::string_view canonical_request) {
  std::string scope = FormatUtc(t, false) + "/" + std::string(region) + "/" + std::string(service) +
                      "/aws4_request";
  return "AWS4-HMAC-SHA256\n" + FormatUtc(t, true) + "\n" + scope + "\n" +
         base::Hex(base::Sha256(canonical_request));
}

std::string V4Signature(std::string_view secret, TimePoint t, std::string_view region,
                        std::string_view service, std::string_view string_to_sign) {
  std::string key = base::HmacSha256("AWS4" + std::string(secret), FormatUtc(t, false));
  key = base::HmacSha256(key, region);
  key = base::HmacSha256(key, service);
  key = base::HmacSha256(key, "aws4_request");
  return base::Hex(base::HmacSha256(key, string_to_sign));
}

base::Error SignV4(net::HttpRequest& req, const Auth& auth, std::string_view region) {
  auto t = V4RequestTime(req);
  if (!t.ok()) return t.error();
  auto url = net::ParseUrl(req.url);
  if (!url.ok()) return url.error();
  std::string host = HeaderOf(req, "Host").value_or(url->Hostname());
  std::string service = host.substr(0, host.find('.'));
  std::string names;
  std::string creq = V4CanonicalRequest(req, &names);
  std::string sts = V4StringToSign(*t, region, service, creq);
  std::string scope =
      FormatUtc(*t, false) + "/" + std::string(region) + "/" + service + "/aws4_request";
  SetHeader(req, "Authorization",
            "AWS4-HMAC-SHA256 Credential=" + auth.AccessKey + "/" + scope + ", SignedHeaders=" +
                names + ", Signature=" + V4Signature(auth.SecretKey, *t, region, service, sts));
  return base::Error();
}

Signer SignV4Factory(std::string region) {
  return [region = std::move(region)](net::HttpRequest& req, const Auth& auth) {
    return SignV4(req, auth, region);
  };
}

// ---- AWS Signature Version 4 for S3.

std::string V4Query(const Params& params) { return CanonicalQuery(params); }

std::string S3V4CanonicalRequest(std::string_view method, std::string_view uri,
                                 const Params& params, const Headers& headers,
                                 std::string* signed_headers) {
  std::map<std::string, std::vector<std::string>> signed_values;
  std::string payload_hash;
  for (const auto& [name, values] : headers) {
    std::string lower = base::AsciiLower(name);
    // The HTTP layer writes the length; the signature itself and what proxies may change are
    // not signed.
    if (lower == "content-length" || lower == "authorization" || lower == "user-agent" ||
        lower == "expect") {
      continue;
    }
    if (lower == "x-amz-content-sha256" && !values.empty()) payload_hash = values.front();
    for (const std::string& v : values) signed_values[lower].push_back(TrimValue(v));
  }
  std::string out = std::string(method) + "\n" + std::string(uri) + "\n" + V4Query(params) + "\n";
  std::string names = AppendCanonicalHeaders(signed_values, &out);
  out += "\n" + names + "\n" + payload_hash;
  if (signed_headers != nullptr) *signed_headers = names;
  return out;
}

void SignS3V4(const Auth& auth, std::string_view region, TimePoint now, std::string_view method,
              std::string_view uri, const Params& params, Headers& headers,
              std::string_view payload) {
  for (auto it = headers.begin(); it != headers.end();) {
    const std::string lower = base::AsciiLower(it->first);
    if (lower == "date" || lower == "x-amz-date" || lower == "x-amz-content-sha256" ||
        lower == "authorization") {
      it = headers.erase(it);
    } else {
      ++it;
    }
  }
  headers["x-amz-date"] = {FormatUtc(now, true)};
  headers["x-amz-content-sha256"] = {base::Hex(base::Sha256(payload))};
  std::string names;
  const std::string creq = S3V4CanonicalRequest(method, uri, params, headers, &names);
  const std::string sts = V4StringToSign(now, region, "s3", creq);
  const std::string scope = FormatUtc(now, false) + "/" + std::string(region) + "/s3/aws4_request";
  headers["Authorization"] = {"AWS4-HMAC-SHA256 Credential=" + auth.AccessKey + "/" + scope +
                              ", SignedHeaders=" + names +
                              ", Signature=" + V4Signature(auth.SecretKey, now, region, "s3", sts)};
}

// ---- Query text.

std::string FormEncode(const Params& params) {
  std::string out;
  for (const auto& [name, values] : params) {
    for (const std::string& v : values) {
      if (!out.empty()) out += '&';
      out += Escape(name, true, false) + "=" + Escape(v, true, false);
    }
  }
  return out;
}

Params ParseQuery(std::string_view raw) {
  Params out;
  while (!raw.empty()) {
    size_t amp = raw.find('&');
    std::string_view pair = raw.substr(0, amp);
    raw = amp == std::string_view::npos ? std::string_view() : raw.substr(amp + 1);
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    std::string name = net::PercentDecode(pair.substr(0, eq), true);
    std::string value = eq == std::string_view::npos
                            ? std::string()
                            : net::PercentDecode(pair.substr(eq + 1), true);
    out[name].push_back(std::move(value));
  }
  return out;
}

}  // namespace hv::amz
