#pragma once

// FlagSet: a set of named, typed options with the command-line parser.
//
// Syntax: arguments are read left to right; processing stops at the first argument that is not
// an option (one not beginning with "-", or a lone "-"); "--" ends processing and is consumed.
// An option is "-name" or "--name", with its value as "-name=value" or, for kinds that are not
// boolean, as the next argument. A boolean written without "=value" becomes true.
//
// Parse errors, returned to the caller:
//   bad flag syntax: <argument>
//   flag provided but not defined: -<name>
//   flag needs an argument: -<name>
//   invalid boolean value "<value>" for -<name>: <converter error>
//   invalid value "<value>" for flag -<name>: <converter error>
// Values of options marked sensitive are replaced by kSensitiveMask in these texts.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "config/value.h"

namespace hv::config {

// Shown in place of the value of a sensitive option.
inline constexpr std::string_view kSensitiveMask = "********";

struct Flag {
  std::string name;
  std::string usage;      // help text
  Value* value;           // never null
  std::string def_value;  // the value's text when the option was defined
};

class FlagSet {
 public:
  // Messages of the set (parse errors and its own usage listing) go to standard error until
  // SetOutput changes that.
  explicit FlagSet(std::string name);
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  const std::string& Name() const { return name_; }

  // Definitions. Defining a name twice is a programming error: it raises base::TaskFault
  // ("flag redefined: <name>"). The *Var forms bind the option to *p and first store `value`
  // there; the others allocate the variable in the set and return it.
  void BoolVar(bool* p, std::string_view name, bool value, std::string_view usage);
  bool* Bool(std::string_view name, bool value, std::string_view usage);
  void IntVar(int64_t* p, std::string_view name, int64_t value, std::string_view usage);
  int64_t* Int(std::string_view name, int64_t value, std::string_view usage);
  void Int64Var(int64_t* p, std::string_view name, int64_t value, std::string_view usage);
  int64_t* Int64(std::string_view name, int64_t value, std::string_view usage);
  void UintVar(uint64_t* p, std::string_view name, uint64_t value, std::string_view usage);
  uint64_t* Uint(std::string_view name, uint64_t value, std::string_view usage);
  void Uint64Var(uint64_t* p, std::string_view name, uint64_t value, std::string_view usage);
  uint64_t* Uint64(std::string_view name, uint64_t value, std::string_view usage);
  void Float64Var(double* p, std::string_view name, double value, std::string_view usage);
  double* Float64(std::string_view name, double value, std::string_view usage);
  void StringVar(std::string* p, std::string_view name, std::string_view value,
                 std::string_view usage);
  std::string* String(std::string_view name, std::string_view value, std::string_view usage);
  void DurationVar(std::chrono::nanoseconds* p, std::string_view name,
                   std::chrono::nanoseconds value, std::string_view usage);
  std::chrono::nanoseconds* Duration(std::string_view name, std::chrono::nanoseconds value,
                                     std::string_view usage);
  // A program-supplied kind; the set does not own `value`, which must outlive the set.
  void Var(Value* value, std::string_view name, std::string_view usage);
  // A value the set owns (used to bind variables of other types).
  void Var(std::unique_ptr<Value> value, std::string_view name, std::string_view usage);

  // Sets the named option from text and records it as set. Errors: "no such flag -<name>", or
  // the converter's text (the value is then left unchanged and the option is not recorded).
  base::Error Set(std::string_view name, std::string_view value);
  // The named option, or nullptr.
  const Flag* Lookup(std::string_view name) const;
  // Whether the named option has been set by the command line or by Set.
  bool WasSet(std::string_view name) const { return actual_.contains(name); }

  // Parses the arguments (without the program path); see the header comment.
  base::Error Parse(const std::vector<std::string>& arguments);
  bool Parsed() const { return parsed_; }
  // The arguments left after the options.
  const std::vector<std::string>& Args() const { return args_; }
  // The i-th remaining argument, or "" when there is none.
  std::string Arg(int i) const;
  int NArg() const { return static_cast<int>(args_.size()); }
  // The number of options that have been set.
  int NFlag() const { return static_cast<int>(actual_.size()); }

  // Options that have been set / all options, in lexicographic order of name.
  void Visit(const std::function<void(const Flag&)>& fn) const;
  void VisitAll(const std::function<void(const Flag&)>& fn) const;

  // nullptr discards the set's messages.
  void SetOutput(std::ostream* out) { output_ = out; }
  // Lists every option with its kind, help text and non-zero default on the output.
  void PrintDefaults() const;

  // Names the options whose values must not appear in error texts.
  void SetSensitive(std::function<bool(std::string_view name)> is_sensitive) {
    is_sensitive_ = std::move(is_sensitive);
  }

 private:
  struct Entry {
    Flag flag;
    std::unique_ptr<Value> owned;
  };

  void Define(Value* value, std::unique_ptr<Value> owned, std::string_view name,
              std::string_view usage);
  // Parses the option at the front of the remaining arguments; false when options end.
  base::Result<bool> ParseOne();
  // Writes the error text and the usage listing to the output and returns the error.
  base::Error Fail(std::string text) const;
  std::string Shown(std::string_view name, std::string_view value) const;
  std::string ShownArgument(std::string_view argument) const;

  std::string name_;
  std::map<std::string, Entry, std::less<>> formal_;
  std::set<std::string, std::less<>> actual_;
  std::vector<std::string> args_;
  bool parsed_ = false;
  std::ostream* output_;
  std::function<bool(std::string_view)> is_sensitive_;

  // Variables allocated by Bool, Int, ... (deques keep their addresses stable).
  std::deque<bool> bools_;
  std::deque<int64_t> ints_;
  std::deque<uint64_t> uints_;
  std::deque<double> floats_;
  std::deque<std::string> strings_;
  std::deque<std::chrono::nanoseconds> durations_;
};

// Whether the named option of `flags` has been set.
inline bool FlagWasSet(const FlagSet& flags, std::string_view name) { return flags.WasSet(name); }

}  // namespace hv::config
