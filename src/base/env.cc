/*
 * Provides two Env sources: ProcessEnv reads the live process environment through getenv and
 * environ, and MemoryEnv keeps a name-sorted map guarded by a mutex. SnapshotEnv copies chosen
 * names from any Env into a new MemoryEnv.
 */
#include "base/env.h"

#include <cstdlib>

extern char** environ;

namespace hv::base {

namespace {

class ProcessEnv final : public Env {
 public:
  std::optional<std::string> Get(std::string_view name) const override {
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  }

  std::vector<std::string> Entries() const override {
    std::vector<std::string> out;
    // Walks environ in its stored order; a null environ yields no entries.
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) out.emplace_back(*e);
    return out;
  }
};

}  // namespace

Env::~Env() = default;

Env& SystemEnv() {
  // The object is never deleted, so no destructor runs at exit and the returned reference stays
  // usable.
  static ProcessEnv* const env = new ProcessEnv();  // lives until exit
  return *env;
}

void MemoryEnv::Set(std::string_view name, std::string_view value) {
  std::lock_guard<std::mutex> lock(mu_);
  vars_.insert_or_assign(std::string(name), std::string(value));
}

void MemoryEnv::Unset(std::string_view name) {
  std::lock_guard<std::mutex> lock(mu_);
  // find takes the string_view directly through the transparent std::less<> comparator; an absent
  // name is left alone.
  if (auto it = vars_.find(name); it != vars_.end()) vars_.erase(it);
}

std::optional<std::string> MemoryEnv::Get(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mu_);
  // Returns a copy taken under the lock, so the value outlives the lock.
  if (auto it = vars_.find(name); it != vars_.end()) return it->second;
  return std::nullopt;
}

std::vector<std::string> MemoryEnv::Entries() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> out;
  out.reserve(vars_.size());
  for (const auto& [name, value] : vars_) out.push_back(name + "=" + value);
  return out;
}

std::shared_ptr<const MemoryEnv> SnapshotEnv(const Env& env,
                                             std::span<const std::string_view> names) {
  auto copy = std::make_shared<MemoryEnv>();
  for (std::string_view name : names) {
    // A name that is not set is skipped, while one set to "" is copied as "".
    if (std::optional<std::string> value = env.Get(name)) copy->Set(name, *value);
  }
  return copy;
}

}  // namespace hv::base
