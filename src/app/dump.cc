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
  return o;
}

base::Result<std::string> DumpToS3(const Settings& settings, const delivery::Batch& batch) {
  return archive::DumpToS3(DumpOptionsOf(settings), batch);
}

}  // namespace hv::app
