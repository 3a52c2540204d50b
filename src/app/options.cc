/*
 * Defines the program's option table, binding each option to a member of a Settings, and runs the
 * start-up sequence in ConfigInit. That sequence defines the options, parses all sources, and
 * handles the informational options by printing and exiting. It then requires a token and a host
 * id, pins the process to one processor and sets up the network and the API client. Next it merges
 * the allowed values fetched from the API, applies timeouts, and finally picks the log destination
 * and level. The name lists (registered, hidden, sensitive) are shared with the manual page and
 * the tests, so their order and contents are checked elsewhere.
 */
#include "app/options.h"

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "agent/supervision.h"
#include "api/client.h"
#include "app/build_info.h"
#include "app/fetched_config.h"
#include "app/state_file.h"
#include "base/errno_text.h"
#include "base/text.h"
#include "log/log.h"
#include "net/http.h"
#include "net/url.h"

namespace hv::app {

// These two defaults come from constants of other modules, so they are set here rather than by
// default member initialisers.
Settings::Settings() : api_uri(api::kDefaultBaseURI), save_file(kDefaultSaveFile) {}

namespace {

// One row of the option table.
struct Row {
  const char* name;
  config::VarPtr var;
  std::string help;
};

// Rows point into the Settings passed in, so the table must be rebuilt for each Settings it should
// bind. The row order is the registration order that RegisteredOptionNames reports and the tests
// check exactly, so new options are appended in a deliberate place.
std::vector<Row> OptionTable(Settings& s) {
  // The help text names the lowest, the next and the most verbose level by their library names,
  // for example "Logging level (DISABLED, FATAL, ... DEBUG)".
  const std::string level_help =
      base::Sprintf("Logging level (%s, %s, ... %s)", log::LevelName(log::kDisabled),
                    log::LevelName(log::kFatal), log::LevelName(log::kDebug));
  return {
      {"build-version", &s.build_version, "Print the packages and versions in this build"},
      {"robust-rate", &s.robust_rate, "Maximum permitted panics per second"},
      {"robust-timeout", &s.robust_timeout, "Maximum permitted time for exceeding --robust-rate"},
      {"aggr-uri", &s.aggr_uri, "The URI of the Halvory hv-aggregator agent"},
      {"aggr-bin-uri", &s.aggr_bin_uri,
       "The binary protocol URI of the Halvory hv-aggregator agent"},
      {"aggr-unix-bin-uri", &s.aggr_unix_bin_uri,
       "The Unix Domain Socket binary protocol URI of the Halvory hv-aggregator agent"},
      {"status-uri", &s.status_uri,
       "Address of the local status endpoint (Prometheus metrics and health); empty to disable"},
      {"statsd-uri", &s.statsd_uri,
       "The StatsD/DogStatsD protocol URI of the Halvory hv-aggregator agent (UDP host:port, "
       "tcp://host:port, or a Unix datagram socket path starting with /); empty to disable"},
      {"statsd-tags", &s.statsd_tags,
       "Comma-separated DogStatsD tag keys whose tags become part of the StatsD series name, in "
       "this order (status: http.requests.status.500); empty to ignore tags"},
      {"statsd-timer-stats", &s.statsd_timer_stats,
       "Statistics of each second's StatsD timer values, each a gauge series <name>.<statistic>: "
       "a comma list of count, min, max, mean, median, p90, p95, p99; empty for none"},
      {"host-id", &s.host_id, "Perform work related to this host ID"},
      {"proxy-uri", &s.proxy_uri, "The URI for a http, https or socks5 proxy"},
      {"api-uri", &s.api_uri, "The URI of the Halvory API"},
      {"override-os-certs", &s.override_os_certs,
       "Use embedded CA certificates instead of the ones supplied by the OS"},
      {"api-token", &s.api_token, "The token to use for API communications"},
      {"backlog", &s.backlog, "Number of samples to keep in case of transmission errors"},
      {"license", &s.license, "Print the usage terms of this program"},
      {"log-dir", &s.log_dir,
       "Directory where this program will write its log (for --log-type=file)"},
      {"save-file", &s.save_file, "File where this program will save state between restarts"},
      {"log-type", &s.log_type, "Output type for logging (file|syslog|stderr)"},
      {"log-level", &s.log_level, level_help},
      {"log-max-size", &s.log_max_size, "Max. size (in MB) for the log; zero to disable rotation"},
      {"log-max-backups", &s.log_max_backups, "Max. number of logs to keep (0=infinite)"},
      {"profiling", &s.profiling,
       "Enable gperftools profiling uploads, as <type>/<interval>, e.g. cpu/30s"},
      {"fetch-config", &s.fetch_config, "Fetch configuration from, and report it to, the API"},
      {"lock-dir", &s.lock_dir, "Directory where this program will write its lock file"},
      {"pid-dir", &s.pid_dir, "Directory where this program will write its PID file"},
      {"max-query-metrics", &s.max_query_metrics,
       "Maximum number of query metrics to send per category"},
      {"max-series", &s.max_series,
       "Maximum number of live series over all hosts; observations of new series beyond it "
       "are refused"},
      {"compress-metrics", &s.compress_metrics, "Enable to gzip metrics that we send to the API."},
      {"compression-level", &s.compression_level,
       "Compression level to use when sending metrics to the API. The default (-1) is zlib's "
       "own default level."},
      {"dump-bucket", &s.dump_bucket, "Bucket name for S3 dumps"},
      {"dump-key", &s.dump_key, "AWS Key for S3 dumps"},
      {"dump-secret", &s.dump_secret, "AWS Secret for S3 dumps"},
      {"dump-endpoint", &s.dump_endpoint, "S3 endpoint URL for S3 dumps"},
      {"dump-region", &s.dump_region, "AWS region for S3 dumps (signed into every request)"},
      {"dump-signature", &s.dump_signature,
       "S3 request signature for S3 dumps: v4, or v2 for older S3-compatible stores"},
      {"spool-dir", &s.spool_dir,
       "Directory keeping samples that could not be uploaded (default: spool/ beside save-file; "
       "empty to disable)"},
      {"spool-max-bytes", &s.spool_max_bytes,
       "Maximum bytes of samples kept in spool-dir; the oldest go first"},
      {"enable-rw-timeouts", &s.enable_rw_timeouts,
       "Set 1min timeout on all network read/write operations - experimental change, also logs "
       "stack when cancelling requests."},
      {"audit-cancelled-conns", &s.audit_cancelled_conns,
       "Dump stacks when cancelling an http request so we can audit why it misbehaves."},
      {"help-secret", &s.help_secret, "Print all configuration options"},
  };
}

// Writes the text verbatim by its length, adds a newline and flushes, because each caller ends the
// process with std::exit right after.
void WriteOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Chooses the log destination by `log-type` (compared exactly).
void ChooseLogDestination(const config::Config& config, const Settings& s) {
  base::Error err;
  if (s.log_type == "file") {
    log::logfile::Options lo;
    // The option counts decimal megabytes, so the default 50 becomes 50,000,000 bytes, and 0 gives
    // a max_size of 0.
    lo.max_size = s.log_max_size * 1000000;
    lo.max_backups = s.log_max_backups;
    // With the defaults this is "/var/log/halvory/" joined with "hv-aggregator.log", i.e.
    // "/var/log/halvory/hv-aggregator.log".
    err = log::UseLogfile(JoinPath(s.log_dir, config.name + ".log"), lo);
    // Standard streams are relayed into the log only for file and syslog destinations, not for
    // stderr.
    agent::LogStdStreams();
  } else if (s.log_type == "stderr") {
    // The log stays on standard error; nothing is relayed.
  } else if (s.log_type == "syslog") {
    err = log::UseSyslog(config.name);
    agent::LogStdStreams();
  } else {
    log::Fatal("illegal value for --log-type:" + s.log_type);
  }
  // For "stderr" no branch sets err, so it stays empty and nothing happens here; any failure from
  // the other two destinations ends the process.
  if (err) log::Fatal(err.message());
}

}  // namespace

// The Settings here is thrown away; only the row names are kept, in table order.
std::vector<std::string> RegisteredOptionNames() {
  Settings s;
  std::vector<std::string> names;
  for (const Row& r : OptionTable(s)) names.emplace_back(r.name);
  return names;
}

// Only the library output of -help is affected; each option is still defined and can still be set.
std::vector<std::string> HiddenOptionNames() {
  return {"build-version",
          "robust-rate",
          "robust-timeout",
          "license",
          "help-secret",
          "fetch-config",
          "profiling",
          "pid-dir",
          "max-query-metrics",
          "aggr-unix-bin-uri",
          "dump-bucket",
          "dump-key",
          "dump-secret",
          "dump-endpoint",
          "dump-region",
          "dump-signature",
          "spool-dir",
          "spool-max-bytes",
          "override-os-certs",
          "enable-rw-timeouts",
          "audit-cancelled-conns",
          "max-series"};
}

std::vector<std::string> SensitiveOptionNames() { return {"api-token", "dump-secret"}; }

// Init runs after the program's name, file list and environment prefix are set. Then the hidden
// names are marked, the options are added and the sensitive names are marked, in that order. The
// proxy URI gets its own redactor.
void DefineOptions(config::Config& config, Settings& settings) {
  config.name = kProgramName;
  config.version = kProgramVersion;
  config.synopsis = kSynopsis;
  config.config_file = kDefaultConfigFiles;
  config.env_prefix = "HV";
  config.Init();
  for (const std::string& name : HiddenOptionNames()) config.Hide(name);
  for (const Row& r : OptionTable(settings)) config.Add(r.var, r.name, r.help);
  for (const std::string& name : SensitiveOptionNames()) config.Sensitive(name);
  // A proxy password is shown and reported with the whole user information masked.
  config.Redact("proxy-uri", net::RedactUserinfo);
}

std::string_view BuildLine() { return build_info::kBuildLine; }

std::string_view LicenseText() { return build_info::LicenseText(); }

std::string JoinPath(std::string_view dir, std::string_view name) {
  // An empty directory yields the name alone, not "/name".
  if (dir.empty()) return std::string(name);
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  std::string out(dir);
  // Trailing slashes were stripped down to at least one character, so "logs//" becomes "logs" and
  // then "logs/a.log", while "/" stays "/" and gives "/a.log" without a doubled slash.
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

base::Result<int> PinToOneProcessor() {
  // The processor the calling thread is running on at this moment is the one every thread is
  // restricted to.
  const int cpu = sched_getcpu();
  if (cpu < 0) return base::Error("sched_getcpu: " + base::ErrnoText(errno));
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  // Affinity is a property of each thread; threads started later inherit it from their
  // creator, so every thread that exists now is pinned as well.
  if (sched_setaffinity(0, sizeof set, &set) != 0) {
    return base::Error("sched_setaffinity: " + base::ErrnoText(errno));
  }
  // Each numeric entry of /proc/self/task is a thread id; "." and ".." parse to 0 and are skipped.
  // Failures for single threads are ignored, and if the directory cannot be opened only the
  // calling thread is pinned, yet the processor is still returned.
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      const pid_t tid = static_cast<pid_t>(std::atoi(e->d_name));
      if (tid > 0) sched_setaffinity(tid, sizeof set, &set);
    }
    closedir(d);
  }
  // Returned only after the calling thread itself was restricted.
  return cpu;
}

Startup ConfigInit(config::Config& config, Settings& s) {
  Startup out;
  // The option table with its hidden and sensitive options.
  DefineOptions(config, s);
  // The command line (answering -version), the environment, the files (answering -help).
  if (base::Error err = config.Parse()) log::Fatal(err.message());
  // The informational options, in this order of precedence.
  if (s.help_secret) {
    // Usage(true) lists the hidden options too; -help-secret is checked first, so it wins over
    // -license and -build-version given together.
    config.Usage(true);
    std::fflush(stdout);
    std::exit(0);
  }
  if (s.license) {
    WriteOut(LicenseText());
    std::exit(0);
  }
  if (s.build_version) {
    WriteOut(BuildLine());
    std::exit(0);
  }
  // The agent cannot work without a token and a host.
  if (s.api_token.empty()) log::Fatal("api-token flag required.");
  // Zero is the default of host-id, so an unset host id stops the start here with status 1.
  if (s.host_id == 0) log::Fatal("host-id flag required.");
  // The tasks take turns on one processor.
  base::Result<int> cpu = PinToOneProcessor();
  // Failing to pin is only a warning; pinned_cpu then keeps -1.
  if (cpu.ok()) {
    out.pinned_cpu = *cpu;
  } else {
    log::Warnln("cannot pin to one processor:", cpu.error().message());
  }
  // The proxy and the root certificates of every outgoing connection.
  if (base::Error err = net::NetSetup(s.proxy_uri, s.override_os_certs)) {
    log::Fatal("bad proxy: " + err.message());
  }
  // The API client.
  api::SetBaseURI(s.api_uri);
  out.api_client = api::NewClient(s.api_token);
  // Values fetched from the API fill only what no local source set, and only for the
  // options the service may steer, within their ranges; every other value is refused aloud.
  if (s.fetch_config) {
    auto fetched = out.api_client->Agents().GetConfig(s.host_id, config.name);
    if (fetched.error) {
      log::Warnln("failed to get config from the API:", fetched.error.message());
    } else {
      std::vector<std::string> known;
      // The known names come from every defined flag, including the library's own, so a fetched
      // name that matches no flag can be told apart from one that is defined but not steerable.
      config.VisitAll([&](const config::Flag& f) { known.push_back(f.name); });
      FetchedConfig filtered = FilterFetchedConfig(fetched.value, known);
      WarnRefused(filtered.refused);
      config.SetMultiple(filtered.allowed);
      // The allowed values are kept so a later reload can apply them again.
      out.fetched = std::move(filtered.allowed);
    }
  }
  // The compression level of metric uploads.
  out.api_client->SetCompressionLevel(static_cast<int>(s.compression_level));
  // Connection deadlines and the audit of cancelled requests.
  if (s.enable_rw_timeouts) net::SetConnRWTimeout(kRwTimeout);
  net::SetStackDumpOnCancel(s.audit_cancelled_conns);
  // The log destination, then its level.
  ChooseLogDestination(config, s);
  // The level is read only after SetMultiple has applied the fetched values, so an allowed fetched
  // log-level is the one clamped here.
  log::SetLevel(ClampedLogLevel(s.log_level));
  return out;
}

log::LogLevel ClampedLogLevel(int64_t level) {
  // Negative values become 0 and values above kSource become kSource; values in between are cast
  // unchanged, so the default 4 keeps its level.
  return static_cast<log::LogLevel>(level < 0 ? 0 : (level > log::kSource ? log::kSource : level));
}

}  // namespace hv::app
