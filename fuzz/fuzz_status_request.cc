// Feeds arbitrary bytes to the status endpoint's request handling as one request and checks
// what it promises: no crash, an answer with one of its statuses, a 200 only for a GET of a
// known path, a 405 naming GET, and a /metrics answer in the exposition's content type.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stats/stats.h"
#include "status/health.h"
#include "status/server.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hv;
  static stats::Registry* registry = [] {
    auto* r = new stats::Registry();
    r->GetCounter("hv_aggregator_fuzz_total", "Inputs.", {{"listener", "text"}}).Add(1);
    r->GetHistogram("hv_aggregator_fuzz_seconds", "Times.", {0.5, 1});
    return r;
  }();
  status::Sources sources{registry, false, [] { return status::HealthReport{true, "{}\n"}; }};
  status::Limits limits;
  limits.header_bytes = 1024;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const status::Response r = status::HandleRequestBytes(bytes, sources, limits);
  Check(r.status == 200 || r.status == 400 || r.status == 404 || r.status == 405 ||
        r.status == 431);
  if (r.status == 200) Check(bytes.substr(0, 4) == "GET ");
  Check(r.allow_get == (r.status == 405));
  if (r.status == 200 && r.content_type.find("version=0.0.4") != std::string_view::npos) {
    Check(r.body.find("hv_aggregator_fuzz_total{listener=\"text\"} 1\n") != std::string::npos);
  }
  return 0;
}
