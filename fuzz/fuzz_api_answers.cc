// API answers are outside input: every reader must take any bytes without crashing, and what
// it read must write back as valid JSON (or fail encoding cleanly).

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "api/records.h"

namespace {

template <typename T>
void CheckWritesBack(const T& v) {
  hv::base::Result<std::string> text = hv::api::EncodeJson(v);
  if (!text.ok()) return;  // e.g. a number that overflowed to infinity
  boost::system::error_code ec;
  boost::json::parse(text.value(), ec);
  if (ec) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  hv::api::StringMap m;
  if (hv::api::DecodeJson(body, &m)) CheckWritesBack(m);
  hv::api::Host h;
  if (hv::api::DecodeJson(body, &h)) CheckWritesBack(h);
  std::vector<hv::api::QuerySample> samples;
  if (hv::api::DecodeJson(body, &samples)) CheckWritesBack(samples);
  std::vector<hv::api::Agent> agents;
  if (hv::api::DecodeAgentList(body, &agents)) CheckWritesBack(agents);
  std::vector<hv::api::Host> hosts;
  if (hv::api::DecodeHostList(body, &hosts)) CheckWritesBack(hosts);
  std::vector<hv::api::Command> cmds;
  if (hv::api::DecodeCommandList(body, &cmds)) CheckWritesBack(cmds);
  return 0;
}
