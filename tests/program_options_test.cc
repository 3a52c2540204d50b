// The informational options, their precedence, and the start-up checks of hv-aggregator.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// No configuration file and no HV_ variable from the test's own environment.
const std::vector<std::string> kCleanEnv = {"HV_CONFIG_FILE=", "HV_API_TOKEN", "HV_HOST_ID"};

struct InfoCase {
  std::vector<std::string> args;
  std::string wanted;  // "version", "usage", "secret-usage", "license", "build"
};

TEST(InformationalOptionsTest, PrintTheirTextAndExitZeroInOrderOfPrecedence) {
  TempDir dir("hv-program-info");
  const std::vector<InfoCase> cases = {
      {{"--version"}, "version"},
      {{"-version", "-help-secret"}, "version"},
      {{"-help"}, "usage"},
      {{"-h", "-license"}, "usage"},
      {{"-help-secret"}, "secret-usage"},
      {{"-help-secret", "-license"}, "secret-usage"},
      {{"-license"}, "license"},
      {{"-license", "-build-version"}, "license"},
      {{"-build-version"}, "build"},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Finished f = RunToEnd(dir, c.args, kCleanEnv);
    ASSERT_TRUE(f.status.has_value()) << "did not end";
    EXPECT_EQ(*f.status, (ExitStatus{true, 0, 0})) << f.err;
    if (c.wanted == "version") {
      EXPECT_EQ(f.out, "hv-aggregator version 1.7.199\n");
    } else if (c.wanted == "usage" || c.wanted == "secret-usage") {
      EXPECT_THAT(f.out, StartsWith("hv-aggregator is Halvory's metrics collector and API "
                                    "gateway agent.\nSee --license for the terms"));
      EXPECT_THAT(f.out, HasSubstr("  -api-token=\"\"                The token to use for API "
                                   "communications\n"));
      if (c.wanted == "usage") {
        EXPECT_THAT(f.out, Not(HasSubstr("-help-secret")));
      } else {
        EXPECT_THAT(f.out, HasSubstr("-dump-endpoint=\"https://s3.amazonaws.com\""));
        EXPECT_THAT(f.out, HasSubstr("-help-secret"));
      }
    } else if (c.wanted == "license") {
      EXPECT_THAT(f.out, StartsWith("hv-aggregator: Halvory's metrics collector"));
      EXPECT_THAT(f.out, HasSubstr("OpenSSL (Debian package libssl3)"));
    } else {
      EXPECT_TRUE(std::regex_match(
          f.out, std::regex("# Built \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d with .+ at "
                            "[0-9a-f]{40}\n")))
          << f.out;
    }
  }
}

TEST(InformationalOptionsTest, UsageNeverShowsTheToken) {
  TempDir dir("hv-program-info");
  Finished f = RunToEnd(dir, {"-api-token=very-secret-token", "-help"}, kCleanEnv);
  ASSERT_TRUE(f.status.has_value());
  EXPECT_EQ(f.status->code, 0);
  EXPECT_THAT(f.out, Not(HasSubstr("very-secret-token")));
}

struct CheckCase {
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string message;
};

TEST(StartupChecksTest, RefuseToStartWithExitStatusOne) {
  TempDir dir("hv-program-checks");
  std::vector<std::string> token_env = kCleanEnv;
  token_env.push_back("HV_API_TOKEN=tok");
  token_env.push_back("HV_HOST_ID=77");
  const std::vector<CheckCase> cases = {
      {{}, kCleanEnv, "] api-token flag required.\n"},
      {{"-api-token=tok"}, kCleanEnv, "] host-id flag required.\n"},
      {{"-api-token=tok", "-host-id=0"}, kCleanEnv, "host-id flag required.\n"},
      // The environment is enough to pass both checks; the log type is checked later.
      {{"-fetch-config=false", "-log-type=Syslog"},
       token_env,
       "illegal value for --log-type:Syslog\n"},
      {{"-api-token=tok", "-host-id=5", "-fetch-config=false", "-log-type=files"},
       kCleanEnv,
       "illegal value for --log-type:files\n"},
      {{"-api-token=tok", "-host-id=5", "-proxy-uri=ftp://proxy.example"},
       kCleanEnv,
       "bad proxy: unknown scheme ftp\n"},
      {{"-host-id=x"}, kCleanEnv, "invalid value \"x\" for flag -host-id"},
      {{"-no-such-option"}, kCleanEnv, "flag provided but not defined: -no-such-option\n"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Finished f = RunToEnd(dir, c.args, c.env);
    ASSERT_TRUE(f.status.has_value()) << "did not end";
    EXPECT_EQ(*f.status, (ExitStatus{true, 1, 0})) << f.err;
    EXPECT_THAT(f.err, HasSubstr(c.message));
    EXPECT_THAT(f.err, HasSubstr("[FATAL] pid["));
    EXPECT_EQ(f.out, "");
  }
}

TEST(StartupChecksTest, SyslogIsAValidLogType) {
  if (!std::filesystem::exists("/dev/log")) GTEST_SKIP() << "no system log socket /dev/log";
  AgentUnderTest a;
  ASSERT_TRUE(a.Start({"-log-type=syslog"}));
  EXPECT_THAT(a.Stderr(), Not(HasSubstr("syslog unsupported")));
  EXPECT_FALSE(a.agent->Wait(std::chrono::milliseconds(200)).has_value()) << "the agent ended:\n"
                                                                          << a.Stderr();
}

TEST(StartupChecksTest, ListenerRules) {
  TempDir dir("hv-program-listeners");
  const std::vector<std::string> base = {"-api-token=tok",
                                         "-host-id=5",
                                         "-fetch-config=false",
                                         "-config-file=",
                                         "-log-type=stderr",
                                         "-api-uri=http://127.0.0.1:9/api",
                                         "-lock-dir=" + dir.Path("lock")};
  struct ListenerCase {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<ListenerCase> cases = {
      {{"-aggr-uri=", "-aggr-bin-uri="}, "] no listening URIs\n"},
      {{"-aggr-uri=", "-aggr-bin-uri=", "-aggr-unix-bin-uri=/tmp/a.sock"},
       "binary UDS uri must start with / and end in .gob: /tmp/a.sock\n"},
      {{"-aggr-uri=", "-aggr-bin-uri=", "-aggr-unix-bin-uri=relative.gob"},
       "binary UDS uri must start with / and end in .gob: relative.gob\n"},
      {{"-aggr-uri=256.0.0.1:1", "-aggr-bin-uri="}, "[FATAL]"},
      {{"-aggr-uri=", "-aggr-bin-uri=", "-statsd-uri=tcp://127.0.0.1"},
       "listen tcp 127.0.0.1: address 127.0.0.1: missing port in address\n"},
      {{"-aggr-uri=", "-aggr-bin-uri=", "-statsd-uri=127.0.0.1:0", "-statsd-tags=status,,env"},
       "statsd-tags: empty tag key in status,,env\n"},
  };
  for (const ListenerCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = base;
    args.insert(args.end(), c.args.begin(), c.args.end());
    Finished f = RunToEnd(dir, args, kCleanEnv);
    ASSERT_TRUE(f.status.has_value()) << "did not end";
    EXPECT_EQ(*f.status, (ExitStatus{true, 1, 0})) << f.err;
    EXPECT_THAT(f.err, HasSubstr(c.message));
  }
}

// The options table of README.md is the -help-secret listing; this keeps the two together.
TEST(ReadmeTest, OptionsTableMatchesTheProgram) {
  TempDir dir("hv-program-readme");
  Finished all = RunToEnd(dir, {"-help-secret"}, kCleanEnv);
  Finished plain = RunToEnd(dir, {"-help"}, kCleanEnv);
  ASSERT_TRUE(all.status.has_value() && plain.status.has_value());
  const std::string readme = test_support::ReadFile(std::string(HV_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  const std::string listing = all.out.substr(0, all.out.find("\n\n  Flag"));
  const std::regex entry(R"re(\n  -([a-z0-9-]+)=("(?:[^"\\]|\\.)*")[ \n]*([^\n]*))re");
  int rows = 0;
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), entry);
       it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1], def = (*it)[2];
    std::string help = (*it)[3];
    for (size_t at = help.find('|'); at != std::string::npos; at = help.find('|', at + 2)) {
      help.insert(at, "\\");
    }
    const bool shown = plain.out.find("\n  -" + name + "=") != std::string::npos;
    const std::string row =
        "| `-" + name + "` | `" + def + "` | " + (shown ? "" : "hidden") + " | " + help + " |\n";
    EXPECT_THAT(readme, HasSubstr(row)) << "README.md lacks the row\n" << row;
    ++rows;
  }
  EXPECT_EQ(rows, 46);
}

}  // namespace
}  // namespace hv::program_test
