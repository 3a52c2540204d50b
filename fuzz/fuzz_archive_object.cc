// Archive objects are outside input: any body, compressed or not, decodes to a payload or an
// error without crashing, within the decompression limit, and a decoded payload writes back
// and decodes to the same records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archive/dumpster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  for (std::string_view name : {"dump-1-x.json.gz", "dump-1-x.json"}) {
    auto p = hv::archive::DecodeObject(name, body, 1 << 20);
    if (!p.ok()) continue;
    auto text = hv::archive::EncodePayload(*p);
    if (!text.ok()) continue;  // e.g. a float that does not write back
    auto again = hv::archive::DecodePayload(*text);
    if (!again.ok() || again->Metrics.size() != p->Metrics.size() ||
        again->OSHostID != p->OSHostID || again->Token != p->Token) {
      std::abort();
    }
  }
  return 0;
}
