#include "config/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"

namespace hv::config {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using ::testing::HasSubstr;
using ::testing::Not;

// Thrown by the fake process exit so that Parse stops where the process would.
struct Exited {
  int status;
};

// A temporary directory for configuration files, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = ::testing::TempDir() + "config_test_XXXXXX";
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& contents) const {
    const std::string p = Path(name);
    std::ofstream(p, std::ios::binary) << contents;
    return p;
  }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A program's configuration over a fake process: its arguments, environment and output.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { Define(); }

  // Builds the configuration object the way a program does.
  void Define() {
    Process p;
    p.args = [this] { return args_; };
    p.environment = [this] { return env_; };
    p.out = &out_;
    p.exit = [](int status) { throw Exited{status}; };
    config_.emplace(std::move(p));
    Config& c = *config_;
    c.name = "prog";
    c.version = "1.2.3";
    c.synopsis = "A test program.";
    c.config_file = dir_.Path("a.conf") + "," + dir_.Path("b.conf");
    c.env_prefix = "HV";
    c.Init();
    c.Hide("help-secret", "robust-timeout");
    c.Add(&log_level_, "log-level", "Logging level");
    c.Add(&host_id_, "host-id", "Perform work related to this host ID");
    c.Add(&robust_timeout_, "robust-timeout", "Maximum time");
    c.Add(&robust_rate_, "robust-rate", "Maximum rate");
    c.Add(&api_token_, "api-token", "The token to use for API communications");
    c.Add(&log_type_, "log-type", "Output type");
    c.Add(&fetch_config_, "fetch-config", "Fetch configuration");
    c.Add(&help_secret_, "help-secret", "Print all configuration options");
    c.Sensitive("api-token");
  }

  // Parses with the current arguments; an exit of the process is returned as its status.
  std::optional<int> ParseExits(base::Error* err) {
    try {
      *err = config_->Parse();
    } catch (const Exited& e) {
      return e.status;
    }
    return std::nullopt;
  }
  base::Error Parse() {
    base::Error err;
    EXPECT_EQ(ParseExits(&err), std::nullopt);
    return err;
  }

  TempDir dir_;
  std::vector<std::string> args_;
  std::vector<std::string> env_;
  std::ostringstream out_;
  std::optional<Config> config_;

  int64_t log_level_ = 4;
  uint64_t host_id_ = 0;
  nanoseconds robust_timeout_ = seconds(5);
  double robust_rate_ = 1;
  std::string api_token_;
  std::string log_type_ = "file";
  bool fetch_config_ = true;
  bool help_secret_ = false;
};

struct PrecedenceCase {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> env;
  const char* file_a;  // nullptr: no such file
  const char* file_b;
  int64_t want;
};

TEST_F(ConfigTest, PrecedenceTable) {
  const PrecedenceCase cases[] = {
      {"defaults", {}, {}, nullptr, nullptr, 4},
      {"command line over environment",
       {"-log-level", "2"},
       {"HV_LOG_LEVEL=6"},
       nullptr,
       nullptr,
       2},
      {"environment alone", {}, {"HV_LOG_LEVEL=6"}, nullptr, nullptr, 6},
      {"environment over file", {}, {"HV_LOG_LEVEL=6"}, R"({"log-level": 3})", nullptr, 6},
      {"file alone", {}, {}, R"({"log-level": 3})", nullptr, 3},
      {"first file wins", {}, {}, R"({"log-level": 3})", R"({"log-level": 5})", 3},
      {"second file fills the gap", {}, {}, R"({"colour": 1})", R"({"log-level": 5})", 5},
      {"lower-case prefix ignored", {}, {"hv_log_level=6"}, nullptr, nullptr, 4},
      {"empty environment value leaves the option to the file",
       {},
       {"HV_LOG_LEVEL="},
       R"({"log-level": 3})",
       nullptr,
       3},
      {"unconvertible environment value ignored", {}, {"HV_LOG_LEVEL=lots"}, nullptr, nullptr, 4},
      {"environment names the file list",
       {},
       {"HV_CONFIG_FILE=$B"},
       R"({"log-level": 3})",
       R"({"log-level": 5})",
       5},
      {"a file does not change the list being read",
       {},
       {},
       R"({"config-file": "/nonexistent/x.conf"})",
       R"({"log-level": 5})",
       5},
      {"a file does not make the later default files required",
       {},
       {},
       R"({"config-file": "/nonexistent/x.conf"})",
       nullptr,
       4},
  };
  for (const PrecedenceCase& c : cases) {
    log_level_ = 4;
    Define();
    args_ = c.args;
    env_.clear();
    for (std::string e : c.env) {
      if (e.ends_with("$B")) e.replace(e.size() - 2, 2, dir_.Path("b.conf"));
      env_.push_back(e);
    }
    std::filesystem::remove(dir_.Path("a.conf"));
    std::filesystem::remove(dir_.Path("b.conf"));
    if (c.file_a != nullptr) dir_.Write("a.conf", c.file_a);
    if (c.file_b != nullptr) dir_.Write("b.conf", c.file_b);
    base::Error err = Parse();
    EXPECT_TRUE(err.ok()) << c.what << ": " << err.message();
    EXPECT_EQ(log_level_, c.want) << c.what;
  }
}

TEST_F(ConfigTest, ApiValuesFillOnlyWhatOtherSourcesLeftOpen) {
  dir_.Write("a.conf", R"({"log-type": "stderr"})");
  args_ = {"-host-id", "7"};
  ASSERT_TRUE(Parse().ok());
  config_->SetMultiple({{"log-level", "6"},
                        {"log-type", "syslog"},
                        {"host-id", "8"},
                        {"robust-rate", "fast"},
                        {"no-such-option", "1"}});
  EXPECT_EQ(log_level_, 6);
  EXPECT_EQ(log_type_, "stderr");
  EXPECT_EQ(host_id_, 7u);
  EXPECT_EQ(robust_rate_, 1);
  // What the API set counts as set: a second table does not override it.
  config_->SetMultiple({{"log-level", "2"}});
  EXPECT_EQ(log_level_, 6);
}

struct FileCase {
  const char* what;
  std::string contents;
  std::string error;  // after "<path>: "; empty: success
};

TEST_F(ConfigTest, ConfigurationFileTable) {
  const FileCase cases[] = {
      {"number as integer", R"({"host-id": 12345678})",
       R"(invalid value "1.2345678e+07" for flag -host-id: parse error)"},
      {"string as integer", R"({"host-id": "12345678"})", ""},
      {"number as duration", R"({"robust-timeout": 5})",
       R"(invalid value "5" for flag -robust-timeout: parse error)"},
      {"string as duration", R"({"robust-timeout": "5s"})", ""},
      {"number as float", R"({"robust-rate": 0.25})", ""},
      {"undefined member", R"({"colour": "red"})", ""},
      {"boolean", R"({"fetch-config": false})", ""},
      {"null into text", R"({"log-type": null})", ""},
      {"empty file", "", "invalid JSON at offset 0: incomplete JSON"},
      {"array", "[1, 2]", "configuration is not a JSON object but an array"},
      {"bad syntax", "{log-level: 3}", "invalid JSON at offset 1: syntax error"},
      {"null into integer", R"({"log-level": null})",
       R"(invalid value "<nil>" for flag -log-level: parse error)"},
      {"array into boolean", R"({"fetch-config": [true]})",
       R"(invalid value "[true]" for flag -fetch-config: parse error)"},
  };
  for (const FileCase& c : cases) {
    Define();
    host_id_ = 0;
    const std::string path = dir_.Write("a.conf", c.contents);
    base::Error err = Parse();
    if (c.error.empty()) {
      EXPECT_TRUE(err.ok()) << c.what << ": " << err.message();
    } else {
      EXPECT_EQ(err.message(), path + ": " + c.error) << c.what;
    }
  }
  EXPECT_EQ(host_id_, 0u);
}

TEST_F(ConfigTest, FileValuesLandInTheirVariables) {
  dir_.Write("a.conf", R"({"host-id": "0x10", "robust-timeout": "1m30s", "robust-rate": 1e6,
                          "fetch-config": "f", "log-type": null})");
  ASSERT_TRUE(Parse().ok());
  EXPECT_EQ(host_id_, 16u);
  EXPECT_EQ(robust_timeout_, seconds(90));
  EXPECT_EQ(robust_rate_, 1e6);
  EXPECT_FALSE(fetch_config_);
  EXPECT_EQ(log_type_, "<nil>");
}

TEST_F(ConfigTest, FileErrorStopsTheFileAndTheList) {
  // Members apply in order of name: host-id fails before log-level is reached, and the second
  // file is not read.
  dir_.Write("a.conf", R"({"log-level": 7, "host-id": 1.5, "api-token": "t"})");
  dir_.Write("b.conf", R"({"log-type": "stderr"})");
  EXPECT_THAT(Parse().message(), HasSubstr("for flag -host-id"));
  EXPECT_EQ(api_token_, "t");
  EXPECT_EQ(log_level_, 4);
  EXPECT_EQ(log_type_, "file");
}

TEST_F(ConfigTest, UnreadableFiles) {
  const std::string missing = dir_.Path("missing.conf");
  const std::string directory = dir_.Path("d.conf");
  std::filesystem::create_directory(directory);
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string error;
  } cases[] = {
      {"missing default files", {}, {}, ""},
      {"missing file named on the command line",
       {"-config-file=" + missing},
       {},
       "open " + missing + ": no such file or directory"},
      {"missing file named in the environment",
       {},
       {"HV_CONFIG_FILE=" + missing},
       "open " + missing + ": no such file or directory"},
      {"empty piece of a named list",
       {"-config-file", dir_.Write("ok.conf", "{}") + ","},
       {},
       "open : no such file or directory"},
      {"named file that cannot be read",
       {"-config-file=" + directory},
       {},
       "read " + directory + ": is a directory"},
      {"empty named list", {"-config-file="}, {}, ""},
  };
  for (const auto& c : cases) {
    Define();
    args_ = c.args;
    env_ = c.env;
    EXPECT_EQ(Parse().message(), c.error) << c.what;
  }
  // A default file that cannot be read is skipped.
  Define();
  args_.clear();
  env_.clear();
  config_->config_file = directory + "," + dir_.Write("b.conf", R"({"log-level": 1})");
  EXPECT_TRUE(Parse().ok());
  EXPECT_EQ(log_level_, 1);
  // ReadFile on its own follows the same rule.
  EXPECT_TRUE(config_->ReadFile(missing).ok());
}

TEST_F(ConfigTest, EqualsSignInPrefixStopsEverything) {
  config_->env_prefix = "H=V";
  args_ = {"-log-level", "2"};
  dir_.Write("a.conf", R"({"host-id": "3"})");
  EXPECT_EQ(Parse().message(), "invalid character in environment prefix: '='");
  EXPECT_EQ(log_level_, 4);
  EXPECT_EQ(host_id_, 0u);
}

TEST_F(ConfigTest, CommandLineErrorStopsEverything) {
  args_ = {"-log-level", "2", "-nope"};
  env_ = {"HV_HOST_ID=3"};
  EXPECT_EQ(Parse().message(), "flag provided but not defined: -nope");
  EXPECT_EQ(host_id_, 0u);
}

TEST_F(ConfigTest, ParseUsesTheGivenListOverTheProcessArguments) {
  args_ = {"-log-level=1"};
  ASSERT_TRUE(config_->Parse({"-log-level=2", "positional"}).ok());
  EXPECT_EQ(log_level_, 2);
  EXPECT_EQ(config_->Args(), std::vector<std::string>{"positional"});
}

TEST_F(ConfigTest, VersionPrintsAndExitsBeforeOtherSources) {
  args_ = {"-version", "-h"};
  env_ = {"HV_LOG_LEVEL=6"};
  base::Error err;
  EXPECT_EQ(ParseExits(&err), 0);
  EXPECT_EQ(out_.str(), "prog version 1.2.3\n");
  EXPECT_EQ(log_level_, 4);
}

TEST_F(ConfigTest, HelpPrintsUsageAfterAllSourcesAndExits) {
  for (const auto& [args, env] :
       std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
           {{"-h"}, {}}, {{"--help"}, {}}, {{}, {"HV_HELP=true"}}}) {
    Define();
    out_.str("");
    args_ = args;
    env_ = env;
    dir_.Write("a.conf", R"({"log-level": 5})");
    base::Error err;
    EXPECT_EQ(ParseExits(&err), 0);
    EXPECT_THAT(out_.str(), HasSubstr("  -log-level                   \"5\"\n"));
    EXPECT_THAT(out_.str(), Not(HasSubstr("help-secret")));
  }
}

// The whole usage text, byte for byte: help texts in column 31 (on the next line when the
// option's head is longer than 30 characters), defaults and current values quoted with escapes,
// hidden options left out, the sensitive value masked.
TEST(ConfigUsageTest, GoldenText) {
  std::ostringstream out;
  Process p;
  p.out = &out;
  Config c(std::move(p));
  c.name = "prog";
  c.synopsis = "Test program.\nSecond line.";
  c.config_file = "/etc/prog/a.conf,/etc/prog/b.conf";
  c.Init();
  int64_t level = 4;
  std::string exactly30 = "1234567";  //   -name20_____________="1234567" is 30 characters
  std::string exactly31 = "12345678";
  std::string quoted = "say \"hi\"\t\\";
  std::string token = "hunter2";
  std::string long_name_value = "v";
  nanoseconds wait = seconds(90);
  double rate = 0.5;
  bool secret = false;
  c.Add(&level, "log-level", "Logging level");
  c.Add(&exactly30, "name17___________", "Thirty");
  c.Add(&exactly31, "name17__________b", "Thirty-one");
  c.Add(&quoted, "quoted", "Escapes");
  c.Add(&token, "api-token", "The token");
  c.Add(&long_name_value, "a-very-long-option-name-beyond-27", "Long name");
  c.Add(&wait, "wait", "Wait time");
  c.Add(&rate, "rate", "Rate");
  c.Add(&secret, "secret", "Hidden");
  c.Hide("secret", "secret");
  c.Sensitive("api-token");
  ASSERT_TRUE(c.Set("log-level", "6").ok());
  ASSERT_TRUE(c.Set("api-token", "s3cr3t").ok());

  c.Usage(false);
  EXPECT_EQ(out.str(),
            "prog is Test program.\n"
            "Second line.\n"
            "\n"
            "  -a-very-long-option-name-beyond-27=\"v\"\n"
            "                               Long name\n"
            "  -api-token=\"********\"        The token\n"
            "  -config-file=\"/etc/prog/a.conf,/etc/prog/b.conf\"\n"
            "                               Read configuration from this array of files\n"
            "  -help=\"false\"                Show this usage message\n"
            "  -log-level=\"4\"               Logging level\n"
            "  -name17___________=\"1234567\" Thirty\n"
            "  -name17__________b=\"12345678\"\n"
            "                               Thirty-one\n"
            "  -quoted=\"say \\\"hi\\\"\\t\\\\\"     Escapes\n"
            "  -rate=\"0.5\"                  Rate\n"
            "  -version=\"false\"             Show version and exit\n"
            "  -wait=\"1m30s\"                Wait time\n"
            "\n"
            "  Flag                         Current value\n"
            "--------------------------------------------\n"
            "  -a-very-long-option-name-beyond-27 \"v\"\n"
            "  -api-token                   \"********\"\n"
            "  -config-file                 \"/etc/prog/a.conf,/etc/prog/b.conf\"\n"
            "  -help                        \"false\"\n"
            "  -log-level                   \"6\"\n"
            "  -name17___________           \"1234567\"\n"
            "  -name17__________b           \"12345678\"\n"
            "  -quoted                      \"say \\\"hi\\\"\\t\\\\\"\n"
            "  -rate                        \"0.5\"\n"
            "  -version                     \"false\"\n"
            "  -wait                        \"1m30s\"\n");
  EXPECT_EQ(out.str().find("s3cr3t"), std::string::npos);
  EXPECT_EQ(out.str().find("hunter2"), std::string::npos);

  out.str("");
  c.Usage(true);
  EXPECT_THAT(out.str(), HasSubstr("  -h=\"false\"                   Show this usage message\n"));
  EXPECT_THAT(out.str(), HasSubstr("  -secret=\"false\"              Hidden\n"));
  EXPECT_THAT(out.str(), HasSubstr("  -secret                      \"false\"\n"));
}

TEST_F(ConfigTest, CurrentConfigListsEveryOptionWithItsMark) {
  args_ = {"-api-token=tok", "-robust-timeout=2m"};
  ASSERT_TRUE(Parse().ok());
  const CurrentOptions current = config_->CurrentConfig();
  EXPECT_EQ(current.size(), 12u);
  EXPECT_EQ(current.at("api-token"), (CurrentOption{"tok", true}));
  EXPECT_EQ(current.at("robust-timeout"), (CurrentOption{"2m0s", false}));
  EXPECT_EQ(current.at("robust-rate"), (CurrentOption{"1", false}));
  EXPECT_EQ(current.at("h"), (CurrentOption{"false", false}));
  EXPECT_EQ(current.at("config-file").value, dir_.Path("a.conf") + "," + dir_.Path("b.conf"));
}

TEST(ConfigRedactTest, UsageAndCurrentConfigShowTheRedactedValue) {
  std::ostringstream out;
  Process p;
  p.args = [] { return std::vector<std::string>{"-proxy=http://u:pw@h:1"}; };
  p.environment = [] { return std::vector<std::string>(); };
  p.out = &out;
  p.exit = [](int) {};
  Config config(p);
  config.name = "prog";
  std::string proxy = "http://d:dpw@default:2";
  std::string plain;
  config.Add(&proxy, "proxy", "a proxy");
  config.Add(&plain, "plain", "no redactor");
  config.Redact("proxy", [](std::string_view v) {
    const size_t at = v.rfind('@');
    return at == std::string_view::npos ? std::string(v) : "x" + std::string(v.substr(at));
  });
  ASSERT_FALSE(config.Parse());
  EXPECT_EQ(config.CurrentConfig().at("proxy"), (CurrentOption{"x@h:1", false}));
  EXPECT_EQ(config.CurrentConfig().at("plain"), (CurrentOption{"", false}));
  config.Usage(true);
  EXPECT_THAT(out.str(), HasSubstr("-proxy=\"x@default:2\""));
  EXPECT_THAT(out.str(), HasSubstr("\"x@h:1\""));
  EXPECT_THAT(out.str(), Not(HasSubstr("pw")));
  proxy = "http://plain:3";  // nothing to hide: shown whole
  EXPECT_EQ(config.CurrentConfig().at("proxy"), (CurrentOption{"http://plain:3", false}));
}

TEST(ConfigNormalizeTest, Table) {
  Config c(Process{});
  c.env_prefix = "HV";
  const std::map<std::string, std::string> want = {
      {"log-level", "2"},     // the later entry for the same name wins
      {"api-token", "a=b="},  // the value is everything after the first "="
      {"x", ""},              // empty values are kept
      {"a-b-c", "1"},
      {"", "empty name"},
  };
  EXPECT_EQ(
      c.Normalize({"HV_LOG_LEVEL=6", "HV_API_TOKEN=a=b=", "HV_X=", "HV_A_B_C=1", "HV_Log_Level=2",
                   "hv_host_id=1", "HVHOST=1", "HV_NOVALUE", "XHV_Y=1", "HV_=empty name"}),
      want);
}

enum class Mode : uint8_t { kA = 0, kB = 1 };

// A program-supplied kind that is not a Value subclass.
struct Endpoint {
  base::Error Set(std::string_view text) {
    if (text.find(':') == std::string_view::npos) return base::Error("missing port");
    address = std::string(text);
    return base::Error();
  }
  std::string String() const { return address; }
  std::string address = "127.0.0.1:1";
};

TEST(ConfigAddTest, BindsEveryKindWithItsCurrentValueAsDefault) {
  Config c(Process{});
  int32_t small = -3;
  uint32_t usmall = 3;
  Mode mode = Mode::kB;
  Endpoint endpoint;
  std::string s = "x";
  int pin = 1234;
  c.AddMultiple({
      {"small", Option{"a 32-bit int", &small}},
      {"usmall", Option{"a 32-bit uint", &usmall, true}},
      {"mode", Option{"an enumeration", &mode}},
      {"endpoint", Option{"host:port", &endpoint}},
      {"s", Option{"text", &s, false, true}},
      {"pin", Option{"a secret number", &pin, true, true}},
  });
  EXPECT_EQ(c.Lookup("small")->def_value, "-3");
  EXPECT_EQ(c.Lookup("mode")->def_value, "1");
  EXPECT_EQ(c.Lookup("endpoint")->def_value, "127.0.0.1:1");
  ASSERT_TRUE(c.Parse({"-small=-0x80000000", "-mode=0", "-endpoint", "h:2"}).ok());
  EXPECT_EQ(small, INT32_MIN);
  EXPECT_EQ(mode, Mode::kA);
  EXPECT_EQ(endpoint.address, "h:2");
  EXPECT_EQ(c.Set("small", "2147483648").message(), "value out of range");
  EXPECT_EQ(c.Set("endpoint", "nohost").message(), "missing port");
  EXPECT_EQ(c.Parse({"-usmall=-1"}).message(),
            "invalid value \"-1\" for flag -usmall: parse error");
  EXPECT_TRUE(c.CurrentConfig().at("s").sensitive);
  // A sensitive value that does not convert is not echoed, wherever it comes from.
  EXPECT_EQ(c.Parse({"-pin", "hunter2"}).message(),
            "invalid value \"********\" for flag -pin: parse error");
  EXPECT_EQ(c.ReadJsonBuffer(R"({"pin": "hunter2"})").message(),
            "invalid value \"********\" for flag -pin: parse error");
  EXPECT_EQ(pin, 1234);
}

TEST(ConfigAddTest, ProgrammingErrorsAreFaults) {
  Config c(Process{});
  bool b = false;
  c.Add(&b, "b", "");
  const struct {
    std::function<void()> add;
    const char* fault;
  } cases[] = {
      {[&] { c.Add(nullptr, "none", ""); }, "variable type not supported for option none"},
      {[&] { c.Add(static_cast<int*>(nullptr), "nullint", ""); },
       "variable type not supported for option nullint"},
      {[&] {
         c.AddMultiple({{"empty", Option{"no variable", VarPtr()}}});
       },
       "variable type not supported for option empty"},
      {[&] { c.Add(&b, "b", ""); }, "flag redefined: b"},
      {[&] { c.Add(&b, "help", ""); }, "flag redefined: help"},
  };
  for (const auto& tc : cases) {
    try {
      tc.add();
      ADD_FAILURE() << "no fault: " << tc.fault;
    } catch (const base::TaskFault& f) {
      EXPECT_STREQ(f.what(), tc.fault);
    }
  }
}

TEST(ConfigReadJsonBufferTest, SkipsOptionsAlreadySet) {
  Config c(Process{});
  int64_t n = 0;
  int64_t m = 0;
  c.Add(&n, "n", "");
  c.Add(&m, "m", "");
  ASSERT_TRUE(c.Set("n", "1").ok());
  // n is set, so its bad value is never converted; m is applied.
  EXPECT_TRUE(c.ReadJsonBuffer(R"({"n": "bad", "m": 2, "other": [1]})").ok());
  EXPECT_EQ(n, 1);
  EXPECT_EQ(m, 2);
}

}  // namespace
}  // namespace hv::config
