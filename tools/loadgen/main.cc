// hv-loadgen: sends observations to a running aggregator.
//
//   hv-loadgen [-mode text|binary|unix|statsd] [-target addr] [-per N] [-names M] [-rate R]
//              [-count N] [-duration D] [-host H] [-timers P] [-tags]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"
#include "loadgen/loadgen.h"

namespace {

// Parses hv-loadgen's flags into a loadgen Options value, fills in a target that depends on the
// mode, checks the binary message size, then calls loadgen Run once and prints its Stats. Usage
// and Help end the process themselves with exit status 2 and 0, so every parse error stops before
// Run. Number is the one numeric parser behind each flag that takes a value. Flags are read in
// pairs apart from -tags, and defaults are applied only after the whole command line is read, so
// -mode and -target may come in either order.
[[noreturn]] void Usage(const char* why) {
  std::fprintf(
      stderr,
      "hv-loadgen: %s\n"
      "usage: hv-loadgen [-mode text|binary|unix|statsd] [-target host:port|path] [-per N]\n"
      "                  [-names M] [-rate observations/s, 0 = flat out] [-count N]\n"
      "                  [-duration seconds] [-host id] [-timers percent] [-tags]\n",
      why);
  std::exit(2);
}

[[noreturn]] void Help() {
  std::printf(
      "usage: hv-loadgen [-mode text|binary|unix|statsd] [-target host:port|path] [-per N]\n"
      "                  [-names M] [-rate observations/s, 0 = flat out] [-count N]\n"
      "                  [-duration seconds] [-host id] [-timers percent] [-tags]\n"
      "\n"
      "Sends observations to a running hv-aggregator: text lines over UDP (default target\n"
      "127.0.0.1:8032), StatsD lines over UDP (127.0.0.1:8125), binary samples over UDP\n"
      "(127.0.0.1:8034) or over a Unix-domain stream (-target path). Metric names lg.m000000 ... "
      "cycle through -names M (default\n"
      "10000), every second one a counter and the others gauges; -per N observations go in\n"
      "one datagram or message (default 16). With -timers P (StatsD only) P of every 100\n"
      "names are timers instead; with -tags (StatsD only) every line carries the DogStatsD\n"
      "tags |#status:<code>,host:web<n>,env:prod, the status and host fixed per name. Prints\n"
      "what it sent.\n");
  std::exit(0);
}

// Accepts only a whole non-negative number as strtod reads it: an empty value, trailing text such
// as "10x", or a negative value exits through Usage. Fractions pass, and callers that cast to an
// integer truncate them, so -per 2.7 becomes 2.
double Number(const char* flag, const char* v) {
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  if (end == v || *end != '\0' || d < 0) Usage((std::string("bad value for ") + flag).c_str());
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  hv::loadgen::Options o;
  bool target_set = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "-h" || flag == "-help" || flag == "--help") Help();
    if (flag == "-tags") {  // the one flag without a value
      o.tags = true;
      continue;
    }
    // Every other flag takes the next argument as its value even if it starts with '-', so "-per
    // -names" reads "-names" as the value for -per and then fails in Number.
    if (i + 1 >= argc) Usage("missing value");
    const char* v = argv[++i];
    if (flag == "-mode") {
      std::string_view m = v;
      if (m == "text") {
        o.protocol = hv::loadgen::Protocol::kText;
      } else if (m == "binary") {
        o.protocol = hv::loadgen::Protocol::kBinaryUdp;
      } else if (m == "statsd") {
        o.protocol = hv::loadgen::Protocol::kStatsd;
      } else if (m == "unix") {
        o.protocol = hv::loadgen::Protocol::kBinaryUnix;
      } else {
        Usage("unknown mode");
      }
    } else if (flag == "-target") {
      o.target = v;
      target_set = true;
    } else if (flag == "-per") {
      o.per_message = static_cast<int>(Number("-per", v));
    } else if (flag == "-timers") {
      o.timers = static_cast<int>(Number("-timers", v));
    } else if (flag == "-names") {
      o.names = static_cast<int>(Number("-names", v));
    } else if (flag == "-rate") {
      o.rate = Number("-rate", v);
    } else if (flag == "-count") {
      o.count = static_cast<uint64_t>(Number("-count", v));
    } else if (flag == "-duration") {
      // Seconds may be fractional; 1.5 becomes 1500000000 ns.
      o.duration = std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::duration<double>(Number("-duration", v)));
    } else if (flag == "-host") {
      o.host = static_cast<uint64_t>(Number("-host", v));
    } else {
      Usage("unknown flag");
    }
  }
  // These run after the loop so the default follows the final mode; text mode keeps whatever
  // target Options already holds.
  if (!target_set && o.protocol == hv::loadgen::Protocol::kBinaryUdp) o.target = "127.0.0.1:8034";
  if (!target_set && o.protocol == hv::loadgen::Protocol::kStatsd) o.target = "127.0.0.1:8125";
  // The Unix-domain mode has no default path, so it needs an explicit -target.
  if (o.protocol == hv::loadgen::Protocol::kBinaryUnix && !target_set) Usage("-target path needed");
  const bool lines =
      o.protocol == hv::loadgen::Protocol::kText || o.protocol == hv::loadgen::Protocol::kStatsd;
  // Binary modes must fit per_message observations in one message: -per 3434 gives 3434*19+16 =
  // 65262 and passes, while -per 3435 gives 65281 and exits. Line modes are not checked here.
  if (!lines && o.per_message * (10 + 9) + 16 > 65270) {
    Usage("-per too large for one binary message");
  }

  hv::base::Result<hv::loadgen::Stats> r = hv::loadgen::Run(o);
  // A failed Run prints its error and returns 1, which is distinct from the exit status 2 used for
  // bad flags.
  if (!r.ok()) {
    std::fprintf(stderr, "hv-loadgen: %s\n", r.error().message().c_str());
    return 1;
  }
  const hv::loadgen::Stats& s = r.value();
  // When seconds is 0 the rate divides by 1 instead, so it prints the raw observation count rather
  // than dividing by zero.
  std::printf("%s\n",
              hv::base::Sprintf("sent %d observations in %d messages in %.3fs (%.0f/s), "
                                "%d send errors",
                                s.observations, s.messages, s.seconds,
                                s.observations / (s.seconds > 0 ? s.seconds : 1), s.send_errors)
                  .c_str());
  return 0;
}
