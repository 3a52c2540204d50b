#include <string>
#include <string_view>

#include "agent/prof/profile.h"

namespace hv::agent::prof {
namespace {

bool KnownKind(std::string_view kind) {
  return kind == "cpu" || kind == "heap" || kind == "block" || kind == "goroutine" ||
         kind == "threadcreate";
}

base::Error NotAvailable(std::string_view kind) {
  return base::Error("prof: " + std::string(kind) + " profiles are not available in this build");
}

class ProcessCapture final : public Capturer {
 public:
  base::Error Begin(std::string_view kind) override {
    if (!KnownKind(kind)) return base::Error(std::string(kUnknownKind));
    return NotAvailable(kind);
  }
  base::Result<std::string> Take(std::string_view kind) override { return NotAvailable(kind); }
};

}  // namespace

Capturer& ProcessCapturer() {
  static auto* c = new ProcessCapture();
  return *c;
}

}  // namespace hv::agent::prof
