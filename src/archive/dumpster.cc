/*
 * Stores batches of host metrics in an S3 bucket as gzipped JSON objects and reads them back. On
 * the write side, EncodeFields builds a JSON object with Endpoint, Token, OSHostID and Metrics.
 * MakeObject gzips that text and names the object after the batch timestamp and the SHA-256 of the
 * compressed bytes, and S3Dumpster::Dump puts it with private access. On the read side, ListFrom
 * pages through the keys under the "dump-" prefix. Each S3DumpsterEntry downloads and decodes its
 * object on the first accessor call, then keeps the payload. DumpToS3 is the agent's entry point
 * and builds a new dumpster on every call.
 */
#include "archive/dumpster.h"

#include <boost/json.hpp>
#include <istream>
#include <iterator>

#include "amz/aws.h"
#include "base/crypto.h"
#include "base/encoding.h"
#include "base/gzip.h"
#include "base/text.h"
#include "records/json_writer.h"

namespace hv::archive {

namespace json = boost::json;

namespace {

constexpr std::string_view kContentType = "application/x-gzip";
// A page with fewer keys than this ends the listing in ListFrom.
constexpr int kListPage = 1000;

// The member `key` of `obj`: the exact spelling first, else one that differs only in case.
const json::value* Member(const json::object& obj, std::string_view key) {
  // An exact match wins over a case-insensitive one; among case-insensitive matches, the first in
  // the object's order is used.
  if (auto it = obj.find(key); it != obj.end()) return &it->value();
  for (const auto& kv : obj) {
    if (base::EqualFold(kv.key(), key)) return &kv.value();
  }
  return nullptr;
}

const char* KindName(const json::value& v) {
  switch (v.kind()) {
    case json::kind::null:
      return "null";
    case json::kind::bool_:
      return "bool";
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
      return "number";
    case json::kind::string:
      return "string";
    case json::kind::array:
      return "array";
    case json::kind::object:
      return "object";
  }
  return "value";
}

base::Error TypeError(const json::value& v, std::string_view field) {
  return base::Error(std::string("json: cannot unmarshal ") + KindName(v) +
                     " into the archive field " + std::string(field));
}

// A string member; null leaves it as it is.
base::Error ReadString(const json::object& obj, std::string_view key, std::string* out) {
  const json::value* v = Member(obj, key);
  // An absent or null member is not an error and leaves *out untouched, so the Payload's default
  // value stays.
  if (v == nullptr || v->is_null()) return base::Error();
  if (!v->is_string()) return TypeError(*v, key);
  *out = std::string(v->get_string());
  return base::Error();
}

}  // namespace

std::string Sha(std::string_view text) { return base::Hex(base::Sha256(text)); }

namespace {

base::Result<std::string> EncodeFields(std::string_view endpoint, std::string_view token,
                                       uint32_t host_id,
                                       const std::vector<records::HostMetrics>& metrics) {
  records::JsonWriter w;
  w.BeginObject();
  w.Key("Endpoint");
  w.String(endpoint);
  w.Key("Token");
  w.String(token);
  w.Key("OSHostID");
  w.Uint(host_id);
  w.Key("Metrics");
  records::WriteJson(w, metrics);
  w.EndObject();
  if (w.error()) return w.error();
  return w.Take();
}

}  // namespace

base::Result<std::string> EncodePayload(const Payload& p) {
  return EncodeFields(p.Endpoint, p.Token, p.OSHostID, p.Metrics);
}

base::Result<ArchiveObject> MakeObject(std::string_view ts, std::string_view endpoint,
                                       std::string_view token, uint32_t host_id,
                                       const std::vector<records::HostMetrics>& metrics) {
  auto text = EncodeFields(endpoint, token, host_id, metrics);
  if (!text.ok()) return text.error();
  auto gz = base::Gzip(*text);
  if (!gz.ok()) return gz.error();
  // The name has the form "dump-<ts>-<64 hex digits>.json.gz". With ts "120" it is "dump-120-"
  // followed by the hash. The same compressed bytes with the same ts always give the same name, so
  // a second put replaces the first.
  std::string name = "dump-" + std::string(ts) + "-" + Sha(*gz) + ".json.gz";
  return ArchiveObject{std::move(name), std::move(gz.value())};
}

base::Result<Payload> DecodePayload(std::string_view text) {
  json::error_code ec;
  json::value doc = json::parse(json::string_view(text.data(), text.size()), ec);
  if (ec) return base::Error("json: " + ec.message());
  if (!doc.is_object()) return TypeError(doc, "payload");
  const json::object& obj = doc.get_object();
  Payload p;
  if (base::Error err = ReadString(obj, "Endpoint", &p.Endpoint)) return err;
  if (base::Error err = ReadString(obj, "Token", &p.Token)) return err;
  // OSHostID must be a non-negative integer that fits in 32 bits. A negative number, a value such
  // as 5.0 (parsed as a double) or a number above UINT32_MAX is a type error.
  if (const json::value* id = Member(obj, "OSHostID"); id != nullptr && !id->is_null()) {
    if (id->is_uint64() && id->get_uint64() <= UINT32_MAX) {
      p.OSHostID = static_cast<uint32_t>(id->get_uint64());
    } else if (id->is_int64() && id->get_int64() >= 0 && id->get_int64() <= UINT32_MAX) {
      p.OSHostID = static_cast<uint32_t>(id->get_int64());
    } else {
      return TypeError(*id, "OSHostID");
    }
  }
  const json::value* metrics = Member(obj, "Metrics");
  // A missing or null Metrics member is reported as a structural error rather than a type error.
  if (metrics == nullptr || metrics->is_null()) return base::Error("Invalid json structure");
  if (!metrics->is_array()) return TypeError(*metrics, "Metrics");
  // The array is serialized again and passed to the records decoder; any decode failure is
  // reported as a type error on Metrics.
  if (!records::DecodeJson(json::serialize(*metrics), &p.Metrics)) {
    return TypeError(*metrics, "Metrics");
  }
  return p;
}

base::Result<Payload> DecodeObject(std::string_view name, std::string_view body, size_t limit) {
  // Only names ending in ".gz" are decompressed, with `limit` passed to Gunzip; every other name
  // is parsed as plain JSON.
  if (name.ends_with(".gz")) {
    auto plain = base::Gunzip(body, limit);
    if (!plain.ok()) return plain.error();
    return DecodePayload(*plain);
  }
  return DecodePayload(body);
}

// ---- Writing.

S3Dumpster S3Dumpster::New(const std::string& bucket, const std::string& key,
                           const std::string& secret, const std::string& endpoint,
                           const std::string& region_name, amz::S3Signature signature) {
  // The region starts from the US East defaults, then takes the given name and, if one is given,
  // the endpoint.
  amz::Region region = amz::USEast();
  region.Name = region_name;
  if (!endpoint.empty()) region.S3Endpoint = endpoint;
  amz::S3 s3(amz::Auth{key, secret}, std::move(region));
  s3.SetSignature(signature);
  return S3Dumpster(s3.GetBucket(bucket));
}

DumpOutcome S3Dumpster::Dump(std::string_view ts, std::string_view endpoint, std::string_view token,
                             uint32_t host_id,
                             const std::vector<records::HostMetrics>& metrics) const {
  auto object = MakeObject(ts, endpoint, token, host_id, metrics);
  if (!object.ok()) return {"", object.error()};
  amz::Status st = bucket_.Put(object->name, object->body, kContentType, amz::kPrivate);
  return {std::move(object->name), std::move(st)};
}

// ---- Reading.

amz::StatusOr<std::vector<S3DumpsterEntry>> S3Dumpster::List() const { return ListFrom(0); }

amz::StatusOr<std::vector<S3DumpsterEntry>> S3Dumpster::ListFrom(int64_t from) const {
  // The marker is compared as text, not as a number. With from = 120 the marker is "dump-120-",
  // and keys such as "dump-1200-…", "dump-13-…" and "dump-99-…" all sort after it and are listed.
  // A from of 0 lists everything.
  std::string marker = from != 0 ? "dump-" + std::to_string(from) + "-" : "";
  std::vector<S3DumpsterEntry> out;
  for (;;) {
    auto page = bucket_.List("dump-", "", marker, kListPage);
    if (!page.ok()) return page.status();
    for (const amz::Key& k : page->Contents) out.emplace_back(k.Name, bucket_);
    // A short page is the last page, so the listing is complete.
    if (page->Contents.size() < static_cast<size_t>(kListPage)) return out;
    // A server that does not move past the marker would keep answering the same page.
    const std::string& last = page->Contents.back().Name;
    // Stops instead of looping forever if the last key did not move past the marker.
    if (last <= marker) return out;
    marker = last;
  }
}

amz::Status S3DumpsterEntry::Fetch() {
  // The payload is cached after the first successful fetch. A failed fetch leaves payload_ empty,
  // so the next accessor call downloads the object again.
  if (payload_) return amz::Status();
  auto body = bucket_.GetReader(filename_);
  if (!body.ok()) return body.status();
  std::istream& in = *body.value();
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole body is read into memory before decoding, because gzip detection goes by the object
  // name.
  auto p = DecodeObject(filename_, data);
  if (!p.ok()) return p.error();
  payload_ = std::move(p.value());
  return amz::Status();
}

amz::StatusOr<std::string> S3DumpsterEntry::Endpoint() {
  // Every accessor fetches on demand, so the first accessor call may return a network or decode
  // error.
  if (amz::Status st = Fetch()) return st;
  return payload_->Endpoint;
}

amz::StatusOr<std::string> S3DumpsterEntry::Token() {
  if (amz::Status st = Fetch()) return st;
  return payload_->Token;
}

amz::StatusOr<uint32_t> S3DumpsterEntry::OSHostID() {
  if (amz::Status st = Fetch()) return st;
  return payload_->OSHostID;
}

amz::StatusOr<std::vector<records::HostMetrics>> S3DumpsterEntry::Metrics() {
  if (amz::Status st = Fetch()) return st;
  return payload_->Metrics;
}

amz::Status S3DumpsterEntry::Delete() const { return bucket_.Del(filename_); }

// ---- The agent's entry point.

base::Result<std::string> DumpToS3(const DumpOptions& options,
                                   const std::vector<records::HostMetrics>& batch) {
  // The dumpster is usable only when bucket, key and secret are all set; the endpoint and region
  // may be empty.
  if (options.bucket.empty() || options.key.empty() || options.secret.empty()) {
    return base::Error("dumpster not configured");
  }
  // The object's timestamp comes from the first series of the first host that has any series. A
  // batch with no series at all is refused before anything is uploaded.
  const records::MetricSeries* first = nullptr;
  for (const records::HostMetrics& host : batch) {
    if (!host.Metrics.empty()) {
      first = &host.Metrics.front();
      break;
    }
  }
  if (first == nullptr) return base::Error("empty metrics array");
  S3Dumpster dumpster = S3Dumpster::New(options.bucket, options.key, options.secret,
                                        options.endpoint, options.region, options.signature);
  // The host id is narrowed to 32 bits for the payload field.
  DumpOutcome out = dumpster.Dump(std::to_string(first->StartTs), options.api_uri,
                                  options.api_token, static_cast<uint32_t>(options.host_id), batch);
  // On failure the put status's error is returned; on success the caller receives the stored
  // object's name.
  if (out.status) return out.status.error();
  return out.name;
}

}  // namespace hv::archive
