// Spool files are untrusted input when the agent starts: any content in a spool file is read
// back as a batch or moved aside, never a crash, within the size and decompression limits; a
// batch read back keeps its bytes, and its counts (read while inflating, without decoding the
// records) match its decoded records. The reader's verdict and counts do not depend on the
// pieces the content is inflated in. The input is also read as the JSON text itself: what the
// reader takes, the record decoder reads with the same counts.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/gzip.h"
#include "delivery/batch.h"
#include "delivery/spool.h"
#include "log/log.h"
#include "stats/stats.h"

namespace {

const std::string& Dir() {
  static const std::string* dir = [] {
    char tmpl[] = "/tmp/hv-fuzz-spool-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    hv::log::SetLevel(hv::log::kDisabled);
    return new std::string(std::string(made) + "/spool");
  }();
  return *dir;
}

uint32_t FirstStartOf(const std::vector<hv::records::HostMetrics>& metrics) {
  for (const hv::records::HostMetrics& h : metrics) {
    if (!h.Metrics.empty() && h.Metrics.front().StartTs != 0) return h.Metrics.front().StartTs;
  }
  return 0;
}

void CheckBatch(const hv::delivery::Batch& b, std::string_view body) {
  if (b.Body() != body) std::abort();
  auto metrics = b.Metrics();
  if (!metrics.ok() || metrics->size() != b.Hosts().size()) std::abort();
  if (FirstStartOf(*metrics) != b.FirstStart()) std::abort();
  for (size_t i = 0; i < metrics->size(); ++i) {
    if ((*metrics)[i].Host != b.Hosts()[i].host ||
        (*metrics)[i].Metrics.size() != b.Hosts()[i].series) {
      std::abort();
    }
  }
  // Joined with itself, without decoding: twice the records.
  hv::delivery::Batch twice = hv::delivery::Batch::Join({b, b});
  if (twice.Hosts().size() != 2 * b.Hosts().size()) std::abort();
  auto joined = twice.Metrics();
  if (!b.Hosts().empty() && (!joined.ok() || joined->size() != 2 * metrics->size())) std::abort();
}

}  // namespace

// The content inflated in pieces of 1 to 61 bytes (chosen by the input) read as a batch:
// the same verdict and counts as the usual pieces.
void CheckSmallPieces(const std::string& body, const hv::base::Result<hv::delivery::Batch>& direct,
                      size_t piece) {
  hv::records::BatchShape shape;
  hv::base::Error shape_error;
  hv::base::Error err = hv::base::GunzipPieces(body, hv::delivery::kMaxBatchJsonBytes, piece,
                                               [&](std::string_view p) {
                                                 shape_error = shape.Feed(p);
                                                 return !shape_error;
                                               });
  if (!err && !shape_error) shape_error = shape.Finish();
  const bool ok = !err && !shape_error;
  if (ok != direct.ok()) std::abort();
  if (ok && (shape.Hosts() != direct->Hosts() || shape.FirstStart() != direct->FirstStart())) {
    std::abort();
  }
}

void CheckText(std::string_view text, size_t piece) {
  hv::records::BatchShape shape;
  hv::base::Error err;
  for (size_t at = 0; at < text.size() && !err; at += piece)
    err = shape.Feed(text.substr(at, piece));
  if (!err) err = shape.Finish();
  if (err) return;
  std::vector<hv::records::HostMetrics> metrics;
  if (!hv::records::DecodeJson(text, &metrics) || metrics.size() != shape.Hosts().size()) {
    std::abort();
  }
  for (size_t i = 0; i < metrics.size(); ++i) {
    if (metrics[i].Host != shape.Hosts()[i].host ||
        metrics[i].Metrics.size() != shape.Hosts()[i].series) {
      std::abort();
    }
  }
  if (FirstStartOf(metrics) != shape.FirstStart()) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  auto direct = hv::delivery::Batch::FromBody(body);
  if (direct.ok()) CheckBatch(*direct, body);
  CheckSmallPieces(body, direct, 1 + (size > 0 ? data[size - 1] % 61 : 0));
  CheckText(body, 1 + (size > 0 ? data[0] % 61 : 0));

  // The same bytes as a file found in the spool directory at start.
  static hv::stats::Registry registry;
  std::filesystem::remove_all(Dir());
  if (hv::base::MakeDirs(Dir(), 0700)) std::abort();
  const std::string path = Dir() + "/1700000040-1700000070123-0a1b.json.gz";
  if (hv::base::AtomicReplace(path, body, 0600)) std::abort();
  hv::delivery::SpoolOptions options;
  options.dir = Dir();
  options.max_bytes = 1 << 16;
  options.max_age = std::chrono::hours(24 * 365 * 100);
  options.stats = &registry;
  hv::delivery::Spool spool(options);
  if (spool.Open()) std::abort();
  std::optional<hv::delivery::Batch> b = spool.Next();
  if (b.has_value() != (direct.ok() && size <= options.max_bytes)) std::abort();
  if (b) spool.Remove(b->SpoolFile());
  return 0;
}
