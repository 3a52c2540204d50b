/*
 * Renders the registry, and optionally a few process figures read from /proc, in the Prometheus
 * text format. Each family gets a HELP and TYPE header and one sample line per metric; a histogram
 * expands into cumulative _bucket lines with an le label, then _sum and _count. Process figures
 * are gathered separately by ReadProcessFigures, and RenderExposition adds them after the
 * registry's families when it is given them.
 */
#include "status/exposition.h"

#include <dirent.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hv::status {

namespace {

// Backslash and newline are escaped everywhere; a double quote is escaped only when quote is set,
// as label values need and help text does not.
std::string Escape(std::string_view s, bool quote) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (quote && c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out;
}

// A sample value: integers as such, other numbers in their shortest exact form, and the
// format's words for the infinities and NaN.
void AppendValue(double v, std::string& out) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v > 0 ? "+Inf" : "-Inf";
  } else {
    // fmt's "{}" gives the shortest text that reads back exactly, e.g. 3.0 as "3" and 0.1 as
    // "0.1".
    fmt::format_to(std::back_inserter(out), "{}", v);
  }
}

// {a="x",b="y"} with an optional extra label last (the histogram's le); nothing for no labels.
void AppendLabels(const stats::Labels& labels, std::string_view extra_name,
                  std::string_view extra_value, std::string& out) {
  // A metric with no labels and no extra label is written without braces.
  if (labels.empty() && extra_name.empty()) return;
  out += '{';
  bool first = true;
  for (const auto& [name, value] : labels) {
    if (!first) out += ',';
    first = false;
    out += name;
    out += "=\"";
    out += Escape(value, true);
    out += '"';
  }
  if (!extra_name.empty()) {
    if (!first) out += ',';
    out += extra_name;
    out += "=\"";
    // The extra value is appended unescaped; the only caller passes a bound's number text or
    // "+Inf".
    out += extra_value;
    out += '"';
  }
  out += '}';
}

void AppendHeader(std::string_view name, std::string_view help, std::string_view type,
                  std::string& out) {
  // Only the help text is escaped; names are written as given.
  fmt::format_to(std::back_inserter(out), "# HELP {} {}\n# TYPE {} {}\n", name, Escape(help, false),
                 name, type);
}

void AppendSample(std::string_view name, std::string_view suffix, const stats::Labels& labels,
                  std::string_view extra_name, std::string_view extra_value, double v,
                  std::string& out) {
  out += name;
  out += suffix;
  AppendLabels(labels, extra_name, extra_value, out);
  out += ' ';
  AppendValue(v, out);
  out += '\n';
}

// Bounds go through the same formatting as sample values, so a bound of 1 appears as le="1".
std::string BoundText(double b) {
  std::string s;
  AppendValue(b, s);
  return s;
}

// The process's start time in clock ticks after boot and its CPU time, from /proc/self/stat.
bool ReadStat(double* cpu_seconds, double* start_seconds, double* rss_bytes) {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name is in parentheses and may hold spaces: the fields start after the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  // Skips the ')' and the space after it, leaving the state field first.
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  // Counted from the state field (field 3 of the file).
  double utime = 0, stime = 0, start = 0, rss = 0;
  // Field numbers follow proc(5): 14 utime and 15 stime in ticks, 22 start time in ticks after
  // boot, 24 resident set in pages; reading stops at 24.
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::strtod(f.c_str(), nullptr);
    if (i == 15) stime = std::strtod(f.c_str(), nullptr);
    if (i == 22) start = std::strtod(f.c_str(), nullptr);
    if (i == 24) {
      rss = std::strtod(f.c_str(), nullptr);
      break;
    }
  }
  // Converts ticks to seconds; e.g. utime 250 plus stime 50 at 100 ticks per second gives 3 CPU
  // seconds.
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  if (ticks <= 0) return false;
  *cpu_seconds = (utime + stime) / ticks;
  *start_seconds = start / ticks;
  *rss_bytes = rss * static_cast<double>(::sysconf(_SC_PAGESIZE));
  return true;
}

// The system's boot time in Unix seconds (the btime line of /proc/stat).
double BootTime() {
  std::ifstream in("/proc/stat");
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 tests for the prefix "btime "; the number follows those six characters.
    if (line.rfind("btime ", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
  }
  // Without a btime line the start time comes out relative to boot rather than the epoch.
  return 0;
}

double OpenFds() {
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return 0;
  double n = 0;
  while (const dirent* e = ::readdir(d)) {
    // Skips the "." and ".." entries.
    if (e->d_name[0] != '.') ++n;
  }
  ::closedir(d);
  // The count includes the descriptor opendir itself opened, so one is taken off.
  return n - 1;  // the directory stream's own descriptor
}

}  // namespace

std::string EscapeHelp(std::string_view help) { return Escape(help, false); }
std::string EscapeLabelValue(std::string_view value) { return Escape(value, true); }

std::optional<ProcessFigures> ReadProcessFigures() {
  ProcessFigures p;
  double start_after_boot = 0;
  // Without the stat file there are no figures at all, and the caller renders the registry only.
  if (!ReadStat(&p.cpu_seconds, &start_after_boot, &p.resident_memory_bytes)) return std::nullopt;
  // Read once on the first call.
  static const double boot = BootTime();  // fixed for the life of the process
  p.start_time_seconds = boot + start_after_boot;
  p.open_fds = OpenFds();
  return p;
}

void RenderExposition(const stats::Registry& registry, const ProcessFigures* process,
                      std::string& out) {
  // Visit holds the registry's lock for the whole render, so no family can be registered midway.
  registry.Visit([&out](const stats::FamilyView& f) {
    switch (f.kind) {
      case stats::Kind::kCounter:
        AppendHeader(f.name, f.help, "counter", out);
        for (const stats::MetricView& m : f.metrics) {
          // Counter values are converted to double; AppendValue prints whole numbers without a
          // fraction.
          AppendSample(f.name, "", *m.labels, "", "", static_cast<double>(m.counter->Value()), out);
        }
        break;
      case stats::Kind::kGauge:
        AppendHeader(f.name, f.help, "gauge", out);
        for (const stats::MetricView& m : f.metrics) {
          AppendSample(f.name, "", *m.labels, "", "", m.gauge->Value(), out);
        }
        break;
      case stats::Kind::kHistogram:
        AppendHeader(f.name, f.help, "histogram", out);
        for (const stats::MetricView& m : f.metrics) {
          // One snapshot per histogram, so its bucket, sum and count lines come from a single
          // read.
          const stats::Histogram::Snapshot s = m.histogram->Read();
          for (size_t i = 0; i < s.bounds.size(); ++i) {
            AppendSample(f.name, "_bucket", *m.labels, "le", BoundText(s.bounds[i]),
                         static_cast<double>(s.cumulative[i]), out);
          }
          // The +Inf bucket is written from count, which equals the last cumulative value.
          AppendSample(f.name, "_bucket", *m.labels, "le", "+Inf", static_cast<double>(s.count),
                       out);
          AppendSample(f.name, "_sum", *m.labels, "", "", s.sum, out);
          AppendSample(f.name, "_count", *m.labels, "", "", static_cast<double>(s.count), out);
        }
        break;
    }
  });
  // Callers without process figures get the registry's families only.
  if (process == nullptr) return;
  const stats::Labels none;
  const struct {
    const char* name;
    const char* help;
    const char* type;
    double value;
  } rows[] = {
      {"process_cpu_seconds_total", "Total user and system CPU time spent in seconds.", "counter",
       process->cpu_seconds},
      {"process_resident_memory_bytes", "Resident memory size in bytes.", "gauge",
       process->resident_memory_bytes},
      {"process_open_fds", "Number of open file descriptors.", "gauge", process->open_fds},
      {"process_start_time_seconds", "Start time of the process since unix epoch in seconds.",
       "gauge", process->start_time_seconds},
  };
  // Each process figure is written as its own unlabelled family with header and one sample.
  for (const auto& r : rows) {
    AppendHeader(r.name, r.help, r.type, out);
    AppendSample(r.name, "", none, "", "", r.value, out);
  }
}

}  // namespace hv::status
