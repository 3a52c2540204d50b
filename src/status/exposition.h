// The agent's own metrics in the Prometheus text exposition format (version 0.0.4): every
// family of a stats registry, then the standard process figures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stats/stats.h"

namespace hv::status {

// The content type of the text exposition format.
inline constexpr std::string_view kExpositionContentType =
    "text/plain; version=0.0.4; charset=utf-8";

// The process figures of the standard process collector, read from /proc at scrape time.
struct ProcessFigures {
  double cpu_seconds = 0;  // user + system time
  double resident_memory_bytes = 0;
  double open_fds = 0;
  double start_time_seconds = 0;  // Unix time the process started
};

// Reads the figures of the calling process; nullopt when /proc cannot be read.
std::optional<ProcessFigures> ReadProcessFigures();

// Appends every family of `registry` (# HELP, # TYPE, one line per metric; histograms as
// _bucket/_sum/_count) and, when given, the process families.
void RenderExposition(const stats::Registry& registry, const ProcessFigures* process,
                      std::string& out);

// Escaping of the format: a help text escapes backslash and line feed; a label value also the
// double quote.
std::string EscapeHelp(std::string_view help);
std::string EscapeLabelValue(std::string_view value);

}  // namespace hv::status
