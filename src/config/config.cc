/*
 * Builds a program's option set and fills it from its sources in precedence order: command line,
 * environment, configuration files, then tables applied later. Parse drives that sequence. Each
 * source after the command line sets only options not yet set, which keeps earlier sources
 * winning. Process supplies arguments, environment, output and exit so tests can replace them, and
 * Init lazily creates the FlagSet every other method shares. Sensitive marks and redactors decide
 * how values appear in Usage and error texts.
 */
#include "config/config.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "base/env.h"
#include "base/files.h"
#include "base/text.h"
#include "config/json_object.h"

namespace hv::config {

using base::Error;

namespace {

// Configuration files are small; anything larger is refused rather than read into memory.
constexpr size_t kMaxFileSize = 16 << 20;

// The file holds the arguments, each ended by a NUL byte, so prog\0-v\0\0 splits into prog, -v and
// an empty argument. Empty arguments are kept, and an unreadable file yields no arguments.
std::vector<std::string> ProcessArgs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.emplace_back(all, start, end - start);
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());  // the program path
  return args;
}

}  // namespace

// The exit function flushes standard output before ending the process, so pending usage or version
// text is written.
Process SystemProcess() {
  Process p;
  p.args = ProcessArgs;
  p.environment = [] { return base::SystemEnv().Entries(); };
  p.out = &std::cout;
  p.exit = [](int status) {
    std::cout.flush();
    std::exit(status);
  };
  return p;
}

Config::Config() : Config(SystemProcess()) {}

// A Process missing out or exit gets the system ones; missing args or environment are instead
// treated as empty where Parse uses them.
Config::Config(Process process) : process_(std::move(process)) {
  if (process_.out == nullptr) process_.out = &std::cout;
  if (!process_.exit) process_.exit = SystemProcess().exit;
}

// Returns at once when flags_ already exists, so it may be called repeatedly; help and h both set
// want_help_. The sensitivity callback reads sensitive_ when it runs, so options marked after Init
// are still masked. It holds this, which stays valid because Config cannot be copied.
void Config::Init() {
  if (flags_ != nullptr) return;
  flags_ = std::make_unique<FlagSet>(name);
  flags_->Var(std::make_unique<StringValue>(&config_file), "config-file",
              "Read configuration from this array of files");
  flags_->Var(std::make_unique<BoolValue>(&want_version_), "version", "Show version and exit");
  flags_->Var(std::make_unique<BoolValue>(&want_help_), "help", "Show this usage message");
  flags_->Var(std::make_unique<BoolValue>(&want_help_), "h", "Show this usage message");
  Hide("h");
  // Errors reach the user only through the values Parse returns.
  flags_->SetOutput(nullptr);
  flags_->SetSensitive([this](std::string_view n) { return IsSensitive(n); });
}

Error Config::Parse() {
  return Parse(process_.args ? process_.args() : std::vector<std::string>());
}

Error Config::Parse(const std::vector<std::string>& args) {
  Init();
  // Environment names end at the first '=', so a prefix containing one could only match inside a
  // value.
  if (env_prefix.find('=') != std::string::npos) {
    return Error("invalid character in environment prefix: '='");
  }
  if (Error err = flags_->Parse(args)) return err;
  if (want_version_) {
    *process_.out << base::Sprintf("%s version %v\n", name, version);
    process_.out->flush();
    // If the exit function returns, as a replacement in a test may, Parse stops here with no error
    // and reads no other source.
    process_.exit(0);
    return Error();
  }
  // Environment values come after the command line, so only options the command line left alone
  // take them.
  SetMultiple(
      Normalize(process_.environment ? process_.environment() : std::vector<std::string>()));
  if (!config_file.empty()) {
    // The list is fixed here: a `config-file` member inside a file does not change it, nor
    // does it make the later files of a default list required.
    const bool named = FlagWasSet(*flags_, "config-file");
    // A copy, because a config-file member in a file can still assign config_file through the
    // option when no earlier source set it; the loop keeps walking the original text. For
    // "a.json,b.json" it reads a.json, then b.json, whose piece has no comma and ends the loop.
    const std::string list = config_file;
    size_t start = 0;
    for (;;) {
      const size_t comma = list.find(',', start);
      const std::string path =
          list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (Error err = ReadFileAs(path, named)) return err;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // Help comes after all sources, so the current-value column shows their combined result.
  if (want_help_) {
    Usage(false);
    process_.exit(0);
  }
  return Error();
}

// With env_prefix PROG, PROG_LOG_LEVEL=debug becomes log-level mapped to debug. PROG_X without '='
// and entries with other prefixes are skipped, and a later duplicate overwrites through
// operator[].
std::map<std::string, std::string> Config::Normalize(
    const std::vector<std::string>& entries) const {
  const std::string prefix = env_prefix + "_";
  std::map<std::string, std::string> result;
  for (const std::string& entry : entries) {
    if (!entry.starts_with(prefix)) continue;
    const size_t eq = entry.find('=', prefix.size());
    if (eq == std::string::npos) continue;
    std::string option = entry.substr(prefix.size(), eq - prefix.size());
    for (char& c : option) {
      if (c == '_') c = '-';
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    result[std::move(option)] = entry.substr(eq + 1);
  }
  return result;
}

// Names reported by Visit are collected first and skipped. Each Set error is dropped with Ignore,
// so unknown names and bad values pass silently.
void Config::SetMultiple(const std::map<std::string, std::string>& table) {
  Init();
  std::set<std::string, std::less<>> already;
  flags_->Visit([&](const Flag& f) { already.insert(f.name); });
  for (const auto& [option, value] : table) {
    if (already.contains(option)) continue;
    flags_->Set(option, value).Ignore();
  }
}

// Sensitive values are returned raw with sensitive set to true, leaving masking to the caller;
// only non-sensitive options pass through a redactor.
CurrentOptions Config::CurrentConfig() {
  Init();
  CurrentOptions result;
  flags_->VisitAll([&](const Flag& f) {
    const bool sensitive = IsSensitive(f.name);
    std::string value = f.value->String();
    if (auto r = redactors_.find(f.name); !sensitive && r != redactors_.end()) {
      value = r->second(value);
    }
    result[f.name] = CurrentOption{std::move(value), sensitive};
  });
  return result;
}

// A second call for the same option replaces the earlier redactor.
void Config::Redact(std::string_view option, std::function<std::string(std::string_view)> redact) {
  redactors_.insert_or_assign(std::string(option), std::move(redact));
}

// An empty sensitive value stays empty, so an unset secret shows as empty rather than masked.
std::string Config::Shown(std::string_view option, const std::string& value) const {
  if (IsSensitive(option)) return value.empty() ? value : std::string(kSensitiveMask);
  if (auto r = redactors_.find(option); r != redactors_.end()) return r->second(value);
  return value;
}

// A null variable leaves var empty and is refused with TaskFault before anything is defined.
void Config::Add(const VarPtr& var, std::string_view option, std::string_view usage) {
  Init();
  if (var.empty()) {
    throw base::TaskFault(base::Sprintf("variable type not supported for option %s", option));
  }
  flags_->Var(var.MakeValue(), option, usage);
}

// Options is a map, so definitions go in name order. Hide and Sensitive marks are applied only
// once every Add has returned without throwing.
void Config::AddMultiple(const Options& options) {
  for (const auto& [option, o] : options) Add(o.var_ptr, option, o.usage);
  for (const auto& [option, o] : options) {
    if (o.hidden) Hide(option);
    if (o.sensitive) Sensitive(option);
  }
}

// Each head such as -name="default" is padded to 30 characters, so the help starts in column 31. A
// longer head gets a newline and 30 spaces so the help still lines up, and the second table's two
// spaces, dash and 27-wide name put values in the same column. hidden_ is turned into a set for
// lookups.
void Config::Usage(bool show_hidden) {
  Init();
  const std::set<std::string, std::less<>> hidden(hidden_.begin(), hidden_.end());
  std::string text = base::Sprintf("%s is %s\n\n", name, synopsis);
  flags_->VisitAll([&](const Flag& f) {
    if (!show_hidden && hidden.contains(f.name)) return;
    // A default that is itself a secret is masked too.
    const std::string def = Shown(f.name, f.def_value);
    std::string head = base::Sprintf("  -%s=%q", f.name, def);
    if (head.size() <= 30) {
      head = base::Sprintf("%-30s", head);
    } else {
      head += base::Sprintf("\n%30s", "");
    }
    text += head;
    text += ' ';
    text += f.usage;
    text += '\n';
  });
  text +=
      "\n  Flag                         Current value\n"
      "--------------------------------------------\n";
  flags_->VisitAll([&](const Flag& f) {
    if (!show_hidden && hidden.contains(f.name)) return;
    // The current value of a sensitive option is masked even when empty.
    const std::string current =
        IsSensitive(f.name) ? std::string(kSensitiveMask) : Shown(f.name, f.value->String());
    text += base::Sprintf("  -%-27s %q\n", f.name, current);
  });
  *process_.out << text;
  process_.out->flush();
}

Error Config::ReadFile(const std::string& path) {
  Init();
  return ReadFileAs(path, FlagWasSet(*flags_, "config-file"));
}

Error Config::ReadFileAs(const std::string& path, bool named) {
  auto contents = base::ReadFileLimited(path, kMaxFileSize);
  if (!contents.ok()) {
    // A missing or unreadable file of the default list is skipped; one the user named is an
    // error (its content would be silently missing).
    if (!named) return Error();
    return contents.error();
  }
  // A JSON or value error is wrapped with the path, so the message names the file.
  if (Error err = ReadJsonBuffer(*contents)) return err.Wrap(path);
  return Error();
}

// Members for options an earlier source already set are skipped, so among listed files the first
// to set an option wins. An error shows the mask instead of a sensitive value.
Error Config::ReadJsonBuffer(std::string_view contents) {
  Init();
  auto members = JsonObjectMembers(contents);
  if (!members.ok()) return members.error();
  for (const auto& [option, text] : *members) {
    if (FlagWasSet(*flags_, option)) continue;
    if (flags_->Lookup(option) == nullptr) continue;  // keys that name no option are allowed
    if (Error err = flags_->Set(option, text)) {
      const std::string shown = IsSensitive(option) ? std::string(kSensitiveMask) : text;
      return Error(base::Sprintf("invalid value %q for flag -%s: %v", shown, option, err));
    }
  }
  return Error();
}

}  // namespace hv::config
