#pragma once

// Real peers a test starts on 127.0.0.1 for itself: a SOCKS5 proxy with user/password
// (microsocks), an HTTP forward proxy that tunnels with CONNECT (tinyproxy), the project's
// local API sink (hv-api-sink) over HTTP or HTTPS, and a local S3 peer (s3rver). Each is
// stopped when it goes out of scope.
//
//   if (!HaveProgram(Microsocks::kProgram)) GTEST_SKIP() << "microsocks is not installed";
//   Microsocks socks({.user = "u", .password = "p"});
//   ASSERT_TRUE(socks.Ready());
//   "socks5://u:p@" + socks.Address() ...
//
//   TestPki pki;  ASSERT_TRUE(pki.MakeLoopbackServer());  pki.TrustCa("ca");
//   ApiSink sink({.dir = pki.dir().path(), .token = "tok", .cert_file = pki.Path("server.pem"),
//                 .key_file = pki.Path("server.key")});
//   ASSERT_TRUE(sink.Ready());
//   Client c("tok", ClientOptions{sink.BaseUri(), ...});
//   ... sink.Records()  // one JSON object per request, in arrival order
//
// The sink's command line and record format are described in tools/api_sink/main.cc.

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/child.h"

namespace hv::test_support {

// A peer program listening on a loopback port.
class LoopbackPeer {
 public:
  virtual ~LoopbackPeer();
  int port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Started and accepting connections (waits up to `deadline`).
  [[nodiscard]] virtual ::testing::AssertionResult Ready(
      std::chrono::milliseconds deadline = std::chrono::seconds(20));
  ChildProcess& process() { return *child_; }

 protected:
  std::unique_ptr<ChildProcess> child_;
  int port_ = 0;
};

struct MicrosocksOptions {
  std::string user{}, password{};  // both empty = no authentication
  std::string log_file{};          // its standard error: one line per connection it makes
};

class Microsocks : public LoopbackPeer {
 public:
  static constexpr const char* kProgram = "/usr/bin/microsocks";
  explicit Microsocks(MicrosocksOptions options);
};

struct TinyproxyOptions {
  std::string dir{};       // where its configuration file is written
  int connect_port = 443;  // the only port it tunnels to with CONNECT
  std::string log_file{};  // "" = log only critical errors, to nowhere; else log requests there
};

class Tinyproxy : public LoopbackPeer {
 public:
  static constexpr const char* kProgram = "/usr/bin/tinyproxy";
  explicit Tinyproxy(TinyproxyOptions options);
};

struct S3rverOptions {
  std::string modules{};    // the npm modules folder that holds s3rver (tools/npm/node_modules)
  std::string dir{};        // where it keeps buckets and objects
  std::string cert_file{};  // with key_file: HTTPS
  std::string key_file{};   //
  // Refuse every request whose signature does not match (for version 4 requests, which it
  // checks correctly); its only credentials are then access key and secret "S3RVER".
  bool check_signatures = false;
};

// s3rver, a local S3 peer run by node. It builds the header-signature string with an empty
// date line even when only "Date" is sent, so unless told to check signatures it runs with
// --allow-mismatched-signatures.
class S3rver : public LoopbackPeer {
 public:
  static constexpr const char* kNode = "/usr/bin/node";
  explicit S3rver(S3rverOptions options);
};

struct ApiSinkOptions {
  std::string dir{};                // the record file and the token file go here
  std::string token{};              // "" = no token check
  std::string config_json{};        // the configuration it serves ("" = "{}")
  std::string cert_file{};          // with key_file: HTTPS
  std::string key_file{};           //
  std::vector<std::string> args{};  // more options: --status, --delay, --redirect
  // A command the sink is started through, e.g. nsenter into another network namespace.
  std::vector<std::string> launcher{};
};

class ApiSink : public LoopbackPeer {
 public:
  // The built hv-api-sink ("" when the tools are not part of this build).
  static const char* Program();

  explicit ApiSink(ApiSinkOptions options);
  // The sink prints its port once it listens.
  [[nodiscard]] ::testing::AssertionResult Ready(
      std::chrono::milliseconds deadline = std::chrono::seconds(20)) override;

  // "http(s)://127.0.0.1:<port>/api".
  std::string BaseUri() const;
  const std::string& RecordPath() const { return record_; }
  std::string RecordText() const;
  std::vector<boost::json::object> Records() const;

 private:
  bool tls_ = false;
  bool ready_ = false;
  std::string record_;
};

}  // namespace hv::test_support
