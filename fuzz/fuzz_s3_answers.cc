// S3 answers are outside input: the error and listing readers take any bytes without crashing
// and never return more keys than the body can hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "amz/s3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  hv::amz::Error e;
  hv::amz::DecodeError(body, &e);
  hv::amz::ListResp r;
  hv::amz::DecodeListResp(body, &r);
  // Each listed key needs at least "<Contents/>" in the body.
  if (r.Contents.size() * 11 > size + 11) std::abort();
  return 0;
}
