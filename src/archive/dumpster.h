#pragma once

// The sample archive: metric batches that the agent had to drop are written to an S3 bucket as
// one gzip JSON object each, together with the API endpoint, API token and host identifier
// they were meant for, so that a reader can replay them later. The reading side lists the
// archived objects from a time stamp on, fetches and decodes one, and deletes it.
//
// Object name: "dump-<start time stamp>-<SHA-256 of the compressed body>.json.gz".
// Object body: gzip of {"Endpoint":"...","Token":"...","OSHostID":n,"Metrics":[...]}, the
// metrics exactly as the API receives them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "amz/s3.h"
#include "base/error.h"
#include "records/records.h"

namespace hv::archive {

inline constexpr std::string_view kDefaultRegion = "us-east-1";

// The content of one archive object.
struct Payload {
  std::string Endpoint;  // the API URL the metrics were meant for
  std::string Token;     // the API token in force
  uint32_t OSHostID = 0;
  std::vector<records::HostMetrics> Metrics;
};

// The JSON text of a payload, keys in field order; the JSON writer's error (a value JSON
// cannot hold) otherwise.
base::Result<std::string> EncodePayload(const Payload& p);
// A payload from JSON text: keys match without regard to case, unknown keys are ignored; a
// missing or null "Metrics" is "Invalid json structure".
base::Result<Payload> DecodePayload(std::string_view json);
inline constexpr size_t kMaxPayloadBytes = 512u << 20;

// The payload of an object body: gunzipped first when `name` ends in ".gz" (refusing more than
// `limit` bytes of JSON), read as plain JSON otherwise.
base::Result<Payload> DecodeObject(std::string_view name, std::string_view body,
                                   size_t limit = kMaxPayloadBytes);

// The SHA-256 digest of `text` in lower-case hexadecimal.
std::string Sha(std::string_view text);

// A complete archive object before its upload.
struct ArchiveObject {
  std::string name;  // "dump-<ts>-<sha of body>.json.gz"
  std::string body;  // gzip of the payload JSON
};

// Encodes, compresses and names one archive object; the JSON or gzip error otherwise.
base::Result<ArchiveObject> MakeObject(std::string_view ts, std::string_view endpoint,
                                       std::string_view token, uint32_t host_id,
                                       const std::vector<records::HostMetrics>& metrics);

class S3DumpsterEntry;

// The outcome of Dump: the object name (also when the upload failed; empty when the payload
// could not be encoded) and what went wrong.
struct DumpOutcome {
  std::string name;
  amz::Status status;
};

// An archive bucket. Not shared between tasks.
class S3Dumpster {
 public:
  // The bucket `bucket` with these credentials; `endpoint` (when not empty) replaces the
  // region's S3 endpoint URL. Requests are signed with `signature`, version 4 naming `region`
  // in its scope.
  static S3Dumpster New(const std::string& bucket, const std::string& key,
                        const std::string& secret, const std::string& endpoint = "",
                        const std::string& region = std::string(kDefaultRegion),
                        amz::S3Signature signature = amz::S3Signature::kV4);
  explicit S3Dumpster(amz::Bucket bucket) : bucket_(std::move(bucket)) {}

  // Writes one archive object in a single, unretried PUT ("application/x-gzip", private).
  // `ts` is the start time stamp in decimal.
  DumpOutcome Dump(std::string_view ts, std::string_view endpoint, std::string_view token,
                   uint32_t host_id, const std::vector<records::HostMetrics>& metrics) const;

  // Every archive object of the bucket, in name order.
  amz::StatusOr<std::vector<S3DumpsterEntry>> List() const;
  // The archive objects whose names sort after "dump-<from>-" (all of them when from is 0):
  // for time stamps of equal length, those stamped at or after `from`.
  amz::StatusOr<std::vector<S3DumpsterEntry>> ListFrom(int64_t from) const;

  const amz::Bucket& bucket() const { return bucket_; }

 private:
  amz::Bucket bucket_;
};

// One listed archive object; fetched on first use of a payload accessor.
class S3DumpsterEntry {
 public:
  S3DumpsterEntry(std::string filename, amz::Bucket bucket)
      : filename_(std::move(filename)), bucket_(std::move(bucket)) {}

  // The object name; no request.
  const std::string& Filename() const { return filename_; }

  amz::StatusOr<std::string> Endpoint();
  amz::StatusOr<std::string> Token();
  amz::StatusOr<uint32_t> OSHostID();
  amz::StatusOr<std::vector<records::HostMetrics>> Metrics();

  // Deletes the object.
  amz::Status Delete() const;

 private:
  // Reads and decodes the object unless it has been already. A payload that fails to decode
  // is not kept, so every accessor reports the failure.
  amz::Status Fetch();

  std::string filename_;
  std::optional<Payload> payload_;
  amz::Bucket bucket_;
};

// What DumpToS3 needs of the program's options, read at the time of the call.
struct DumpOptions {
  std::string bucket;    // dump-bucket
  std::string key;       // dump-key
  std::string secret;    // dump-secret: never logged, never in an error text
  std::string endpoint;  // dump-endpoint; empty = the us-east-1 S3 endpoint
  std::string api_uri;   // api-uri
  std::string api_token;
  uint64_t host_id = 0;
  std::string region = std::string(kDefaultRegion);    // dump-region
  amz::S3Signature signature = amz::S3Signature::kV4;  // dump-signature
};

// Archives a dropped batch: "dumpster not configured" when bucket, key or secret is empty,
// "empty metrics array" when no host record has a series; otherwise the object name, or the
// upload's error.
base::Result<std::string> DumpToS3(const DumpOptions& options,
                                   const std::vector<records::HostMetrics>& batch);

}  // namespace hv::archive
