#pragma once

// Multipart uploads: a big object is sent in numbered parts and then assembled by S3. An
// unfinished upload can be found again (Bucket's ListMulti, Multi::Find) and resumed: PutAll
// skips the parts that S3 already holds with the same content.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "amz/s3.h"

namespace hv::amz {

// One uploaded part.
struct Part {
  int N = 0;
  std::string ETag;  // as S3 returns it, with its quotes
  int64_t Size = 0;
};

// Page sizes of the multipart listings.
inline constexpr int kListMultiMax = 1000;
inline constexpr int kListPartsMax = 1000;

class Multi {
 public:
  // Unfinished uploads whose keys start with `prefix`, and the common prefixes of the keys
  // up to `delim`. Follows the markers while S3 says the listing is truncated. Retried.
  static StatusOr<std::pair<std::vector<Multi>, std::vector<std::string>>> List(
      const Bucket& bucket, std::string_view prefix, std::string_view delim);
  // The unfinished upload of `key`, else a new one (Init).
  static StatusOr<Multi> Find(const Bucket& bucket, std::string_view key,
                              std::string_view content_type, std::string_view acl);
  // Starts a new upload of `key`. Retried.
  static StatusOr<Multi> Init(const Bucket& bucket, std::string_view key,
                              std::string_view content_type, std::string_view acl);

  const std::string& Key() const { return key_; }
  const std::string& UploadId() const { return upload_id_; }

  // Sends part `n` (from 1). The answer must carry an ETag ("part upload succeeded with no
  // ETag"). Retried.
  StatusOr<Part> PutPart(int n, std::string_view data) const;
  // The parts S3 holds, in number order. Retried.
  StatusOr<std::vector<Part>> ListParts() const;
  // Sends `data` in parts of `part_size` bytes, skipping parts already held with the same
  // MD5 digest; returns every part in number order.
  StatusOr<std::vector<Part>> PutAll(std::string_view data, int64_t part_size) const;
  // Assembles the object from `parts` (sent sorted by number). Retried.
  Status Complete(std::vector<Part> parts) const;
  // Drops the upload and its parts. Retried.
  Status Abort() const;

 private:
  Multi(Bucket bucket, std::string key, std::string upload_id)
      : bucket_(std::move(bucket)), key_(std::move(key)), upload_id_(std::move(upload_id)) {}

  Bucket bucket_;
  std::string key_;
  std::string upload_id_;
};

}  // namespace hv::amz
