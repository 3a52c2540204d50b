#pragma once

// Profile uploads: on operator request the agent captures one kind of runtime profile over and
// over and uploads each capture to the API as the host's agent profile of that kind.
//
//   base::Error err = prof::Profile(client, host_id, "hv-aggregator", "goroutine/1m");
//   log::Println(err);  // only on a bad option or a capture that cannot start
//
// The option is kind "/" interval; the kinds are "cpu", "heap", "block", "goroutine" and
// "threadcreate"; the interval is a positive duration such as 30s, 5m or 1h30m.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "api/client.h"
#include "base/error.h"
#include "runtime/clock.h"
#include "runtime/signal.h"

namespace hv::agent::prof {

// The option split into its kind word and its interval.
struct Option {
  std::string kind;
  std::chrono::nanoseconds interval{0};
};

// Splits and checks the option. Errors: "prof: option '<option>' isn't type/duration" unless it
// has exactly one "/"; "prof: bad duration in option '<option>': <reason>" when the interval
// does not parse or is not positive. The kind is not checked here.
base::Result<Option> ParseOption(std::string_view option);

// Where captures go: the agents service's profile upload.
class Uploader {
 public:
  virtual ~Uploader() = default;
  virtual api::ApiResult SendProfile(uint64_t host, std::string_view agent,
                                     std::string_view profile, std::string_view bytes) = 0;
};

// The API client's profile upload as an Uploader; keeps the client alive.
class ApiUploader : public Uploader {
 public:
  explicit ApiUploader(std::shared_ptr<api::Client> client) : client_(std::move(client)) {}
  api::ApiResult SendProfile(uint64_t host, std::string_view agent, std::string_view profile,
                             std::string_view bytes) override;

 private:
  std::shared_ptr<api::Client> client_;
};

// Takes captures of one kind: Begin before each interval, Take after it. The process's capturer
// knows the kinds of this build; tests supply their own.
class Capturer {
 public:
  virtual ~Capturer() = default;
  // Set-up before the interval. Returns "prof: bad profile type in option '<option>'" for a
  // kind it does not know (the caller formats that text; return kUnknownKind below), or the
  // error that stopped the set-up.
  virtual base::Error Begin(std::string_view kind) = 0;
  // The capture after the interval: a gzip-compressed profile.proto message.
  virtual base::Result<std::string> Take(std::string_view kind) = 0;
};

// The error a Capturer's Begin returns for a kind outside the five.
inline constexpr std::string_view kUnknownKind = "unknown profile kind";

// The capturer of this process.
Capturer& ProcessCapturer();

// The profiling loop: parses `option`, logs "will send <kind> profile every <interval>" at
// INFO, then forever: set-up, sleep for the interval, "sending <kind> profile" at DEBUG, take
// the capture and upload it as profile <kind>; an upload error is logged at WARN, success as
// "sent profile OK" at INFO. Returns only with an error (bad option, capture that cannot
// start), or with no error when `stop` (may be null) is closed, which only tests do.
base::Error Profile(Uploader& uploader, Capturer& capturer, uint64_t host, std::string_view agent,
                    std::string_view option, runtime::Clock& clock,
                    const runtime::Signal* stop = nullptr);

// The program's form: uploads through `client` with this process's capturer and the system
// clock.
base::Error Profile(std::shared_ptr<api::Client> client, uint64_t host, std::string_view agent,
                    std::string_view option);

}  // namespace hv::agent::prof
