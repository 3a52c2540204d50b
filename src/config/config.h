#pragma once

// Config: the one object through which a program defines named, typed options and obtains
// their values. Sources, in order of precedence: the command line, environment variables
// "<env_prefix>_<NAME>", the JSON configuration files of `config_file` in list order, and a
// name-to-text table the program applies later with SetMultiple; options no source sets keep
// their defaults. A source never overrides an option that an earlier source set.
//
//   Config config;
//   config.name = "prog";
//   config.env_prefix = "PROG";
//   config.Init();
//   config.Add(&level, "log-level", "Logging level");
//   config.Sensitive("api-token");
//   if (base::Error err = config.Parse()) ...
//
// Configuration files hold one JSON object; each member sets the option of its name unless an
// earlier source set it. Members naming no option are ignored; a value that does not convert is
// an error. See value.h for the text forms of every kind and flag_set.h for the command line.

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "config/flag_set.h"
#include "config/value.h"

namespace hv::config {

// The program version: text that prints unchanged.
class Version {
 public:
  Version() = default;
  Version(std::string text) : text_(std::move(text)) {}  // NOLINT: implicit
  Version(const char* text) : text_(text) {}             // NOLINT: implicit
  std::string String() const { return text_; }

 private:
  std::string text_;
};

// A program-supplied value kind: a type with these two operations (and optionally
// `bool IsBoolFlag() const`) can be bound to an option by Add.
template <typename T>
concept ValueKind = requires(T& v, const T& c, std::string_view s) {
  { v.Set(s) } -> std::same_as<base::Error>;
  { c.String() } -> std::convertible_to<std::string>;
};

namespace internal {

// Binds a program's variable of a ValueKind (or of a Value subclass it keeps) to an option.
template <typename T>
class BoundValue final : public Value {
 public:
  explicit BoundValue(T* p) : p_(p) {}
  base::Error Set(std::string_view text) override { return p_->Set(text); }
  std::string String() const override { return p_->String(); }
  bool IsBoolFlag() const override {
    if constexpr (requires(const T& c) {
                    { c.IsBoolFlag() } -> std::convertible_to<bool>;
                  }) {
      return p_->IsBoolFlag();
    } else {
      return false;
    }
  }

 private:
  T* p_;
};

template <typename>
inline constexpr bool kUnsupported = false;

}  // namespace internal

// A reference to the variable behind an option: bool, double, std::string,
// std::chrono::nanoseconds, any integer type, an enumeration (as its underlying integer), a
// Value subclass or a ValueKind. Other types do not compile; a null reference is refused when
// the option is defined.
class VarPtr {
 public:
  VarPtr() = default;
  VarPtr(std::nullptr_t) {}  // NOLINT: implicit

  template <typename T>
  VarPtr(T* var) {  // NOLINT: implicit
    static_assert(!std::is_const_v<T>, "an option needs a writable variable");
    if (var == nullptr) return;
    if constexpr (std::is_base_of_v<Value, T> || ValueKind<T>) {
      make_ = [var] { return std::make_unique<internal::BoundValue<T>>(var); };
    } else if constexpr (std::is_same_v<T, bool>) {
      make_ = [var] { return std::make_unique<BoolValue>(var); };
    } else if constexpr (std::is_same_v<T, double>) {
      make_ = [var] { return std::make_unique<Float64Value>(var); };
    } else if constexpr (std::is_same_v<T, std::string>) {
      make_ = [var] { return std::make_unique<StringValue>(var); };
    } else if constexpr (std::is_same_v<T, std::chrono::nanoseconds>) {
      make_ = [var] { return std::make_unique<DurationValue>(var); };
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      make_ = [var] { return std::make_unique<IntegerValue<T>>(var); };
    } else {
      static_assert(internal::kUnsupported<T>, "variable type not supported for an option");
    }
  }

  bool empty() const { return !make_; }
  // A value bound to the variable. REQUIRES: !empty()
  std::unique_ptr<Value> MakeValue() const { return make_(); }

 private:
  std::function<std::unique_ptr<Value>()> make_;
};

// One entry of a bulk definition (AddMultiple).
struct Option {
  std::string usage;  // help text
  VarPtr var_ptr;     // the variable; its current value is the default
  bool hidden = false;
  bool sensitive = false;
};
using Options = std::map<std::string, Option>;

// An option's current value as text, and whether it is sensitive.
struct CurrentOption {
  std::string value;
  bool sensitive = false;
  friend bool operator==(const CurrentOption&, const CurrentOption&) = default;
};
using CurrentOptions = std::map<std::string, CurrentOption>;

// The facilities of the process that Config uses; tests replace them.
struct Process {
  std::function<std::vector<std::string>()> args;         // the arguments after the program path
  std::function<std::vector<std::string>()> environment;  // "NAME=value" entries
  std::ostream* out = nullptr;                            // usage and version output
  std::function<void(int)> exit;                          // ends the process with a status
};

// The running process: /proc/self/cmdline, the environment, standard output, std::exit.
Process SystemProcess();

class Config {
 public:
  Config();
  explicit Config(Process process);
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // Set these before Init.
  std::string name;         // names the option set; printed by Usage and the version line
  Version version;          // printed by the version line
  std::string synopsis;     // printed by Usage
  std::string config_file;  // comma-separated file list; bound to the `config-file` option
  std::string env_prefix;   // prefix of the environment variables

  // Creates the option set with `config-file`, `version`, `help` and `h` (hidden). Idempotent;
  // every operation below that needs the option set calls it first.
  void Init();

  // Reads every source: the command line (the process's arguments, or `args`), then prints the
  // version line and exits 0 if `version` was given, then the environment, then the
  // configuration files, then prints the usage and exits 0 if `help` or `h` is set. Returns the
  // first error; nothing after a command-line error is read.
  base::Error Parse();
  base::Error Parse(const std::vector<std::string>& args);

  // The entries "<env_prefix>_NAME=value" as option names ("NAME" with "_" turned into "-",
  // lower-cased) to values; other entries are left out. A later entry for the same name wins.
  std::map<std::string, std::string> Normalize(const std::vector<std::string>& entries) const;
  // Sets each named option that no source has set yet; names that are no option and values that
  // do not convert are skipped without a message.
  void SetMultiple(const std::map<std::string, std::string>& table);
  // Every option (hidden ones too) with its current value as text and its sensitive mark.
  CurrentOptions CurrentConfig();

  // Leaves the named options out of Usage unless hidden options are asked for.
  template <typename... Names>
  void Hide(const Names&... names) {
    (hidden_.emplace_back(std::string_view(names)), ...);
  }
  // Marks the named options as sensitive: their values are masked in Usage and error texts.
  template <typename... Names>
  void Sensitive(const Names&... names) {
    (sensitive_.emplace(std::string_view(names)), ...);
  }
  // Shows the option's values (default and current, in Usage and CurrentConfig) through
  // `redact`, for a value that holds a secret in one part only (a password inside a URL): the
  // rest stays readable (and is reported as it is shown, not masked whole).
  void Redact(std::string_view option, std::function<std::string(std::string_view)> redact);

  // Defines an option bound to `var`, whose current value is the default. A null variable is a
  // programming error that raises base::TaskFault("variable type not supported for option
  // <name>"); so is a name defined twice ("flag redefined: <name>").
  template <typename T>
  void Add(T* var, std::string_view option, std::string_view usage) {
    Add(VarPtr(var), option, usage);
  }
  void Add(const VarPtr& var, std::string_view option, std::string_view usage);
  // Add for each entry (in order of name), then Hide and Sensitive for the entries so marked.
  void AddMultiple(const Options& options);

  // Prints the usage text: the synopsis, every option with its default and help text (help in
  // column 31), then every option with its current value; sensitive values are masked.
  void Usage(bool show_hidden);

  // Reads one configuration file. A file that cannot be opened or read is an error only when the
  // `config-file` option has been set; errors name the file.
  base::Error ReadFile(const std::string& path);
  // Applies the members of one configuration file's JSON object.
  base::Error ReadJsonBuffer(std::string_view contents);

  bool WantHelp() const { return want_help_; }
  bool WantVersion() const { return want_version_; }

  // The option set.
  FlagSet& Flags() {
    Init();
    return *flags_;
  }

  // The option set's operations, forwarded.
  std::string Arg(int i) { return Flags().Arg(i); }
  std::vector<std::string> Args() { return Flags().Args(); }
  bool* Bool(std::string_view n, bool v, std::string_view u) { return Flags().Bool(n, v, u); }
  void BoolVar(bool* p, std::string_view n, bool v, std::string_view u) {
    Flags().BoolVar(p, n, v, u);
  }
  std::chrono::nanoseconds* Duration(std::string_view n, std::chrono::nanoseconds v,
                                     std::string_view u) {
    return Flags().Duration(n, v, u);
  }
  void DurationVar(std::chrono::nanoseconds* p, std::string_view n, std::chrono::nanoseconds v,
                   std::string_view u) {
    Flags().DurationVar(p, n, v, u);
  }
  double* Float64(std::string_view n, double v, std::string_view u) {
    return Flags().Float64(n, v, u);
  }
  void Float64Var(double* p, std::string_view n, double v, std::string_view u) {
    Flags().Float64Var(p, n, v, u);
  }
  int64_t* Int(std::string_view n, int64_t v, std::string_view u) { return Flags().Int(n, v, u); }
  int64_t* Int64(std::string_view n, int64_t v, std::string_view u) {
    return Flags().Int64(n, v, u);
  }
  void Int64Var(int64_t* p, std::string_view n, int64_t v, std::string_view u) {
    Flags().Int64Var(p, n, v, u);
  }
  void IntVar(int64_t* p, std::string_view n, int64_t v, std::string_view u) {
    Flags().IntVar(p, n, v, u);
  }
  const Flag* Lookup(std::string_view n) { return Flags().Lookup(n); }
  int NArg() { return Flags().NArg(); }
  int NFlag() { return Flags().NFlag(); }
  bool Parsed() { return Flags().Parsed(); }
  void PrintDefaults() { Flags().PrintDefaults(); }
  base::Error Set(std::string_view n, std::string_view v) { return Flags().Set(n, v); }
  void SetOutput(std::ostream* out) { Flags().SetOutput(out); }
  std::string* String(std::string_view n, std::string_view v, std::string_view u) {
    return Flags().String(n, v, u);
  }
  void StringVar(std::string* p, std::string_view n, std::string_view v, std::string_view u) {
    Flags().StringVar(p, n, v, u);
  }
  uint64_t* Uint(std::string_view n, uint64_t v, std::string_view u) {
    return Flags().Uint(n, v, u);
  }
  uint64_t* Uint64(std::string_view n, uint64_t v, std::string_view u) {
    return Flags().Uint64(n, v, u);
  }
  void Uint64Var(uint64_t* p, std::string_view n, uint64_t v, std::string_view u) {
    Flags().Uint64Var(p, n, v, u);
  }
  void UintVar(uint64_t* p, std::string_view n, uint64_t v, std::string_view u) {
    Flags().UintVar(p, n, v, u);
  }
  void Var(Value* value, std::string_view n, std::string_view u) { Flags().Var(value, n, u); }
  void Visit(const std::function<void(const Flag&)>& fn) { Flags().Visit(fn); }
  void VisitAll(const std::function<void(const Flag&)>& fn) { Flags().VisitAll(fn); }

 private:
  // `named`: the file list was given explicitly, so a file that cannot be read is an error.
  base::Error ReadFileAs(const std::string& path, bool named);
  bool IsSensitive(std::string_view option) const { return sensitive_.contains(option); }
  // `value` of `option` as it may be shown: masked when sensitive, else through its redactor.
  std::string Shown(std::string_view option, const std::string& value) const;

  Process process_;
  std::unique_ptr<FlagSet> flags_;
  std::vector<std::string> hidden_;  // names may repeat
  std::set<std::string, std::less<>> sensitive_;
  std::map<std::string, std::function<std::string(std::string_view)>, std::less<>> redactors_;
  bool want_help_ = false;
  bool want_version_ = false;
};

}  // namespace hv::config
