// Writes real saved states into a directory as seeds of fuzz_state_file: for each state, the
// file as saved (form byte 0) and its content to be wrapped by the target (form byte 1, once
// read whole and once through a 24-byte read window, cut into two members).
//
//   state_file_seeds <dir>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "accum/aggregator.h"
#include "base/gzip.h"
#include "runtime/clock.h"
#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace {

using hv::telemetry::ObservationView;
using hv::telemetry::Ts;

struct Seed {
  const char* name;
  int series;        // series per kind
  int seconds;       // seconds of observations before the save
  bool flush_first;  // a flush happens before the save
};

constexpr Seed kSeeds[] = {
    {"empty", 0, 0, false},
    {"one-of-each", 1, 3, false},
    {"after-flush", 2, 65, true},
    {"many-series", 12, 4, false},
};

bool Write(const std::string& path, char form, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.put(form);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: state_file_seeds <dir>\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const Seed& seed : kSeeds) {
    hv::runtime::FakeClock clock;
    hv::accum::Aggregator agg(clock);
    const uint32_t start = 1700000000;
    std::vector<std::string> names;
    for (int i = 0; i < seed.series; ++i) {
      for (const char* kind : {"gauge", "counter", "derive", "timer"}) {
        names.push_back(std::string("seed.") + kind + "." + std::to_string(i));
      }
    }
    for (int s = 0; s < seed.seconds; ++s) {
      const Ts now(start + static_cast<uint32_t>(s));
      std::vector<ObservationView> batch;
      for (size_t i = 0; i < names.size(); ++i) {
        static constexpr std::array<char, 4> kTypes = {
            hv::telemetry::kGauge, hv::telemetry::kCounter, hv::telemetry::kDerivative,
            hv::telemetry::kTimer};
        const double value = static_cast<double>((s + 1) * (i + 1)) * 1.5;
        batch.emplace_back(i % 3 == 0 ? 0 : 4242 + i % 7, names[i], value, kTypes[i % 4], now);
      }
      agg.Add(batch, 77);
      if (seed.flush_first || s + 1 < seed.seconds) (void)agg.Snapshot(Ts(now.Seconds() + 1));
    }
    std::ostringstream saved;
    if (hv::base::Error err = agg.Save(saved)) {
      std::fprintf(stderr, "save %s: %s\n", seed.name, err.message().c_str());
      return 1;
    }
    hv::base::Result<std::string> content = hv::base::Gunzip(saved.str(), 64 << 20);
    if (!content.ok()) {
      std::fprintf(stderr, "gunzip %s: %s\n", seed.name, content.error().message().c_str());
      return 1;
    }
    const std::string base = dir + "/" + seed.name;
    const char kWindowAndTwoMembers = static_cast<char>(1 | (1 << 1) | (3 << 3));
    if (!Write(base + ".file", 0, saved.str()) || !Write(base + ".content", 1, *content) ||
        !Write(base + ".windowed", kWindowAndTwoMembers, *content)) {
      std::fprintf(stderr, "cannot write seeds to %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
