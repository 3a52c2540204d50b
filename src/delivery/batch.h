#pragma once

// A batch: the HostMetrics built from one snapshot, the unit that is queued, sent, retried,
// spooled and archived. It is kept in the form it is uploaded in, the gzip of its JSON array,
// together with what the log lines need (each host and its number of series), so a waiting
// batch costs its compressed size, a retry sends the very same bytes and the spool writes them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "records/batch_shape.h"
#include "records/records.h"

namespace hv::delivery {

using records::HostCount;

// The most JSON a batch body may hold once decompressed (a minute of a very busy host is a
// few hundred MB at most).
inline constexpr size_t kMaxBatchJsonBytes = 1024u << 20;

using HostMetricsList = std::vector<records::HostMetrics>;

class Batch {
 public:
  // The empty batch: uploaded as an empty JSON list.
  Batch() = default;
  // Encodes and compresses `metrics` (at the gzip level `level`, -1 for the default). A batch
  // JSON cannot hold (a NaN or infinite value) keeps the encoding error instead: every upload
  // of it fails with that error.
  static Batch Pack(const std::vector<records::HostMetrics>& metrics, int level = -1);
  // Tests and tools: the same at the default level.
  Batch(const std::vector<records::HostMetrics>& metrics)  // NOLINT: implicit on purpose
      : Batch(Pack(metrics)) {}

  // A batch from a gzip JSON body read back from disk: the body must decompress (to at most
  // `limit` bytes) and hold a JSON array of host records; the bytes are kept as they are. The
  // body is checked and counted as it is inflated, piece by piece (records::BatchShape): its
  // records are never decoded, and beside the body only a constant is held.
  static base::Result<Batch> FromBody(std::string body, size_t limit = kMaxBatchJsonBytes);

  // A batch from a body whose counts are known already (a spool file this process wrote,
  // read back and found unchanged).
  static Batch Known(std::string body, std::vector<HostCount> hosts, uint32_t first_start);

  // The backlog, front first, as one batch: the JSON arrays are joined element after element
  // without decoding them and compressed again at `level` (one batch keeps its body). Batches
  // that cannot be encoded are left out.
  static Batch Join(const std::deque<Batch>& batches, int level = -1);

  // The gzip of the JSON array; empty for the empty batch.
  const std::string& Body() const { return body_; }
  // The JSON array text ("[]" for the empty batch).
  base::Result<std::string> Json() const;
  // The host records, decoded again (the archive and tests).
  base::Result<std::vector<records::HostMetrics>> Metrics() const;

  const std::vector<HostCount>& Hosts() const { return hosts_; }
  // The start of the first series of the first host record with any (0 when none): the
  // minute of the batch.
  uint32_t FirstStart() const { return first_start_; }
  // The encoding error of a batch that can never be sent; clear otherwise.
  const base::Error& EncodeError() const { return error_; }
  bool HasSeries() const { return first_start_ != 0; }

  // The spool file this batch was read from, or written ahead to; empty when none. The final
  // batch at shutdown is written ahead as the batches it joins, one file each: SpoolFiles.
  const std::string& SpoolFile() const {
    static const std::string kNone;
    return spool_files_.empty() ? kNone : spool_files_.front();
  }
  const std::vector<std::string>& SpoolFiles() const { return spool_files_; }
  void SetSpoolFile(std::string path) { spool_files_.assign(1, std::move(path)); }
  void AddSpoolFile(std::string path) { spool_files_.push_back(std::move(path)); }

  // The dispatcher's last batch, sent at shutdown: no tick follows its upload.
  bool Last() const { return last_; }
  void SetLast() { last_ = true; }

  // Heap bytes the batch holds.
  size_t MemoryBytes() const {
    size_t names = spool_files_.capacity() * sizeof(std::string);
    for (const std::string& f : spool_files_) names += f.capacity();
    return body_.capacity() + hosts_.capacity() * sizeof(HostCount) + names;
  }

 private:
  std::string body_;
  std::vector<HostCount> hosts_;
  uint32_t first_start_ = 0;
  base::Error error_;
  std::vector<std::string> spool_files_;
  bool last_ = false;
};

}  // namespace hv::delivery
