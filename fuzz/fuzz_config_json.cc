// Configuration file contents: any bytes are either applied or refused with an error text; the
// values that land in the options read back in their canonical forms.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/json_object.h"

namespace {

using hv::config::Config;
using hv::config::Process;

struct Options {
  bool b = false;
  int64_t n = 4;
  uint64_t u = 0;
  int32_t small = 0;
  double f = 1;
  std::string s;
  std::chrono::nanoseconds d{5};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  auto members = hv::config::JsonObjectMembers(contents);

  Process process;
  process.exit = [](int) { std::abort(); };  // nothing in a file may end the process
  Config config(std::move(process));
  config.name = "fuzz";
  Options o;
  config.Add(&o.b, "b", "");
  config.Add(&o.n, "n", "");
  config.Add(&o.u, "u", "");
  config.Add(&o.small, "small", "");
  config.Add(&o.f, "f", "");
  config.Add(&o.s, "s", "");
  config.Add(&o.d, "d", "");
  config.Sensitive("s");
  const hv::base::Error err = config.ReadJsonBuffer(contents);
  // The file is refused exactly when it is not a JSON object or a member does not convert.
  if (!members.ok() && err.ok()) std::abort();
  if (err.ok()) {
    for (const auto& [name, current] : config.CurrentConfig()) {
      const hv::config::Flag* flag = config.Lookup(name);
      if (flag == nullptr) std::abort();
      // Every value shown reads back as itself.
      if (!flag->value->Set(current.value).ok()) std::abort();
      if (flag->value->String() != current.value) std::abort();
    }
  }
  return 0;
}
