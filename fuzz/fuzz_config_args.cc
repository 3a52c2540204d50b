// Command lines and environments: arguments are the input split at NUL bytes; the same pieces
// also serve as environment entries. Parsing never crashes, and an error is one of the
// documented texts.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"

namespace {

using hv::config::Config;
using hv::config::Process;

struct Ended {};

bool HasKnownForm(const std::string& text) {
  for (const char* prefix :
       {"bad flag syntax: ", "flag provided but not defined: -", "flag needs an argument: -",
        "invalid boolean value \"", "invalid value \""}) {
    if (text.starts_with(prefix)) return true;
  }
  return false;
}

// Inputs that name the configuration file list would have the target read arbitrary files.
bool NamesConfigFile(const uint8_t* data, size_t size) {
  std::string lower(reinterpret_cast<const char*>(data), size);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  return lower.find("config-file") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (NamesConfigFile(data, size)) return 0;
  std::vector<std::string> pieces;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  pieces.push_back(current);

  std::ostringstream out;
  Process process;
  process.environment = [&] { return pieces; };
  process.out = &out;
  process.exit = [](int) { throw Ended{}; };
  Config config(std::move(process));
  config.name = "fuzz";
  config.env_prefix = "F";
  bool b = false;
  int64_t n = 0;
  uint64_t u = 0;
  double f = 0;
  std::string token = "SECRET-TOKEN";
  std::chrono::nanoseconds d{0};
  config.Add(&b, "b", "");
  config.Add(&n, "n", "");
  config.Add(&u, "u", "");
  config.Add(&f, "f", "");
  config.Add(&token, "token", "");
  config.Add(&d, "d", "");
  config.Sensitive("token", "n");
  config.Hide("b");

  try {
    const hv::base::Error err = config.Parse(pieces);
    if (err && !HasKnownForm(err.message())) std::abort();
  } catch (const Ended&) {
  }
  config.SetMultiple(config.Normalize(pieces));
  config.Usage(true);
  if (out.str().find("SECRET-TOKEN") != std::string::npos) std::abort();
  return 0;
}
