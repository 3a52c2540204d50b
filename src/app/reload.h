#pragma once

// What a SIGHUP does beyond reopening the log file: the configuration is read again as at
// start (command line, environment, configuration files, then the values fetched from the API
// at start for options no local source set), and every option whose value changed is either
// applied at once (the options of kLiveOptions, one INFO line each) or named in one WARN line
// saying that it takes effect at the next start. A configuration that cannot be read leaves
// every current value in place.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "base/error.h"
#include "config/config.h"

namespace hv::app {

// The options a reload applies while the agent runs. Every other option that changed needs a
// restart: listen addresses, paths, the token, the API and the host, the spool, the backlog,
// the series limit, compression (the dispatcher packs batches with the level of the start),
// the task runner's limits...
inline constexpr std::string_view kLiveOptions[] = {"audit-cancelled-conns", "enable-rw-timeouts",
                                                    "log-level"};

// The options that changed from `before` to `after`, split into those applied live and those
// that need a restart, each in name order. The informational options (help, version, ...)
// never count.
struct ReloadPlan {
  std::vector<std::string> live;
  std::vector<std::string> restart;
  friend bool operator==(const ReloadPlan&, const ReloadPlan&) = default;
};
ReloadPlan PlanReload(const config::CurrentOptions& before, const config::CurrentOptions& after);

// Reads the configuration of `process` again into `settings` (fresh, with the defaults) and
// returns every option's value; `fetched`: the values taken from the API at start. Errors: a
// source that cannot be read or parsed.
base::Result<config::CurrentOptions> ReadConfigAgain(
    Settings& settings, const std::map<std::string, std::string>& fetched,
    config::Process process = config::SystemProcess());

// The reload of a running agent. Holds the values of the last start or reload.
class Reloader {
 public:
  Reloader(config::CurrentOptions current, std::map<std::string, std::string> fetched)
      : current_(std::move(current)), fetched_(std::move(fetched)) {}

  // Reads the configuration again and applies or names what changed (see the file comment).
  // One WARN line when it cannot be read: "reload: configuration not read: <why>; the current
  // values stay". REQUIRES: called from one task at a time.
  void Reload(config::Process process = config::SystemProcess());

 private:
  config::CurrentOptions current_;
  std::map<std::string, std::string> fetched_;
};

}  // namespace hv::app
