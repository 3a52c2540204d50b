/*
 * Produces the hv-aggregator(8) manual page as one roff string. It builds a fresh Config, defines
 * the real option table on it through DefineOptions and walks every flag with VisitAll. So each
 * option's name, default and help text on the page come from the same definitions that
 * -help-secret prints. The hidden and sensitive name lists decide two things: which options carry
 * a "(hidden)" mark, and which non-empty defaults are replaced by the mask. The API-steerable rows
 * and kDefaultSaveFile are also inserted into fixed prose, so those sections follow their
 * definitions too.
 */
#include "app/man_page.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/fetched_config.h"
#include "app/options.h"
#include "app/state_file.h"
#include "config/config.h"

namespace hv::app {

namespace {

// `text` safe in roff: backslashes and hyphens escaped, a leading dot or quote neutralised.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // The leading check runs on the already escaped text, so "-x" now starts with a backslash and
  // gets no prefix, while ".TH" becomes "\&.TH" and can no longer start a macro line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// A Process that yields no arguments and no environment, and whose exit callback does nothing, so
// building the page depends on nothing in the running process and cannot end it.
config::Process NoProcess() {
  config::Process p;
  p.args = [] { return std::vector<std::string>(); };
  p.environment = [] { return std::vector<std::string>(); };
  p.exit = [](int) {};
  return p;
}

}  // namespace

std::string ManPage() {
  // Parse is never called on this Config, so every value printed below is a definition default,
  // not whatever the current command line or environment would set.
  config::Config config(NoProcess());
  Settings settings;
  DefineOptions(config, settings);
  const std::vector<std::string> hidden = HiddenOptionNames();
  const std::vector<std::string> sensitive = SensitiveOptionNames();
  auto listed = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };

  std::ostringstream m;
  m << ".TH HV-AGGREGATOR 8 \"\" \"hv-aggregator " << kProgramVersion << "\" \"Halvory\"\n"
    << ".SH NAME\nhv\\-aggregator \\- Halvory's metrics collector and API gateway agent\n"
    << ".SH SYNOPSIS\n.B hv\\-aggregator\n\\fB\\-api\\-token\\fR=\\fItoken\\fR "
       "\\fB\\-host\\-id\\fR=\\fIid\\fR [\\fIoptions\\fR]\n"
    << ".SH DESCRIPTION\n"
    << "Receives metric observations from local programs (UDP text lines, UDP binary samples, "
       "a Unix\\-domain binary stream), accumulates them into one\\-second series per host and "
       "metric, and uploads each minute's series to the monitoring service's HTTPS API.\n"
       "It checks in once a minute, reports lifecycle events, keeps a bounded retry backlog, "
       "saves its state across restarts and holds a lock so that one instance runs per host.\n"
    << ".PP\nEvery option is given as \\fB\\-name\\fR=\\fIvalue\\fR (or \\fB\\-\\-name\\fR), in "
       "the environment as \\fBHV_\\fR followed by the name in upper case with \\fB_\\fR for "
       "\\fB\\-\\fR, or as a member of the JSON object of a configuration file.\n"
       "The command line wins over the environment, which wins over the files, which win over "
       "the values fetched from the API.\n"
    << ".SH OPTIONS\nThe list is the one \\fB\\-help\\-secret\\fR prints; options marked "
       "hidden are left out of \\fB\\-help\\fR.\n";
  config.VisitAll([&](const config::Flag& f) {
    std::string def = f.def_value;
    // A non-empty default of a sensitive option is replaced by the mask, while an empty default
    // stays empty and prints as a pair of quotes with nothing between them.
    if (listed(sensitive, f.name) && !def.empty()) def = std::string(config::kSensitiveMask);
    m << ".TP\n\\fB\\-" << Roff(f.name) << "\\fR=\\(dq" << Roff(def) << "\\(dq\n" << Roff(f.usage);
    // The option named h is also marked hidden, although it is not in HiddenOptionNames.
    if (listed(hidden, f.name) || f.name == "h") m << " (hidden)";
    if (listed(sensitive, f.name)) m << "\n.br\nIts value is never shown and is reported masked.";
    m << "\n";
  });
  m << ".SH CONFIGURATION FROM THE API\n"
       "Unless \\fB\\-fetch\\-config\\fR=false, the agent fetches its configuration from the API "
       "at start.\nA fetched value applies only to an option no local source set, and only to "
       "these options, within these ranges; every other fetched value is refused with a "
       "warning naming the option:\n";
  // One tagged paragraph per steerable option: its bold name, then its range text, both escaped.
  for (const auto& [name, range] : ApiSteerableOptions()) {
    m << ".TP\n\\fB" << Roff(name) << "\\fR\n" << Roff(range) << "\n";
  }
  m << ".SH SIGNALS\n.TP\n.B SIGTERM, SIGINT\nOrderly shutdown: the listeners close, the state "
       "is saved, the backlog is handed to the sender, the shutdown event is sent; the agent "
       "exits with status 0 within 5.5 seconds.\n"
       ".TP\n.B SIGHUP\nReopens the log file (after an outside rotation such as logrotate); "
       "never ends the agent.\n"
    << ".SH EXIT STATUS\n0 after a stop signal or an informational option; 1 when a start\\-up "
       "check fails; 2 when a task keeps failing faster than \\fB\\-robust\\-rate\\fR.\n"
    << ".SH FILES\n.TP\n.I /etc/halvory/hv\\-aggregator.conf, /etc/halvory/global.conf\n"
       "Configuration files (JSON objects).\n"
       ".TP\n.I "
    << Roff(kDefaultSaveFile)
    << "\nThe state file (\\fB\\-save\\-file\\fR).\n"
       ".TP\n.I /var/log/halvory/hv\\-aggregator.log\nThe log file (\\fB\\-log\\-dir\\fR).\n"
       ".TP\n.I /var/lock/halvory/hv\\-aggregator_<host id>\nThe lock file "
       "(\\fB\\-lock\\-dir\\fR).\n";
  return m.str();
}

}  // namespace hv::app
