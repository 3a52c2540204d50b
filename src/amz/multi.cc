/*
 * Drives the S3 multipart upload protocol over a Bucket's S3 client. Init or Find yields a Multi
 * holding bucket, key and upload id. PutPart, ListParts and PutAll send or inspect numbered parts,
 * and Complete or Abort ends the upload. Every request goes through QueryRetried, so a retryable
 * failure is repeated under kAttempts. PutAll calls ListParts once and then PutPart for each part
 * that differs, which is what makes resuming cheap.
 */
#include "amz/multi.h"

#include <algorithm>

#include "amz/s3_request.h"
#include "amz/xml.h"
#include "base/crypto.h"
#include "base/encoding.h"

namespace hv::amz {

StatusOr<std::pair<std::vector<Multi>, std::vector<std::string>>> Multi::List(
    const Bucket& bucket, std::string_view prefix, std::string_view delim) {
  std::vector<Multi> uploads;
  std::vector<std::string> prefixes;
  std::string key_marker;
  std::string id_marker;
  for (;;) {
    S3Request req;
    req.bucket = bucket.name_;
    // An empty value makes "uploads" a bare flag in the query, which selects the upload listing
    // instead of a key listing.
    req.params["uploads"] = {""};
    req.params["max-uploads"] = {std::to_string(kListMultiMax)};
    req.params["prefix"] = {std::string(prefix)};
    req.params["delimiter"] = {std::string(delim)};
    // The first page goes without markers; later pages resume from the pair S3 returned.
    if (!key_marker.empty()) req.params["key-marker"] = {key_marker};
    if (!id_marker.empty()) req.params["upload-id-marker"] = {id_marker};
    auto resp = bucket.s3_.QueryRetried(req);
    if (!resp.ok()) return resp.status();
    ListMultiResp page;
    DecodeListMulti(resp->body, &page);
    for (UploadEntry& u : page.Uploads) {
      // Each listed upload becomes a Multi sharing a copy of the same Bucket.
      uploads.push_back(Multi(bucket, std::move(u.Key), std::move(u.UploadId)));
    }
    for (std::string& p : page.CommonPrefixes) prefixes.push_back(std::move(p));
    // A truncated page without a marker to go on from would repeat itself.
    if (!page.IsTruncated || (page.NextKeyMarker.empty() && page.NextUploadIdMarker.empty())) {
      break;
    }
    key_marker = page.NextKeyMarker;
    id_marker = page.NextUploadIdMarker;
  }
  return std::make_pair(std::move(uploads), std::move(prefixes));
}

StatusOr<Multi> Multi::Find(const Bucket& bucket, std::string_view key,
                            std::string_view content_type, std::string_view acl) {
  // Listing by prefix also returns uploads of longer keys that start with `key`, so the loop below
  // keeps only exact matches. The first exact match in listing order wins. A failed listing is
  // returned as is and does not fall back to Init.
  auto listed = List(bucket, key, "");
  if (!listed.ok()) return listed.status();
  for (Multi& m : listed->first) {
    if (m.key_ == key) return std::move(m);
  }
  return Init(bucket, key, content_type, acl);
}

StatusOr<Multi> Multi::Init(const Bucket& bucket, std::string_view key,
                            std::string_view content_type, std::string_view acl) {
  S3Request req;
  req.method = "POST";
  req.bucket = bucket.name_;
  req.path = std::string(key);
  req.params["uploads"] = {""};
  req.headers["Content-Type"] = {std::string(content_type)};
  // The initiating POST has no body, so the length is stated as zero.
  req.headers["Content-Length"] = {"0"};
  req.headers["x-amz-acl"] = {std::string(acl)};
  auto resp = bucket.s3_.QueryRetried(req);
  if (!resp.ok()) return resp.status();
  std::string id = DecodeUploadId(resp->body);
  // An answer without an id would leave no way to address the upload, so it is refused here rather
  // than producing an unusable Multi.
  if (id.empty()) return Status(base::Error("multipart upload started with no UploadId"));
  return Multi(bucket, std::string(key), std::move(id));
}

StatusOr<Part> Multi::PutPart(int n, std::string_view data) const {
  S3Request req;
  req.method = "PUT";
  req.bucket = bucket_.name_;
  req.path = key_;
  req.params["uploadId"] = {upload_id_};
  req.params["partNumber"] = {std::to_string(n)};
  req.headers["Content-Length"] = {std::to_string(data.size())};
  // Base64 of the raw MD5 digest lets S3 reject a part whose body was damaged on the way (the test
  // peer answers BadDigest).
  req.headers["Content-MD5"] = {base::Base64(base::Md5(data))};
  req.payload = std::string(data);
  auto resp = bucket_.s3_.QueryRetried(req);
  if (!resp.ok()) return resp.status();
  std::string etag = resp->Header("ETag");
  if (etag.empty()) return Status(base::Error("part upload succeeded with no ETag"));
  return Part{n, std::move(etag), static_cast<int64_t>(data.size())};
}

StatusOr<std::vector<Part>> Multi::ListParts() const {
  std::vector<Part> parts;
  std::string marker;
  for (;;) {
    S3Request req;
    req.bucket = bucket_.name_;
    req.path = key_;
    req.params["uploadId"] = {upload_id_};
    req.params["max-parts"] = {std::to_string(kListPartsMax)};
    if (!marker.empty()) req.params["part-number-marker"] = {marker};
    auto resp = bucket_.s3_.QueryRetried(req);
    if (!resp.ok()) return resp.status();
    ListPartsResp page;
    DecodeListParts(resp->body, &page);
    for (Part& p : page.Parts) parts.push_back(std::move(p));
    // Also stops when the marker did not advance, since asking again from the same marker would
    // return the same page forever.
    if (!page.IsTruncated || page.NextPartNumberMarker.empty() ||
        page.NextPartNumberMarker == marker) {
      break;
    }
    marker = page.NextPartNumberMarker;
  }
  // Sorted by number so callers get number order whatever order the pages came in.
  std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.N < b.N; });
  return parts;
}

StatusOr<std::vector<Part>> Multi::PutAll(std::string_view data, int64_t part_size) const {
  // A size of zero would never advance `off`, so it is rejected before any request.
  if (part_size <= 0) return Status(base::Error("part size must be positive"));
  auto held = ListParts();
  if (!held.ok()) return held.status();
  std::vector<Part> out;
  size_t size = static_cast<size_t>(part_size);
  int n = 1;
  // Runs at least once, so empty data still sends one empty part 1 (and the break below stops
  // there). Example: 21 bytes with part_size 5 gives offsets 0, 5, 10, 15 and 20, parts 1 to 5.
  // substr clamps the last one to 1 byte.
  for (size_t off = 0; off < data.size() || (off == 0 && data.empty()); off += size, ++n) {
    std::string_view chunk = data.substr(off, size);
    // The expected ETag is the quoted hex MD5 of the chunk. A held part is reused only when
    // number, ETag and size all match, so a part with other content under the same number is sent
    // again.
    std::string etag = "\"" + base::Hex(base::Md5(chunk)) + "\"";
    auto same = std::find_if(held->begin(), held->end(), [&](const Part& p) {
      return p.N == n && p.ETag == etag && p.Size == static_cast<int64_t>(chunk.size());
    });
    if (same != held->end()) {
      out.push_back(*same);
    } else {
      auto sent = PutPart(n, chunk);
      if (!sent.ok()) return sent.status();
      out.push_back(std::move(sent.value()));
    }
    if (data.empty()) break;
  }
  return out;
}

Status Multi::Complete(std::vector<Part> parts) const {
  // Parts are sorted by number on this copy, so callers may pass them in any order.
  std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.N < b.N; });
  S3Request req;
  req.method = "POST";
  req.bucket = bucket_.name_;
  req.path = key_;
  req.params["uploadId"] = {upload_id_};
  std::string body = CompleteXml(parts);
  req.headers["Content-Length"] = {std::to_string(body.size())};
  req.payload = std::move(body);
  auto resp = bucket_.s3_.QueryRetried(req);
  if (!resp.ok()) return resp.status();
  // S3 may report a failed assembly inside a 200 answer.
  Error answer;
  // A successful HTTP status is not enough: when the body is an error document, its code and
  // message become the result, with the HTTP status recorded and the status line as a fallback
  // message.
  if (DecodeErrorDocument(resp->body, &answer)) {
    answer.StatusCode = resp->status;
    if (answer.Message.empty()) answer.Message = resp->status_line;
    return Status(std::move(answer));
  }
  return Status();
}

Status Multi::Abort() const {
  S3Request req;
  req.method = "DELETE";
  req.bucket = bucket_.name_;
  req.path = key_;
  req.params["uploadId"] = {upload_id_};
  auto resp = bucket_.s3_.QueryRetried(req);
  // S3 answers a delete with 204, which Run counts as success.
  return resp.ok() ? Status() : resp.status();
}

}  // namespace hv::amz
