// hv-aggregator: Halvory's metrics collector and API gateway agent.

#include <signal.h>

#include "app/options.h"
#include "app/wiring.h"
#include "base/systemd.h"
#include "config/config.h"

int main() {
  // A peer that goes away must not end the process; writes to it fail with an error instead.
  signal(SIGPIPE, SIG_IGN);
  // A hangup (the terminal or session that started the agent closing) must not end it before
  // its tasks run; from then on a hangup reopens the log file (RunAgent).
  signal(SIGHUP, SIG_IGN);
  // What a service manager passed, taken before any other thread runs (the variables are
  // unset so that programs the agent starts do not see them).
  static const hv::base::ServiceEnvironment service = hv::base::TakeServiceEnvironment();
  static hv::config::Config config;
  static hv::app::Settings settings;
  const hv::app::Startup startup = hv::app::ConfigInit(config, settings);
  hv::app::RunAgent(config, settings, startup, service);
}
