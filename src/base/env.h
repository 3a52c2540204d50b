#pragma once

// Where the agent reads environment variables from. Code that reads one takes an Env (the
// process environment by default) so that tests can hand it a FakeEnv instead of changing the
// environment of the whole test process.

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::base {

class Env {
 public:
  virtual ~Env();

  // The value of `name`; nullopt when the variable is not set (set but empty is "").
  virtual std::optional<std::string> Get(std::string_view name) const = 0;

  // Every variable as "NAME=value", in the order the environment holds them.
  virtual std::vector<std::string> Entries() const = 0;

  // The value of `name`, "" when it is not set.
  std::string Value(std::string_view name) const { return Get(name).value_or(std::string()); }
};

// The environment of this process.
Env& SystemEnv();

// An environment held in memory, empty at first: a snapshot of some variables, or a test's
// environment. Safe to read from several threads while it is changed.
class MemoryEnv : public Env {
 public:
  MemoryEnv() = default;
  MemoryEnv(std::initializer_list<std::pair<const std::string, std::string>> vars) : vars_(vars) {}

  void Set(std::string_view name, std::string_view value);
  void Unset(std::string_view name);

  std::optional<std::string> Get(std::string_view name) const override;
  std::vector<std::string> Entries() const override;  // sorted by name

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::string, std::less<>> vars_;
};

// The environment a test hands to the code under test.
class FakeEnv : public MemoryEnv {
 public:
  using MemoryEnv::MemoryEnv;
};

// A MemoryEnv holding the variables `names` as `env` has them now.
std::shared_ptr<const MemoryEnv> SnapshotEnv(const Env& env,
                                             std::span<const std::string_view> names);

}  // namespace hv::base
