// API answers are outside input: every reader must take any bytes without crashing, and what
// it read must write back as valid JSON (or fail encoding cleanly).

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/records.h"

namespace {

template <typename T>
void CheckWritesBack(const T& v) {
  hv::base::Result<std::string> text = hv::records::EncodeJson(v);
  if (!text.ok()) return;  // e.g. a number that overflowed to infinity
  boost::system::error_code ec;
  boost::json::parse(text.value(), ec);
  if (ec) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  hv::records::StringMap m;
  if (hv::records::DecodeJson(body, &m)) CheckWritesBack(m);
  hv::records::Host h;
  if (hv::records::DecodeJson(body, &h)) CheckWritesBack(h);
  std::vector<hv::records::QuerySample> samples;
  if (hv::records::DecodeJson(body, &samples)) CheckWritesBack(samples);
  std::vector<hv::records::Agent> agents;
  if (hv::records::DecodeAgentList(body, &agents)) CheckWritesBack(agents);
  std::vector<hv::records::Host> hosts;
  if (hv::records::DecodeHostList(body, &hosts)) CheckWritesBack(hosts);
  std::vector<hv::records::Command> cmds;
  if (hv::records::DecodeCommandList(body, &cmds)) CheckWritesBack(cmds);
  return 0;
}
