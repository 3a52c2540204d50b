#include "config/flag_set.h"

#include <iostream>
#include <utility>

#include "base/text.h"

namespace hv::config {

using base::Error;
using base::Result;

FlagSet::FlagSet(std::string name) : name_(std::move(name)), output_(&std::cerr) {}

void FlagSet::Define(Value* value, std::unique_ptr<Value> owned, std::string_view name,
                     std::string_view usage) {
  if (formal_.contains(name)) {
    const std::string text = name_.empty() ? base::Sprintf("flag redefined: %s", name)
                                           : base::Sprintf("%s flag redefined: %s", name_, name);
    if (output_ != nullptr) *output_ << text << '\n';
    throw base::TaskFault(text);
  }
  Entry entry{Flag{std::string(name), std::string(usage), value, value->String()},
              std::move(owned)};
  formal_.emplace(std::string(name), std::move(entry));
}

void FlagSet::Var(Value* value, std::string_view name, std::string_view usage) {
  if (value == nullptr) {
    throw base::TaskFault(base::Sprintf("variable type not supported for option %s", name));
  }
  Define(value, nullptr, name, usage);
}

void FlagSet::Var(std::unique_ptr<Value> value, std::string_view name, std::string_view usage) {
  if (value == nullptr) {
    throw base::TaskFault(base::Sprintf("variable type not supported for option %s", name));
  }
  Value* raw = value.get();
  Define(raw, std::move(value), name, usage);
}

void FlagSet::BoolVar(bool* p, std::string_view name, bool value, std::string_view usage) {
  *p = value;
  Var(std::make_unique<BoolValue>(p), name, usage);
}

bool* FlagSet::Bool(std::string_view name, bool value, std::string_view usage) {
  bool* p = &bools_.emplace_back();
  BoolVar(p, name, value, usage);
  return p;
}

void FlagSet::IntVar(int64_t* p, std::string_view name, int64_t value, std::string_view usage) {
  *p = value;
  Var(std::make_unique<IntegerValue<int64_t>>(p), name, usage);
}

int64_t* FlagSet::Int(std::string_view name, int64_t value, std::string_view usage) {
  int64_t* p = &ints_.emplace_back();
  IntVar(p, name, value, usage);
  return p;
}

void FlagSet::Int64Var(int64_t* p, std::string_view name, int64_t value, std::string_view usage) {
  IntVar(p, name, value, usage);
}

int64_t* FlagSet::Int64(std::string_view name, int64_t value, std::string_view usage) {
  return Int(name, value, usage);
}

void FlagSet::UintVar(uint64_t* p, std::string_view name, uint64_t value, std::string_view usage) {
  *p = value;
  Var(std::make_unique<IntegerValue<uint64_t>>(p), name, usage);
}

uint64_t* FlagSet::Uint(std::string_view name, uint64_t value, std::string_view usage) {
  uint64_t* p = &uints_.emplace_back();
  UintVar(p, name, value, usage);
  return p;
}

void FlagSet::Uint64Var(uint64_t* p, std::string_view name, uint64_t value,
                        std::string_view usage) {
  UintVar(p, name, value, usage);
}

uint64_t* FlagSet::Uint64(std::string_view name, uint64_t value, std::string_view usage) {
  return Uint(name, value, usage);
}

void FlagSet::Float64Var(double* p, std::string_view name, double value, std::string_view usage) {
  *p = value;
  Var(std::make_unique<Float64Value>(p), name, usage);
}

double* FlagSet::Float64(std::string_view name, double value, std::string_view usage) {
  double* p = &floats_.emplace_back();
  Float64Var(p, name, value, usage);
  return p;
}

void FlagSet::StringVar(std::string* p, std::string_view name, std::string_view value,
                        std::string_view usage) {
  p->assign(value);
  Var(std::make_unique<StringValue>(p), name, usage);
}

std::string* FlagSet::String(std::string_view name, std::string_view value,
                             std::string_view usage) {
  std::string* p = &strings_.emplace_back();
  StringVar(p, name, value, usage);
  return p;
}

void FlagSet::DurationVar(std::chrono::nanoseconds* p, std::string_view name,
                          std::chrono::nanoseconds value, std::string_view usage) {
  *p = value;
  Var(std::make_unique<DurationValue>(p), name, usage);
}

std::chrono::nanoseconds* FlagSet::Duration(std::string_view name, std::chrono::nanoseconds value,
                                            std::string_view usage) {
  std::chrono::nanoseconds* p = &durations_.emplace_back();
  DurationVar(p, name, value, usage);
  return p;
}

Error FlagSet::Set(std::string_view name, std::string_view value) {
  auto it = formal_.find(name);
  if (it == formal_.end()) return Error(base::Sprintf("no such flag -%v", name));
  if (Error err = it->second.flag.value->Set(value)) return err;
  actual_.emplace(name);
  return Error();
}

const Flag* FlagSet::Lookup(std::string_view name) const {
  auto it = formal_.find(name);
  return it == formal_.end() ? nullptr : &it->second.flag;
}

std::string FlagSet::Arg(int i) const {
  if (i < 0 || i >= NArg()) return "";
  return args_[static_cast<size_t>(i)];
}

void FlagSet::Visit(const std::function<void(const Flag&)>& fn) const {
  for (const auto& [name, entry] : formal_) {
    if (actual_.contains(name)) fn(entry.flag);
  }
}

void FlagSet::VisitAll(const std::function<void(const Flag&)>& fn) const {
  for (const auto& [name, entry] : formal_) fn(entry.flag);
}

Error FlagSet::Parse(const std::vector<std::string>& arguments) {
  parsed_ = true;
  args_ = arguments;
  for (;;) {
    Result<bool> more = ParseOne();
    if (!more.ok()) return more.error();
    if (!*more) return Error();
  }
}

std::string FlagSet::Shown(std::string_view name, std::string_view value) const {
  if (is_sensitive_ && is_sensitive_(name)) return std::string(kSensitiveMask);
  return std::string(value);
}

// A malformed argument of the form "---name=value" still names its option; the value of a
// sensitive one is masked.
std::string FlagSet::ShownArgument(std::string_view argument) const {
  const size_t eq = argument.find('=');
  if (eq == std::string_view::npos || !is_sensitive_) return std::string(argument);
  std::string_view name = argument.substr(0, eq);
  while (!name.empty() && name.front() == '-') name.remove_prefix(1);
  if (!is_sensitive_(name)) return std::string(argument);
  return std::string(argument.substr(0, eq + 1)) + std::string(kSensitiveMask);
}

Error FlagSet::Fail(std::string text) const {
  if (output_ != nullptr) {
    *output_ << text << '\n';
    *output_ << (name_.empty() ? std::string("Usage:\n") : base::Sprintf("Usage of %s:\n", name_));
    PrintDefaults();
  }
  return Error(std::move(text));
}

Result<bool> FlagSet::ParseOne() {
  if (args_.empty()) return false;
  const std::string s = args_.front();
  if (s.size() < 2 || s[0] != '-') return false;
  size_t dashes = 1;
  if (s[1] == '-') {
    dashes = 2;
    if (s.size() == 2) {  // "--" ends the options
      args_.erase(args_.begin());
      return false;
    }
  }
  std::string_view name = std::string_view(s).substr(dashes);
  if (name.empty() || name[0] == '-' || name[0] == '=') {
    return Fail(base::Sprintf("bad flag syntax: %s", ShownArgument(s)));
  }
  args_.erase(args_.begin());

  bool has_value = false;
  std::string value;
  if (const size_t eq = name.find('=', 1); eq != std::string_view::npos) {
    value = std::string(name.substr(eq + 1));
    has_value = true;
    name = name.substr(0, eq);
  }
  auto it = formal_.find(name);
  if (it == formal_.end()) {
    return Fail(base::Sprintf("flag provided but not defined: -%s", name));
  }
  Value* v = it->second.flag.value;
  if (v->IsBoolFlag()) {
    if (has_value) {
      if (Error err = v->Set(value)) {
        return Fail(
            base::Sprintf("invalid boolean value %q for -%s: %v", Shown(name, value), name, err));
      }
    } else if (Error err = v->Set("true")) {
      return Fail(base::Sprintf("invalid boolean flag %s: %v", name, err));
    }
  } else {
    if (!has_value && !args_.empty()) {
      value = args_.front();
      args_.erase(args_.begin());
      has_value = true;
    }
    if (!has_value) return Fail(base::Sprintf("flag needs an argument: -%s", name));
    if (Error err = v->Set(value)) {
      return Fail(
          base::Sprintf("invalid value %q for flag -%s: %v", Shown(name, value), name, err));
    }
  }
  actual_.emplace(name);
  return true;
}

namespace {

// The kind word shown by PrintDefaults; a back-quoted word in the help text takes its place
// (and loses its quotes).
std::pair<std::string, std::string> UnquoteUsage(const Flag& flag) {
  const std::string& usage = flag.usage;
  const size_t open = usage.find('`');
  if (open != std::string::npos) {
    const size_t close = usage.find('`', open + 1);
    if (close != std::string::npos) {
      return {usage.substr(open + 1, close - open - 1),
              usage.substr(0, open) + usage.substr(open + 1, close - open - 1) +
                  usage.substr(close + 1)};
    }
  }
  const Value* v = flag.value;
  std::string kind = "value";
  if (v->IsBoolFlag()) {
    kind = "";
  } else if (dynamic_cast<const DurationValue*>(v) != nullptr) {
    kind = "duration";
  } else if (dynamic_cast<const Float64Value*>(v) != nullptr) {
    kind = "float";
  } else if (dynamic_cast<const StringValue*>(v) != nullptr) {
    kind = "string";
  } else if (dynamic_cast<const IntegerValue<int64_t>*>(v) != nullptr) {
    kind = "int";
  } else if (dynamic_cast<const IntegerValue<uint64_t>*>(v) != nullptr) {
    kind = "uint";
  }
  return {kind, usage};
}

bool IsZeroDefault(const Flag& flag) {
  const std::string& d = flag.def_value;
  return d.empty() || d == "false" || d == "0" || d == "0s";
}

}  // namespace

void FlagSet::PrintDefaults() const {
  if (output_ == nullptr) return;
  for (const auto& [name, entry] : formal_) {
    const Flag& flag = entry.flag;
    std::string line = "  -" + flag.name;
    auto [kind, usage] = UnquoteUsage(flag);
    if (!kind.empty()) line += " " + kind;
    line += line.size() <= 4 ? "\t" : "\n    \t";
    for (char c : usage) {
      line += c;
      if (c == '\n') line += "    \t";
    }
    if (!IsZeroDefault(flag)) {
      const std::string shown = Shown(flag.name, flag.def_value);
      line += dynamic_cast<const StringValue*>(flag.value) != nullptr
                  ? base::Sprintf(" (default %q)", shown)
                  : base::Sprintf(" (default %v)", shown);
    }
    *output_ << line << '\n';
  }
}

}  // namespace hv::config
