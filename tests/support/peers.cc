/*
 * Starts each loopback peer program as a ChildProcess with a command line built from its options,
 * and lets tests wait until it serves. Microsocks, S3rver and Tinyproxy choose a free TCP port
 * first and pass it on, so the base Ready only checks that the child started and then polls for a
 * connection on that port. ApiSink instead learns its port from the first line the sink prints, so
 * its Ready reads standard output. Its records are JSON lines read back from the file the sink
 * writes. Tinyproxy is configured through a file written before it starts.
 */
#include "support/peers.h"

#include <boost/json/parse.hpp>
#include <sstream>

#include "support/ports.h"
#include "support/temp_dir.h"

namespace hv::test_support {

LoopbackPeer::~LoopbackPeer() = default;

::testing::AssertionResult LoopbackPeer::Ready(std::chrono::milliseconds deadline) {
  // child_ is null when Tinyproxy could not write its configuration file.
  if (!child_ || !child_->started()) {
    return ::testing::AssertionFailure() << "not started: " << (child_ ? child_->error() : "");
  }
  // FreeLoopbackPort returns 0 when no socket could be made.
  if (port_ <= 0) return ::testing::AssertionFailure() << "no free loopback port";
  return WaitListening(port_, deadline);
}

Microsocks::Microsocks(MicrosocksOptions options) {
  port_ = FreeLoopbackPort();
  ChildOptions c;
  c.argv = {kProgram, "-i", "127.0.0.1", "-p", std::to_string(port_)};
  if (!options.user.empty() || !options.password.empty()) {
    // Both options are passed when either one is set, so a single empty value still turns
    // authentication on.
    c.argv.insert(c.argv.end(), {"-u", options.user, "-P", options.password});
  }
  if (!options.log_file.empty()) c.stderr_path = options.log_file;
  child_ = std::make_unique<ChildProcess>(std::move(c));
}

S3rver::S3rver(S3rverOptions options) {
  port_ = FreeLoopbackPort();
  ChildOptions c;
  c.argv = {kNode,         options.modules + "/s3rver/bin/s3rver.js",
            "--directory", options.dir,
            "--address",   "127.0.0.1",
            "--port",      std::to_string(port_),
            "--silent"};
  if (!options.check_signatures) c.argv.push_back("--allow-mismatched-signatures");
  if (!options.cert_file.empty()) {
    c.argv.insert(c.argv.end(), {"--cert", options.cert_file, "--key", options.key_file});
  }
  child_ = std::make_unique<ChildProcess>(std::move(c));
}

Tinyproxy::Tinyproxy(TinyproxyOptions options) {
  port_ = FreeLoopbackPort();
  // The port in the file name keeps two proxies that share one directory from sharing a
  // configuration file.
  std::string conf = options.dir + "/tinyproxy-" + std::to_string(port_) + ".conf";
  std::ostringstream text;
  text << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n";
  if (options.log_file.empty()) {
    text << "LogLevel Critical\n";
  } else {
    text << "LogLevel Info\nLogFile \"" << options.log_file << "\"\n";
  }
  text << "ConnectPort " << options.connect_port << "\n";
  // When the write fails, child_ stays null and Ready reports "not started".
  if (!WriteFile(conf, text.str())) return;
  child_ = std::make_unique<ChildProcess>(ChildOptions{.argv = {kProgram, "-d", "-c", conf}});
}

const char* ApiSink::Program() {
#ifdef HV_API_SINK_PATH
  return HV_API_SINK_PATH;
#else
  return "";
#endif
}

ApiSink::ApiSink(ApiSinkOptions options) : tls_(!options.cert_file.empty()) {
  // A counter shared by every ApiSink in the process numbers the files, so several sinks can use
  // one dir: the first writes record-1.jsonl, sink-config-1.json and sink-1.log.
  static int started = 0;
  std::string n = std::to_string(++started);
  record_ = options.dir + "/record-" + n + ".jsonl";
  std::string config = options.dir + "/sink-config-" + n + ".json";
  WriteFile(config, options.config_json.empty() ? "{}" : options.config_json);
  ChildOptions c;
  c.argv = {Program(), "--record", record_, "--config", config};
  if (!options.token.empty()) {
    std::string token_file = options.dir + "/sink-token-" + n;
    WriteFile(token_file, options.token + "\n");
    c.argv.insert(c.argv.end(), {"--token-file", token_file});
  }
  if (tls_) c.argv.insert(c.argv.end(), {"--cert", options.cert_file, "--key", options.key_file});
  c.argv.insert(c.argv.end(), options.args.begin(), options.args.end());
  // Launcher words go in front of the whole command: launcher {"L1", "L2"} gives argv L1 L2 <sink>
  // --record ... .
  c.argv.insert(c.argv.begin(), options.launcher.begin(), options.launcher.end());
  c.capture_stdout = true;
  c.stderr_path = options.dir + "/sink-" + n + ".log";
  child_ = std::make_unique<ChildProcess>(std::move(c));
}

::testing::AssertionResult ApiSink::Ready(std::chrono::milliseconds deadline) {
  // ready_ makes a second call return at once instead of waiting for a port line that was already
  // consumed.
  if (ready_) return ::testing::AssertionSuccess();
  if (Program()[0] == '\0') {
    return ::testing::AssertionFailure() << "hv-api-sink is not part of this build";
  }
  if (!child_->started()) return ::testing::AssertionFailure() << child_->error();
  std::optional<std::string> line = child_->ReadLine(deadline);
  if (!line) {
    return ::testing::AssertionFailure()
           << "hv-api-sink did not print its port within " << deadline.count() << " ms";
  }
  // atoi gives 0 for a line that does not start with digits, and that is then reported as a
  // failure.
  port_ = std::atoi(line->c_str());
  if (port_ <= 0) return ::testing::AssertionFailure() << "hv-api-sink printed " << *line;
  ready_ = true;
  return ::testing::AssertionSuccess();
}

std::string ApiSink::BaseUri() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/api";
}

std::string ApiSink::RecordText() const { return ReadFile(record_); }

std::vector<boost::json::object> ApiSink::Records() const {
  // The sink may be writing a record while we read: only lines it has ended count.
  std::vector<boost::json::object> out;
  const std::string text = RecordText();
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    // Empty lines are skipped; each other complete line must parse as a JSON object.
    if (end > start) out.push_back(boost::json::parse(text.substr(start, end - start)).as_object());
  }
  return out;
}

}  // namespace hv::test_support
