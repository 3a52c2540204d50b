#pragma once

// A small client for the S3 object storage REST interface: objects up and down, key listings,
// buckets, presigned URLs and multipart uploads. Requests go through the process's HTTP client
// (proxies, TLS roots, time-outs), one connection per request, signed with the S3 REST
// signature; reading operations are retried with `kAttempts`.
//
//   amz::S3 s3(auth, amz::USEast());
//   amz::Bucket b = s3.GetBucket("archive");
//   if (amz::Status st = b.Put("a.json.gz", bytes, "application/x-gzip", amz::kPrivate)) ...

#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "amz/attempt.h"
#include "amz/aws.h"
#include "amz/sign.h"
#include "base/error.h"
#include "net/http.h"
#include "runtime/clock.h"

namespace hv::amz {

// An error answer of S3. Its text is Message.
struct Error {
  int StatusCode = 0;
  std::string Code;
  std::string Message;
  std::string BucketName;
  std::string RequestId;
  std::string HostId;
};

// The outcome of an S3 call: success, a refusal answered by S3 (s3() is set and the text is its
// message), or another failure (transport, bad endpoint, ...) with its text. Like base::Error,
// it converts to true when the call failed.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(base::Error err);  // NOLINT: implicit; success when err is
  Status(Error answer);     // NOLINT: implicit

  // A failure of the HTTP exchange, classified for retrying by its text.
  static Status Transport(base::Error err);

  bool ok() const { return !err_; }
  explicit operator bool() const { return !ok(); }
  const std::string& message() const { return err_.message(); }
  base::Error error() const { return err_; }
  // The S3 error answer; null unless S3 refused the request.
  const Error* s3() const { return s3_ ? &*s3_ : nullptr; }
  // Whether the HTTP layer failed with a retryable failure (end of stream, a read or write
  // failure, a name resolution failure).
  bool transient_transport() const { return transient_; }

 private:
  base::Error err_;
  std::optional<Error> s3_;
  bool transient_ = false;
};

// A value or the Status of a failed call.
template <typename T>
class [[nodiscard]] StatusOr {
 public:
  StatusOr(T value) : value_(std::move(value)) {}         // NOLINT: implicit
  StatusOr(Status st) : status_(std::move(st)) {}         // NOLINT: implicit
  StatusOr(base::Error err) : status_(std::move(err)) {}  // NOLINT: implicit

  bool ok() const { return value_.has_value(); }
  const Status& status() const { return status_; }
  // REQUIRES: ok()
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  Status status_;
};

// Whether a failed call may succeed when repeated: end of stream, a read or write failure or a
// name resolution failure of the HTTP layer, and the S3 codes "NoSuchBucket", "NoSuchUpload"
// and "InternalError".
bool ShouldRetry(const Status& st);

// Canned access control settings.
inline constexpr std::string_view kPrivate = "private";
inline constexpr std::string_view kPublicRead = "public-read";
inline constexpr std::string_view kPublicReadWrite = "public-read-write";
inline constexpr std::string_view kAuthenticatedRead = "authenticated-read";
inline constexpr std::string_view kBucketOwnerRead = "bucket-owner-read";
inline constexpr std::string_view kBucketOwnerFull = "bucket-owner-full-control";

// Pacing of every retried operation: 5 s in all, 200 ms apart, at least 5 attempts.
inline constexpr AttemptStrategy kAttempts{std::chrono::seconds(5), std::chrono::milliseconds(200),
                                           5};

struct Owner {
  std::string ID;
  std::string DisplayName;
};

// One listed object. (Its name is `Name`: a member cannot share the name of its record.)
struct Key {
  std::string Name;
  std::string LastModified;
  int64_t Size = 0;
  std::string ETag;
  std::string StorageClass;
  amz::Owner Owner;
};

// The answer of a key listing.
struct ListResp {
  std::string Name;
  std::string Prefix;
  std::string Delimiter;
  std::string Marker;
  int MaxKeys = 0;
  bool IsTruncated = false;
  std::vector<amz::Key> Contents;
  std::vector<std::string> CommonPrefixes;
};

// Decoding of S3's XML answers. A body that is not XML leaves the record empty; documents with
// a DOCTYPE are read without their entities (pugixml never loads external entities).
void DecodeError(std::string_view body, Error* out);
void DecodeListResp(std::string_view body, ListResp* out);

// Sends one HTTP request and reads the whole answer (its body capped by the HTTP layer).
using RoundTripFunc =
    std::function<base::Result<net::HttpResponse>(const net::HttpRequest& request)>;

class Bucket;
struct S3Request;

// The signature S3 requests carry: the S3 REST signature (HMAC-SHA1, what older
// S3-compatible stores accept) or AWS Signature Version 4 for S3 (what Amazon S3 requires of
// newer buckets and regions).
enum class S3Signature { kV2, kV4 };

class S3 {
 public:
  // Requests go through net::RoundTrip with the default client time-out, on the system clock,
  // signed with the S3 REST signature.
  S3(Auth auth, Region region);

  // Signs every later request with `signature`; version 4 signs the region's name into the
  // scope.
  void SetSignature(S3Signature signature) { signature_ = signature; }
  S3Signature signature() const { return signature_; }

  // Test seams: the HTTP exchange and the clock of Date headers and retry pacing.
  void SetRoundTrip(RoundTripFunc rt) { round_trip_ = std::move(rt); }
  // REQUIRES: `clock` outlives this S3 and its buckets.
  void SetClock(runtime::Clock& clock) { clock_ = &clock; }

  // The bucket `name` (lower-cased when the region asks for it).
  amz::Bucket GetBucket(std::string name) const;

  const Auth& auth() const { return auth_; }
  const Region& region() const { return region_; }

 private:
  friend class Bucket;
  friend class Multi;

  // Fills in the defaults, the path style and the bucket (once), then the Host, Date and
  // signature headers (every call).
  Status Prepare(S3Request& req) const;
  base::Result<std::string> RequestUrl(const S3Request& req) const;
  StatusOr<net::HttpResponse> Run(const S3Request& req) const;
  // Prepare and Run, retried with kAttempts while the failure is retryable.
  StatusOr<net::HttpResponse> QueryRetried(S3Request& req) const;
  StatusOr<net::HttpResponse> QueryOnce(S3Request& req) const;

  Auth auth_;
  Region region_;
  RoundTripFunc round_trip_;
  runtime::Clock* clock_;
  S3Signature signature_ = S3Signature::kV2;
};

class Bucket {
 public:
  const std::string& Name() const { return name_; }

  // One PUT of the object; never retried.
  Status Put(std::string_view path, std::string_view data, std::string_view content_type,
             std::string_view acl) const;
  // One PUT of `length` bytes read from `reader`; never retried. A reader that ends early
  // fails with "unexpected EOF" and nothing is sent.
  Status PutReader(std::string_view path, std::istream& reader, int64_t length,
                   std::string_view content_type, std::string_view acl) const;
  // Keys after `marker` starting with `prefix`; "max-keys" is sent only when max is not 0.
  // Retried. An answer that is not XML gives an empty listing.
  StatusOr<ListResp> List(std::string_view prefix, std::string_view delim, std::string_view marker,
                          int max) const;
  // The object's body as a stream. Retried.
  StatusOr<std::unique_ptr<std::istream>> GetReader(std::string_view path) const;
  // The object's body. Retried.
  StatusOr<std::string> Get(std::string_view path) const;
  // One DELETE of the object; never retried.
  Status Del(std::string_view path) const;

  // Creates the bucket (with the region as location constraint where the region needs it).
  Status PutBucket(std::string_view acl) const;
  // Deletes the bucket. Retried.
  Status DelBucket() const;

  // The object's URL, without a query.
  base::Result<std::string> URL(std::string_view path) const;
  // The object's URL signed in the query to be valid until `expires`.
  base::Result<std::string> SignedURL(std::string_view path,
                                      std::chrono::system_clock::time_point expires) const;

 private:
  friend class S3;
  friend class Multi;
  Bucket(S3 s3, std::string name) : s3_(std::move(s3)), name_(std::move(name)) {}

  S3 s3_;
  std::string name_;
};

}  // namespace hv::amz
