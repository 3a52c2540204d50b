#pragma once

// The program's options and its start-up checks. ConfigInit defines every option on the
// program's Config, reads the command line, the environment and the configuration files,
// answers the informational options, refuses to start without a token and a host identifier,
// and prepares the process-wide services: the single-processor setting, the network, the API
// client (with the configuration fetched from the API), and the log.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "log/log.h"

namespace hv::api {
class Client;
}

namespace hv::app {

inline constexpr char kProgramName[] = "hv-aggregator";
inline constexpr char kProgramVersion[] = "1.7.199";
inline constexpr char kSynopsis[] =
    "Halvory's metrics collector and API gateway agent.\n"
    "See --license for the terms governing your usage of this program.";
inline constexpr char kDefaultConfigFiles[] =
    "/etc/halvory/hv-aggregator.conf,/etc/halvory/global.conf";
inline constexpr char kDefaultDumpEndpoint[] = "https://s3.amazonaws.com";
// The spool directory's default: it stands for "spool/" beside the state file (save-file).
inline constexpr char kDefaultSpoolDir[] = "/var/lib/halvory/spool/";

// Retry period of durable events and resend period of throttled events.
inline constexpr std::chrono::seconds kDurableRetryInterval{30};
inline constexpr std::chrono::hours kEventResendPeriod{1};
// The connection read/write deadline set by `enable-rw-timeouts`.
inline constexpr std::chrono::seconds kRwTimeout{30};

// Every setting of the program; each member is bound to the option of the same name and its
// initial value is that option's default. Final once ConfigInit has returned.
struct Settings {
  bool build_version = false;
  double robust_rate = 1;
  std::chrono::nanoseconds robust_timeout = std::chrono::seconds(5);
  std::string aggr_uri = "127.0.0.1:8032";
  std::string aggr_bin_uri = "127.0.0.1:8034";
  std::string aggr_unix_bin_uri;
  std::string status_uri = "127.0.0.1:8036";  // the local status endpoint; empty: off
  std::string statsd_uri;                     // off unless set
  // The DogStatsD tag keys written into StatsD series names; empty: none.
  std::string statsd_tags;
  std::string statsd_timer_stats = "count,max,p95";  // ingest::kDefaultTimerStatistics
  uint64_t host_id = 0;
  std::string proxy_uri;
  std::string api_uri;  // the API client's default base URL
  bool override_os_certs = false;
  std::string api_token;
  int64_t backlog = 5;
  bool license = false;
  std::string log_dir = "/var/log/halvory/";
  std::string save_file;  // the accumulate loop's default state file
  std::string log_type = "file";
  int64_t log_level = 4;
  int64_t log_max_size = 50;
  int64_t log_max_backups = 5;
  std::string profiling;
  bool fetch_config = true;
  std::string lock_dir = "/var/lock/halvory";
  std::string pid_dir = "/var/run";  // accepted and ignored
  int64_t max_query_metrics = -1;
  int64_t max_series = 250'000;  // kDefaultMaxSeries (app/accumulate.h)
  bool compress_metrics = true;
  int64_t compression_level = -1;
  std::string dump_bucket;
  std::string dump_key;
  std::string dump_secret;
  std::string dump_endpoint = kDefaultDumpEndpoint;
  std::string dump_region = "us-east-1";
  std::string dump_signature = "v4";
  std::string spool_dir = kDefaultSpoolDir;  // empty: no spool
  int64_t spool_max_bytes = 256 << 20;
  bool enable_rw_timeouts = false;
  bool audit_cancelled_conns = false;
  bool help_secret = false;

  Settings();
};

// The options ConfigInit registers, in registration order (after the four of the library).
std::vector<std::string> RegisteredOptionNames();
// The options left out of the ordinary usage text, in the order given to the library.
std::vector<std::string> HiddenOptionNames();
// The options whose values are never shown and are reported masked.
std::vector<std::string> SensitiveOptionNames();

// Sets the program's name, version, synopsis, file list and environment prefix on `config`,
// initialises it and defines every option bound to a member of `settings`, with the hidden
// and sensitive lists.
void DefineOptions(config::Config& config, Settings& settings);

// The build line: "# Built <date>T<time> with <toolchain> at <40-hex revision>".
std::string_view BuildLine();
// This program's terms followed by the licence notices of the libraries built into it.
std::string_view LicenseText();

// What ConfigInit leaves behind.
struct Startup {
  std::shared_ptr<api::Client> api_client;
  int pinned_cpu = -1;  // the processor the process runs on; -1 when pinning failed
  // The values fetched from the API that were allowed (applied where no local source set the
  // option); a reload applies them again the same way.
  std::map<std::string, std::string> fetched;
};

// The log level of option value `level`, held within the levels there are.
log::LogLevel ClampedLogLevel(int64_t level);

// The whole start-up check of the program (see the header comment). Ends the process with
// status 0 after an informational option and with status 1 (through log::Fatal) on a failure.
Startup ConfigInit(config::Config& config, Settings& settings);

// Restricts every thread of the process (and every thread it starts later) to the processor
// the caller runs on. Returns that processor, or the error.
base::Result<int> PinToOneProcessor();

// `dir` joined with `name` by one slash ("/var/log/halvory/" + "x.log" ->
// "/var/log/halvory/x.log").
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace hv::app
