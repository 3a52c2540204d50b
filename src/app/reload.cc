#include "app/reload.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "log/log.h"
#include "net/setup.h"

namespace hv::app {

namespace {

// Options that only ask the program to print something and end.
constexpr std::string_view kInformational[] = {"build-version", "h",       "help",
                                               "help-secret",   "license", "version"};

template <size_t N>
bool Listed(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Applies the new value of a live option.
void ApplyLive(std::string_view option, const Settings& s) {
  if (option == "log-level") log::SetLevel(ClampedLogLevel(s.log_level));
  if (option == "enable-rw-timeouts") {
    net::SetConnRWTimeout(s.enable_rw_timeouts ? std::chrono::nanoseconds(kRwTimeout)
                                               : std::chrono::nanoseconds(0));
  }
  if (option == "audit-cancelled-conns") net::SetStackDumpOnCancel(s.audit_cancelled_conns);
}

}  // namespace

ReloadPlan PlanReload(const config::CurrentOptions& before, const config::CurrentOptions& after) {
  ReloadPlan plan;
  for (const auto& [name, now] : after) {
    if (Listed(kInformational, name)) continue;
    const auto was = before.find(name);
    if (was != before.end() && was->second.value == now.value) continue;
    (Listed(kLiveOptions, name) ? plan.live : plan.restart).push_back(name);
  }
  return plan;
}

base::Result<config::CurrentOptions> ReadConfigAgain(
    Settings& settings, const std::map<std::string, std::string>& fetched,
    config::Process process) {
  // Usage or version output asked for by a file goes nowhere, and nothing ends the process.
  std::ostringstream discarded;
  process.out = &discarded;
  process.exit = [](int) {};
  config::Config config(std::move(process));
  DefineOptions(config, settings);
  if (base::Error err = config.Parse()) return err;
  config.SetMultiple(fetched);
  return config.CurrentConfig();
}

void Reloader::Reload(config::Process process) {
  Settings fresh;
  base::Result<config::CurrentOptions> read = ReadConfigAgain(fresh, fetched_, std::move(process));
  if (!read.ok()) {
    log::Warnf("reload: configuration not read: %s; the current values stay",
               read.error().message());
    return;
  }
  const ReloadPlan plan = PlanReload(current_, *read);
  for (const std::string& name : plan.live) {
    ApplyLive(name, fresh);
    const config::CurrentOption& now = read->at(name);
    log::Printf("reload: %s set to %s", name, now.sensitive ? "(secret)" : now.value);
  }
  for (const std::string& name : plan.restart) {
    log::Warnf("reload: %s changed; the new value takes effect at the next start", name);
    // The value in use stays the one compared against, so the warning comes at every reload
    // until the restart.
    if (const auto was = current_.find(name); was != current_.end()) read->at(name) = was->second;
  }
  log::Printf("reload: configuration read again: %d applied, %d waiting for a restart",
              plan.live.size(), plan.restart.size());
  current_ = std::move(*read);
}

}  // namespace hv::app
