/*
 * Captures a profile of one kind at a fixed interval and uploads it, again and again. The
 * "kind/duration" option is parsed first. Each round then begins a capture, waits out the
 * interval, takes the capture and sends it, counting the result in hv_aggregator_profiles_total.
 * Capturing and uploading go through Capturer and Uploader. The overload that takes an API client
 * uses the process capturer and the system clock with no stop signal, so it returns only on an
 * error.
 */
#include "agent/prof/profile.h"

#include <array>

#include "base/text.h"
#include "config/value.h"
#include "log/log.h"
#include "stats/stats.h"

namespace hv::agent::prof {
namespace {

std::string Quoted(std::string_view option) { return "'" + std::string(option) + "'"; }

base::Error BadDuration(std::string_view option, std::string_view reason) {
  return base::Error("prof: bad duration in option " + Quoted(option) + ": " + std::string(reason));
}

}  // namespace

base::Result<Option> ParseOption(std::string_view option) {
  const size_t slash = option.find('/');
  // The option must have exactly one slash, so "cpu" and "a/b/c" are both rejected.
  if (slash == std::string_view::npos || option.find('/', slash + 1) != std::string_view::npos) {
    return base::Error("prof: option " + Quoted(option) + " isn't type/duration");
  }
  Option out;
  out.kind = std::string(option.substr(0, slash));
  const std::string_view text = option.substr(slash + 1);
  base::Result<std::chrono::nanoseconds> d = config::ParseDuration(text);
  if (!d.ok()) return BadDuration(option, "invalid duration \"" + std::string(text) + "\"");
  // A loop without pause would flood the API with uploads.
  if (d->count() <= 0) {
    return BadDuration(option, "interval " + base::FormatDuration(*d) + " is not positive");
  }
  out.interval = *d;
  return out;
}

api::ApiResult ApiUploader::SendProfile(uint64_t host, std::string_view agent,
                                        std::string_view profile, std::string_view bytes) {
  return client_->Agents().SendProfile(host, agent, profile, bytes);
}

base::Error Profile(Uploader& uploader, Capturer& capturer, uint64_t host, std::string_view agent,
                    std::string_view option, runtime::Clock& clock, const runtime::Signal* stop) {
  base::Result<Option> parsed = ParseOption(option);
  if (!parsed.ok()) return parsed.error();
  const Option& opt = *parsed;
  log::Printf("will send %s profile every %s", opt.kind, base::FormatDuration(opt.interval));
  std::string capture;  // one buffer, emptied after each upload
  for (;;) {
    base::Error err = capturer.Begin(opt.kind);
    if (err) {
      // An unknown kind is reported in terms of the option the user gave.
      if (err.message() == kUnknownKind) {
        return base::Error("prof: bad profile type in option " + Quoted(option));
      }
      return err;
    }
    if (stop != nullptr) {
      // A true result from WaitFor is taken as the stop signal arriving before the interval ended.
      if (clock.WaitFor(*stop, opt.interval)) {
        (void)capturer.Take(opt.kind);  // ends a running capture (cpu) before returning
        return base::Error();
      }
    } else {
      clock.SleepFor(opt.interval);
    }
    log::Debugf("sending %s profile", opt.kind);
    base::Result<std::string> taken = capturer.Take(opt.kind);
    // A failed take is logged and the loop starts the next capture, so one bad round does not end
    // profiling.
    if (!taken.ok()) {
      log::Warnln(taken.error());
      continue;
    }
    capture = std::move(*taken);
    api::ApiResult res = uploader.SendProfile(host, agent, opt.kind, capture);
    stats::Default()
        .GetCounter("hv_aggregator_profiles_total", "Profiles uploaded to the API, by result.",
                    {{"result", res.error ? "error" : "ok"}})
        .Add();
    // A failed upload is counted and logged, and the loop carries on with the next capture.
    if (res.error) {
      log::Warnln(res.error);
    } else {
      log::Println("sent profile OK");
    }
    capture.clear();
  }
}

base::Error Profile(std::shared_ptr<api::Client> client, uint64_t host, std::string_view agent,
                    std::string_view option) {
  ApiUploader uploader(std::move(client));
  return Profile(uploader, ProcessCapturer(), host, agent, option, runtime::SystemClock());
}

}  // namespace hv::agent::prof
