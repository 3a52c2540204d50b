#include "app/dump.h"

namespace hv::app {

archive::DumpOptions DumpOptionsOf(const Settings& s) {
  archive::DumpOptions o;
  o.bucket = s.dump_bucket;
  o.key = s.dump_key;
  o.secret = s.dump_secret;
  o.endpoint = s.dump_endpoint;
  o.api_uri = s.api_uri;
  o.api_token = s.api_token;
  o.host_id = s.host_id;
  o.region = s.dump_region;
  // Checked at start-up: "v2" or "v4".
  o.signature = s.dump_signature == "v2" ? amz::S3Signature::kV2 : amz::S3Signature::kV4;
  return o;
}

base::Result<std::string> DumpToS3(const Settings& settings, const delivery::Batch& batch) {
  const archive::DumpOptions options = DumpOptionsOf(settings);
  if (options.bucket.empty() || options.key.empty() || options.secret.empty()) {
    return base::Error("dumpster not configured");
  }
  // The archive object carries the batch as host records; the waiting batch is only its
  // compressed body, so it is decoded for the object.
  base::Result<std::vector<records::HostMetrics>> metrics = batch.Metrics();
  if (!metrics.ok()) return metrics.error();
  return archive::DumpToS3(options, *metrics);
}

}  // namespace hv::app
