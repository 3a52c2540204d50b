/*
 * Builds, rebuilds and joins Batch objects, each of which keeps a gzip-compressed JSON array of
 * host records beside its per-host series counts and its first start time. Pack fills the counts
 * from the records and then encodes and compresses them; FromBody instead derives them while
 * inflating a stored body through records::BatchShape, and Known takes them as given. Join
 * inflates each batch, splices the array elements together as text and compresses once more, and
 * Json and Metrics turn a body back into text or records.
 */
#include "delivery/batch.h"

#include <utility>

#include "base/gzip.h"

namespace hv::delivery {

namespace {

void Describe(const std::vector<records::HostMetrics>& metrics, std::vector<HostCount>* hosts,
              uint32_t* first_start) {
  hosts->clear();
  hosts->reserve(metrics.size());
  *first_start = 0;
  for (const records::HostMetrics& h : metrics) {
    hosts->push_back({h.Host, h.Metrics.size()});
    // The first host with any series sets the start; a start of 0 lets a later host set it
    // instead.
    if (*first_start == 0 && !h.Metrics.empty()) *first_start = h.Metrics.front().StartTs;
  }
}

// The elements of a JSON array text, without its brackets and the blanks around them.
std::string_view Elements(std::string_view json) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!json.empty() && blank(json.front())) json.remove_prefix(1);
  while (!json.empty() && blank(json.back())) json.remove_suffix(1);
  // Text that is not bracketed yields no elements, and so does "[]"; "[ {a}, {b} ]" yields "{a},
  // {b}".
  if (json.size() < 2 || json.front() != '[' || json.back() != ']') return {};
  json = json.substr(1, json.size() - 2);
  while (!json.empty() && blank(json.front())) json.remove_prefix(1);
  while (!json.empty() && blank(json.back())) json.remove_suffix(1);
  return json;
}

}  // namespace

Batch Batch::Pack(const std::vector<records::HostMetrics>& metrics, int level) {
  Batch b;
  // The counts are filled before encoding, so a batch whose encoding fails still reports its hosts
  // and minute.
  Describe(metrics, &b.hosts_, &b.first_start_);
  base::Result<std::string> json = records::EncodeJson(metrics);
  if (!json.ok()) {
    b.error_ = json.error();
    return b;
  }
  base::Result<std::string> gz = base::Gzip(*json, level);
  if (!gz.ok()) {
    b.error_ = gz.error();
    return b;
  }
  b.body_ = std::move(gz.value());
  // Drops spare capacity so that MemoryBytes reports about the compressed size.
  b.body_.shrink_to_fit();
  return b;
}

base::Result<Batch> Batch::FromBody(std::string body, size_t limit) {
  records::BatchShape shape;
  base::Error shape_error;
  base::Error err =
      base::GunzipPieces(body, limit, base::kGunzipPieceBytes, [&](std::string_view piece) {
        shape_error = shape.Feed(piece);
        // Returning false stops the inflation at the first shape error; a gunzip error is still
        // returned before it.
        return !shape_error;
      });
  if (err) return err;
  if (!shape_error) shape_error = shape.Finish();
  if (shape_error) return shape_error;
  Batch b;
  b.hosts_ = shape.TakeHosts();
  b.first_start_ = shape.FirstStart();
  b.body_ = std::move(body);
  return b;
}

Batch Batch::Known(std::string body, std::vector<HostCount> hosts, uint32_t first_start) {
  Batch b;
  b.body_ = std::move(body);
  b.hosts_ = std::move(hosts);
  b.first_start_ = first_start;
  return b;
}

Batch Batch::Join(const std::deque<Batch>& batches, int level) {
  size_t encodable = 0;
  const Batch* only = nullptr;
  for (const Batch& b : batches) {
    if (!b.error_) {
      ++encodable;
      only = &b;
    }
  }
  if (encodable == 1) {  // one batch: its body as it is
    Batch out = *only;
    // The copy carries none of the source batch's spool files.
    out.spool_files_.clear();
    return out;
  }
  Batch out;
  std::string json = "[";
  bool any = false;
  for (const Batch& b : batches) {
    if (b.error_) continue;
    base::Result<std::string> text = b.Json();
    // A batch whose body cannot be inflated is left out together with its counts.
    if (!text.ok()) continue;
    std::string_view elements = Elements(*text);
    if (!elements.empty()) {
      if (any) json += ',';
      json.append(elements);
      any = true;
    }
    out.hosts_.insert(out.hosts_.end(), b.hosts_.begin(), b.hosts_.end());
    if (out.first_start_ == 0) out.first_start_ = b.first_start_;
  }
  json += ']';
  // With no usable batch, or none holding any host, the result is the empty batch.
  if (out.hosts_.empty()) return out;
  base::Result<std::string> gz = base::Gzip(json, level);
  if (!gz.ok()) {
    out.error_ = gz.error();
  } else {
    out.body_ = std::move(gz.value());
  }
  return out;
}

base::Result<std::string> Batch::Json() const {
  if (error_) return error_;
  if (body_.empty()) return std::string("[]");
  return base::Gunzip(body_, kMaxBatchJsonBytes);
}

base::Result<std::vector<records::HostMetrics>> Batch::Metrics() const {
  base::Result<std::string> json = Json();
  if (!json.ok()) return json.error();
  std::vector<records::HostMetrics> metrics;
  if (!records::DecodeJson(*json, &metrics)) return base::Error("not a JSON array of host records");
  return metrics;
}

}  // namespace hv::delivery
