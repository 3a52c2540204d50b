#include "app/wiring.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "agent/checkin.h"
#include "agent/events.h"
#include "agent/locking.h"
#include "agent/prof/profile.h"
#include "agent/supervision.h"
#include "agent/task_state.h"
#include "agent/termination.h"
#include "api/client.h"
#include "app/accumulate.h"
#include "app/dump.h"
#include "app/reload.h"
#include "app/service.h"
#include "app/tick_source.h"
#include "base/files.h"
#include "base/systemd.h"
#include "base/text.h"
#include "config/flag_set.h"
#include "delivery/dispatcher.h"
#include "delivery/sender.h"
#include "delivery/spool.h"
#include "ingest/listener.h"
#include "log/log.h"
#include "runtime/chan.h"
#include "runtime/clock.h"
#include "runtime/polytick.h"
#include "runtime/robustly.h"
#include "runtime/signal.h"
#include "runtime/signals.h"
#include "runtime/task.h"
#include "stats/stats.h"
#include "status/server.h"

namespace hv::app {

namespace {

using std::chrono::seconds;

// The receive buffer of every listener (the kernel caps it at net.core.rmem_max unless the
// process may exceed that limit).
constexpr int kListenerReadBuffer = 32 << 20;
constexpr auto kDispatcherTimeout = seconds(180);
constexpr auto kSenderTimeout = seconds(180);
constexpr auto kAccumulateTimeout = seconds(10);
constexpr auto kShutdownGrace = std::chrono::milliseconds(300);
constexpr uint32_t kMinute = 60;

// For the program's black-box tests only: the environment variable below shortens the minute
// (the flush and send interval) to the given number of seconds, 2 to 60, so a test can watch
// several upload intervals pass. It is not an option and not documented for users; the
// process says so in its log when it is set.
constexpr char kTestMinuteVariable[] = "__HV_TEST_MINUTE_SECONDS";

uint32_t UploadInterval() {
  const char* v = std::getenv(kTestMinuteVariable);
  if (v == nullptr || *v == '\0') return kMinute;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < 2 || n > static_cast<long>(kMinute)) {
    log::Warnf("%s=%s ignored: not a whole number of seconds from 2 to 60", kTestMinuteVariable, v);
    return kMinute;
  }
  log::Warnf("%s=%d: a minute lasts %d seconds (test setting)", kTestMinuteVariable, n, n);
  return static_cast<uint32_t>(n);
}

// Ends a task's check-in state on every way out of its wrapper, a task fault included.
class StateGuard {
 public:
  explicit StateGuard(std::shared_ptr<agent::checkin::State> state) : state_(std::move(state)) {}
  ~StateGuard() {
    try {
      state_->Exit();
    } catch (...) {
      // Already exited: nothing more to report.
    }
  }
  agent::checkin::State& operator*() { return *state_; }

 private:
  std::shared_ptr<agent::checkin::State> state_;
};

// A check-in state that forwards to the handle of the current run of a task body, for a task
// whose worker object outlives the runs (the dispatcher).
class CurrentState : public agent::checkin::State {
 public:
  void Use(std::shared_ptr<agent::checkin::State> s) {
    std::lock_guard<std::mutex> l(mu_);
    current_ = std::move(s);
  }
  void CondOk(bool ok) override { Get_()->CondOk(ok); }
  void Error(std::string_view text) override { Get_()->Error(text); }
  void Exit() override { Get_()->Exit(); }
  std::string Get() override { return Get_()->Get(); }
  void Ok() override { Get_()->Ok(); }
  void Unfinished(std::string_view text) override { Get_()->Unfinished(text); }
  void Warn(std::string_view text) override { Get_()->Warn(text); }

 private:
  std::shared_ptr<agent::checkin::State> Get_() {
    std::lock_guard<std::mutex> l(mu_);
    return current_;
  }
  std::mutex mu_;
  std::shared_ptr<agent::checkin::State> current_;  // guarded by mu_
};

// One listener with its receive task's completion signal.
struct Endpoint {
  const char* loop;         // the receive loop's name, also its check-in state
  const char* exited_name;  // the completion signal's name
  bool binary;
  std::unique_ptr<ingest::Server> server;
  runtime::Signal exited;
};

// Everything the tasks and the shutdown routine share. Made once and never destroyed: the
// process ends without tearing it down.
struct Pipeline {
  const Settings* settings = nullptr;
  uint32_t interval = kMinute;  // seconds per flush and send interval
  std::shared_ptr<api::Client> client;
  runtime::RunOptions run_options;
  std::unique_ptr<runtime::polytick::Ticker> one_sec;

  Endpoint as{"ReceiveMessages", "asExited", false, nullptr, {}};
  Endpoint as_gob{"ReceiveGobMessages", "asGobExited", true, nullptr, {}};
  Endpoint as_unix_gob{"ReceiveUnixGobMessages", "asUnixGobExited", true, nullptr, {}};
  Endpoint as_statsd{"ReceiveStatsdMessages", "asStatsdExited", false, nullptr, {}};

  std::unique_ptr<ingest::BatchQueue> incoming;
  std::unique_ptr<OutboundChan> outbound;
  std::unique_ptr<delivery::BatchChan> dispatch;
  std::unique_ptr<delivery::BatchChan> retries;
  std::unique_ptr<agent::events::EventChan> events;
  std::unique_ptr<SendTickChan> send_tick;
  runtime::Signal send_random_ticks_exited;
  runtime::Signal accumulate_exited;  // the accumulate task has saved the state and handed on
                                      // its last snapshot
  runtime::Signal close_dispatch;
  runtime::Signal sender_exited;
  delivery::SendFunc send;
  std::unique_ptr<delivery::Spool> spool;  // none when spool-dir is empty or unusable
  std::unique_ptr<delivery::Dispatcher> dispatcher;
  CurrentState dispatcher_state;

  Endpoint* endpoints[4] = {&as, &as_gob, &as_unix_gob, &as_statsd};

  std::unique_ptr<status::StatusServer> status;

  PassedListeners passed;  // the sockets a service manager passed, by option name
  std::unique_ptr<ServiceNotifier> notifier;  // made before any task starts
  std::chrono::microseconds watchdog{0};      // the watchdog's period; 0: none
  runtime::Signal state_restored;             // the accumulate task has read the state file
};

// Starts `wrapper` as the named task under the robust runner; every run after the first is a
// restart, counted by task.
void StartRobust(const Pipeline& p, std::string name, std::function<void()> wrapper) {
  stats::Counter& restarts = stats::Default().GetCounter(
      "hv_aggregator_task_restarts_total", "Times a task was restarted after a fault, by task.",
      {{"task", name}});
  runtime::StartTask(std::move(name), [opts = p.run_options, wrapper = std::move(wrapper),
                                       &restarts] {
    bool first = true;
    runtime::Run(
        [&] {
          if (!first) restarts.Add();
          first = false;
          wrapper();
        },
        opts);
  }).detach();
}

double UnixNow() { return runtime::UnixSeconds(runtime::SystemClock().Now()); }

// Starts the local status endpoint; a failure is a warning, and the agent runs on without it.
void StartStatusEndpoint(Pipeline& p) {
  if (p.settings->status_uri.empty()) return;
  status::Sources sources;
  sources.health = [started = UnixNow(), interval = p.interval, spool = p.spool.get()] {
    status::HealthInputs in;
    for (records::AgentTaskStatus& t : agent::checkin::Snapshot()) {
      in.tasks.emplace_back(std::move(t.Name), std::move(t.Status));
    }
    in.now = UnixNow();
    in.started = started;
    in.interval = interval;
    in.last_success = delivery::LastUploadSuccess().Value();
    in.last_failure = delivery::LastUploadError().Value();
    in.last_observation = LastObservationTime();
    if (spool != nullptr) in.spool_expired = spool->LastExpired();
    return status::EvaluateHealth(in);
  };
  base::Result<int> passed =
      p.passed.Take("status-uri", p.settings->status_uri, base::SocketKind::kTcpListener);
  if (!passed.ok()) log::Fatal(passed.error().message());
  base::Result<std::unique_ptr<status::StatusServer>> server =
      *passed >= 0 ? status::StatusServer::Adopt(*passed, std::move(sources))
                   : status::StatusServer::Start(p.settings->status_uri, std::move(sources));
  if (!server.ok()) {
    log::Warnln("status endpoint not started:", server.error().message());
    return;
  }
  p.status = std::move(server.value());
  log::Println("status endpoint listening on", p.status->LocalAddress());
}

void ReportConfig(config::Config& config, const Pipeline& p) {
  records::ConfigData data;
  for (auto& [name, current] : config.CurrentConfig()) {
    records::ConfigElem elem;
    // The secret settings never leave the host: the report says only whether one is set.
    elem.Value = current.sensitive && !current.value.empty() ? std::string(config::kSensitiveMask)
                                                             : current.value;
    elem.Sensitive = current.sensitive;
    data.Elems.emplace(name, std::move(elem));
  }
  api::ApiResult r = p.client->Agents().ReportConfig(p.settings->host_id, config.name, data);
  if (r.error) log::Warnf("can't report config to API: %s", r.error.message());
}

// Creates the listeners in the order text, binary, Unix-socket, StatsD.
void CreateListeners(Pipeline& p) {
  const Settings& s = *p.settings;
  // The socket a service manager passed for `option`, -1 for none; a socket of another kind
  // stops the start.
  auto passed = [&p](std::string_view option, const std::string& value, base::SocketKind kind) {
    base::Result<int> fd = p.passed.Take(option, value, kind);
    if (!fd.ok()) log::Fatal(fd.error().message());
    return *fd;
  };
  auto udp = [&passed](Endpoint& ep, std::string_view option, const std::string& uri) {
    if (const int fd = passed(option, uri, base::SocketKind::kUdp); fd >= 0) {
      ep.server = ingest::AdoptServer("udp", uri, fd);
    } else {
      base::Result<std::unique_ptr<ingest::Server>> server = ingest::NewServer("udp", uri);
      if (!server.ok()) log::Fatal(server.error().message());
      ep.server = std::move(server.value());
    }
    ep.server->SetReadBufferSize(kListenerReadBuffer);
  };
  // The text listener gets the large buffer too: with the system default a burst of datagrams
  // is lost while the receive task waits for the processor.
  if (!s.aggr_uri.empty()) udp(p.as, "aggr-uri", s.aggr_uri);
  if (!s.aggr_bin_uri.empty()) udp(p.as_gob, "aggr-bin-uri", s.aggr_bin_uri);
  if (!s.aggr_unix_bin_uri.empty()) {
    const std::string& path = s.aggr_unix_bin_uri;
    if (path.size() < 4 || path.front() != '/' || !path.ends_with(".gob")) {
      log::Fatalln("binary UDS uri must start with / and end in .gob:", path);
    }
    const int fd = passed("aggr-unix-bin-uri", path, base::SocketKind::kUnixStreamListener);
    base::Result<std::unique_ptr<ingest::Server>> server =
        fd >= 0 ? ingest::AdoptServer("unix", path, fd) : ingest::NewServer("unix", path);
    if (server.ok()) {
      p.as_unix_gob.server = std::move(server.value());
      p.as_unix_gob.server->SetReadBufferSize(kListenerReadBuffer);
    } else {
      log::Warnln(server.error().message());
    }
  }
  // The tag keys and timer statistics are checked whether or not the StatsD listener is on.
  base::Result<ingest::StatsdTagKeys> tag_keys = ingest::StatsdTagKeys::Parse(s.statsd_tags);
  if (!tag_keys.ok()) log::Fatal(tag_keys.error().message());
  base::Result<std::vector<ingest::TimerStatistic>> timer_statistics =
      ingest::ParseTimerStatistics(s.statsd_timer_stats);
  if (!timer_statistics.ok()) log::Fatal(timer_statistics.error().message());
  if (!s.statsd_uri.empty()) {
    const bool unix = s.statsd_uri.front() == '/';
    const bool tcp = s.statsd_uri.starts_with(ingest::kStatsdTcpScheme);
    // The passed socket is compared with the address without its tcp:// or udp:// form.
    std::string_view where = s.statsd_uri;
    for (std::string_view scheme : {ingest::kStatsdTcpScheme, ingest::kStatsdUdpScheme}) {
      if (where.starts_with(scheme)) where.remove_prefix(scheme.size());
    }
    const int fd = passed("statsd-uri", std::string(where),
                          unix  ? base::SocketKind::kUnixDatagram
                          : tcp ? base::SocketKind::kTcpListener
                                : base::SocketKind::kUdp);
    base::Result<std::unique_ptr<ingest::Server>> server =
        fd >= 0 ? ingest::AdoptStatsdServer(s.statsd_uri, fd, *tag_keys, *timer_statistics)
                : ingest::NewStatsdServer(s.statsd_uri, *tag_keys, *timer_statistics);
    if (!server.ok()) log::Fatal(server.error().message());
    p.as_statsd.server = std::move(server.value());
    p.as_statsd.server->SetReadBufferSize(kListenerReadBuffer);
  }
  if (!p.as.server && !p.as_gob.server && !p.as_unix_gob.server && !p.as_statsd.server) {
    log::Fatal("no listening URIs");
  }
}

// The spool directory of the settings: spool/ beside the state file unless spool-dir names
// another; empty when the spool is off.
std::string SpoolDir(const Settings& s) {
  if (s.spool_dir != kDefaultSpoolDir) return s.spool_dir;
  return base::DirName(s.save_file) + "/spool";
}

// Opens the spool; an unusable one is reported and left off, the agent runs without it.
void OpenSpool(Pipeline& p) {
  const Settings& s = *p.settings;
  const std::string dir = SpoolDir(s);
  if (dir.empty()) return;
  if (s.spool_max_bytes < 1) {
    log::Fatalf("spool-max-bytes must be at least 1: %d", s.spool_max_bytes);
  }
  delivery::SpoolOptions so;
  so.dir = dir;
  so.max_bytes = static_cast<uint64_t>(s.spool_max_bytes);
  auto spool = std::make_unique<delivery::Spool>(so);
  if (base::Error err = spool->Open()) {
    log::Warnf("spool disabled: %s", err.message());
    return;
  }
  p.spool = std::move(spool);
}

// The upload operation of the sender.
delivery::SendFunc ChooseSendFunc(const Pipeline& p) {
  if (p.settings->compress_metrics) {
    log::Println("Using compression on API metric payloads.");
  } else {
    log::Println("Sending metrics to the API without compression.");
  }
  return delivery::MetricsSendFunc(*p.client, p.settings->compress_metrics);
}

void StartTasks(Pipeline& p) {
  const Settings& s = *p.settings;
  runtime::polytick::Ticker& ticker = *p.one_sec;

  // The check-in loop.
  StartRobust(p, "SendLoop", [&ticker, host = s.host_id] {
    std::shared_ptr<runtime::polytick::Subscriber> sub = ticker.Subscribe("SendLoop");
    agent::checkin::SendLoop(host, sub->C());
    sub->Unsubscribe();
  });

  // The event task.
  p.events = std::make_unique<agent::events::EventChan>(agent::events::kEventsQueueCapacity);
  StartRobust(p, "sendEvents",
              [&p, &ticker] { agent::events::RunEventTask(*p.client, *p.events, ticker); });

  // The tick source.
  p.send_tick = std::make_unique<SendTickChan>(kSendTickCapacity);
  StartRobust(p, "sendRandomTicks", [&p, &ticker, host = s.host_id] {
    std::shared_ptr<runtime::polytick::Subscriber> sub = ticker.Subscribe("sendRandomTicks");
    SendRandomTicks(host, p.interval, sub->C(), *p.send_tick);
    p.send_random_ticks_exited.Close();
    sub->Unsubscribe();
  });

  // The dispatcher. Its backlog outlives a restart of the task body.
  delivery::DispatcherOptions dopts;
  dopts.backlog = s.backlog;
  dopts.series.max_query_metrics = s.max_query_metrics;
  dopts.archive = [&s](const delivery::Batch& batch) { return DumpToS3(s, batch); };
  dopts.compression_level = static_cast<int>(s.compression_level);
  dopts.spool = p.spool.get();
  p.dispatcher = std::make_unique<delivery::Dispatcher>(
      delivery::DispatcherQueues{*p.send_tick, *p.outbound, *p.dispatch, *p.retries,
                                 p.close_dispatch},
      p.dispatcher_state, std::move(dopts));
  StartRobust(p, "dispatcher", [&p, &ticker] {
    std::shared_ptr<agent::checkin::State> state =
        agent::checkin::StartWithTimeout("dispatcher", kDispatcherTimeout);
    p.dispatcher_state.Use(state);
    StateGuard guard(state);
    std::shared_ptr<runtime::polytick::Subscriber> sub = ticker.DrySubscribe("dispatcher");
    p.dispatcher->Run();
    sub->Unsubscribe();
  });

  // The sender.
  StartRobust(p, "sender", [&p, host = s.host_id] {
    StateGuard guard(agent::checkin::StartWithTimeout("sender", kSenderTimeout));
    delivery::SenderOptions so;
    so.host_id = host;
    so.spool = p.spool.get();
    delivery::Sender(*p.dispatch, *p.retries, *p.events, p.send, *guard, so);
    p.retries->Close();
    p.sender_exited.Close();
  });

  // The receive tasks, one per listener.
  for (Endpoint* ep : p.endpoints) {
    if (!ep->server) continue;
    StartRobust(p, ep->loop, [&p, ep] {
      StateGuard guard(agent::checkin::Start(ep->loop));
      log::LineWriter* writer = &log::CurrentLineWriter();
      if (ep->binary) {
        ep->server->ReceiveGobMessages(*p.incoming, writer);
      } else {
        ep->server->ReceiveMessages(*p.incoming, writer);
      }
      ep->exited.Close();
    });
  }

  // The accumulate loop.
  StartRobust(p, "accumulate", [&p, &ticker] {
    StateGuard guard(agent::checkin::StartWithTimeout("accumulate", kAccumulateTimeout));
    std::shared_ptr<runtime::polytick::Subscriber> sub = ticker.Subscribe("accumulate");
    AccumulateOptions opts;
    opts.host = p.settings->host_id;
    opts.save_file = p.settings->save_file;
    if (p.settings->max_series > 0) opts.max_series = static_cast<size_t>(p.settings->max_series);
    opts.interval = p.interval;
    opts.restored = [&p] {
      if (!p.state_restored.Closed()) p.state_restored.Close();
    };
    if (p.as_statsd.server) {
      opts.hand_on_held = [server = p.as_statsd.server.get()](telemetry::Ts now,
                                                              ingest::Batch& batch) {
        server->HandOnHeld(now, batch);
      };
    }
    Accumulate(sub->C(), *p.incoming, *p.outbound, *guard, opts);
    p.outbound->Close();
    p.accumulate_exited.Close();
    p.send_random_ticks_exited.Wait();
    p.send_tick->Close();
    sub->Unsubscribe();
  });
}

// The ticker's text form in the cleanup state: the subscriptions still holding it.
std::string DescribeTicker(runtime::polytick::Ticker& ticker) {
  std::string out = "ticker[";
  bool first = true;
  for (const auto& [name, dropped] : ticker.DroppedDetails()) {
    if (name == "ticker" || !ticker.IsSubscribed(name)) continue;
    if (!first) out += ' ';
    out += name;
    first = false;
  }
  return out + "]";
}

// The shutdown routine: takes the pipeline down from the listeners to the ticker.
bool Shutdown(Pipeline& p, agent::CleanupState& state) {
  p.notifier->Stopping();
  std::this_thread::sleep_for(kShutdownGrace);
  for (Endpoint* ep : p.endpoints) {
    if (!ep->server) continue;
    runtime::StartTask("close" + std::string(ep->exited_name), [ep] {
      ep->server->Close().Ignore();
    }).detach();
  }
  for (Endpoint* ep : p.endpoints) {
    if (!ep->server) continue;
    state.Set(ep->exited_name);
    ep->exited.Wait();
  }
  p.incoming->Close();
  // The dispatcher flushes its backlog as soon as closeDispatch is closed and drops whatever
  // snapshot reaches it later: a minute closed just before the signal must first be handed on
  // by the accumulate task and taken by the dispatcher, or it would be neither uploaded nor
  // saved.
  state.Set("accumulateExited");
  p.accumulate_exited.Wait();
  state.Set("outboundDrained");
  while (p.outbound->Len() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  p.close_dispatch.Close();
  state.Set("senderExited");
  p.sender_exited.Wait();
  runtime::polytick::Ticker* ticker = p.one_sec.get();
  state.SetDescribed([ticker] { return DescribeTicker(*ticker); });
  ticker->Stop();
  ticker->FinishCh().Wait();
  return true;
}

// The service manager's notifications: READY=1 once the listeners are up and the state is
// restored, then from the per-second tick WATCHDOG=1 (when the manager keeps a watchdog) and
// a STATUS= line once a minute. A tick that stops coming stops the pings, so the manager
// restarts a hung agent.
std::string CurrentStatus() {
  return StatusLine(AccumulatorSeries().Value(), delivery::LastUploadSuccess().Value(),
                    delivery::LastUploadError().Value(), UnixNow());
}

void StartServiceNotifications(Pipeline& p) {
  if (!p.notifier->enabled()) return;
  std::shared_ptr<runtime::polytick::Subscriber> sub = p.one_sec->Subscribe("serviceNotify");
  runtime::StartTask("serviceNotify", [&p, sub] {
    p.state_restored.Wait();
    p.notifier->Ready(CurrentStatus());
    log::Println("service manager notified: ready");
    std::string last_status;
    int ticks = 0;
    while (sub->C().Recv()) {
      if (p.watchdog.count() > 0) p.notifier->Watchdog();
      if (++ticks % 60 != 0) continue;
      std::string status = CurrentStatus();
      if (status != last_status) p.notifier->Status(status);
      last_status = std::move(status);
    }
    sub->Unsubscribe();
  }).detach();
}

// SIGHUP reopens the log file by its name (after logrotate renamed it) and reads the
// configuration again (see reload.h), between RELOADING=1 and READY=1 to the service manager;
// it never ends the agent: the terminal or session that started it may close at any time.
void ServeHangups(Pipeline& p, Reloader& reloader) {
  static auto* const hangups = new runtime::Chan<int>(1);
  static constexpr int kHangup[] = {SIGHUP};
  runtime::Notify(*hangups, kHangup);
  runtime::StartTask("hangup", [&p, &reloader] {
    runtime::ServeSignals(*hangups, [&p, &reloader](int) {
      p.notifier->Reloading();
      log::ReopenLog();
      log::Println("hangup: log file reopened");
      reloader.Reload();
      p.notifier->Ready(CurrentStatus());
    });
  }).detach();
}

}  // namespace

size_t RetriesCapacity(int64_t backlog) { return delivery::RetriesCapacity(backlog); }

void RunAgent(config::Config& config, const Settings& s, const Startup& startup,
              const base::ServiceEnvironment& service) {
  if (s.dump_signature != "v4" && s.dump_signature != "v2") {
    log::Fatal("dump-signature must be v4 or v2: " + s.dump_signature);
  }
  auto* p = new Pipeline();
  p->settings = &s;
  p->client = startup.api_client;
  p->notifier = std::make_unique<ServiceNotifier>(service.notifier);
  p->watchdog = service.watchdog;
  if (!service.watchdog_ignored.empty()) log::Warnln("watchdog off:", service.watchdog_ignored);
  if (service.passed_error) log::Fatal(service.passed_error.message());
  if (!service.passed.ignored.empty()) {
    log::Warnln("socket activation: passed sockets ignored:", service.passed.ignored);
  }
  p->passed = PassedListeners(service.passed.sockets, {{"aggr-uri", s.aggr_uri},
                                                       {"aggr-bin-uri", s.aggr_bin_uri},
                                                       {"aggr-unix-bin-uri", s.aggr_unix_bin_uri},
                                                       {"statsd-uri", s.statsd_uri},
                                                       {"status-uri", s.status_uri}});
  ServeHangups(*p, *new Reloader(config.CurrentConfig(), startup.fetched));

  // The process lock, unless a supervising agent runs this process.
  if (!agent::IsSupervisorChild()) {
    if (agent::LockProcess(s.lock_dir, base::Sprintf("%s_%d", config.name, s.host_id))) {
      std::fputs("another instance appears to be running\n", stderr);
      std::fflush(stderr);
      std::exit(1);
    }
  }

  p->run_options.rate_limit = s.robust_rate;
  p->run_options.timeout = s.robust_timeout;
  p->run_options.print_stack = true;
  p->run_options.retry_delay = std::chrono::nanoseconds::zero();

  log::Printf("%s version %s starting on %s and %s, sending to %s\n", config.name,
              config.version.String(), s.aggr_uri, s.aggr_bin_uri, s.api_uri);

  p->one_sec = runtime::polytick::New(seconds(1), seconds(1));
  p->interval = UploadInterval();

  if (s.fetch_config) ReportConfig(config, *p);

  // The profiling task: a plain task, not under the robust runner.
  if (!s.profiling.empty()) {
    runtime::StartTask("profiling", [client = p->client, host = s.host_id, name = config.name,
                                     option = s.profiling] {
      base::Error err = agent::prof::Profile(client, host, name, option);
      log::Println(err.String());
    }).detach();
  }

  // Check-in set-up, one check-in and the startup event, before any listener exists.
  agent::checkin::Setup(config.name, config.version.String(), BuildLine(), p->client);
  agent::checkin::Send(s.host_id);
  agent::checkin::SendStartupEvent(*p->client, s.host_id, config.name, config.version.String());

  CreateListeners(*p);

  p->incoming = std::make_unique<ingest::BatchQueue>(ingest::kIncomingCapacity);
  p->outbound = std::make_unique<OutboundChan>(kOutboundCapacity);
  p->dispatch = std::make_unique<delivery::BatchChan>(delivery::kDispatchCapacity);
  p->retries = std::make_unique<delivery::BatchChan>(RetriesCapacity(s.backlog));

  p->send = ChooseSendFunc(*p);
  OpenSpool(*p);
  StartTasks(*p);
  StartStatusEndpoint(*p);
  StartServiceNotifications(*p);

  std::shared_ptr<api::Client> client = p->client;
  agent::HandleStandardSignals(
      [client, host = s.host_id](const std::string& message) {
        agent::checkin::SendShutdownEvent(*client, host, message);
      },
      config.name, config.version.String(),
      [p](int, agent::CleanupState& state) { return Shutdown(*p, state); });
}

}  // namespace hv::app
