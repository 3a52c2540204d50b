/*
 * Checks the option table against its users. One group compares the registered, hidden and
 * sensitive name lists in exact order. Others print the defaults back through a real Config, and
 * check that the usage text hides hidden options and never prints secret values. Further tests
 * cover the build line and licence text shapes, JoinPath, the allow-list filter for values fetched
 * from the API, and the manual page against every flag the Config defines. Each Config is built on
 * QuietProcess, so nothing is read from the real command line or environment.
 */
#include "app/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/fetched_config.h"
#include "app/man_page.h"
#include "config/config.h"

namespace hv::app {
namespace {

// Supplies no arguments and no environment, sends output to the given stream, and turns any exit
// the Config attempts into a test failure instead of ending the test process.
config::Process QuietProcess(std::ostream* out) {
  config::Process p;
  p.args = [] { return std::vector<std::string>{}; };
  p.environment = [] { return std::vector<std::string>{}; };
  p.out = out;
  p.exit = [](int status) { FAIL() << "exit " << status; };
  return p;
}

// The exact order matters because the manual page and usage text follow registration order, and
// the hidden list is compared in the order it is handed to the library.
TEST(OptionTableTest, RegistersEveryOptionInOrder) {
  EXPECT_THAT(
      RegisteredOptionNames(),
      testing::ElementsAre(
          "build-version", "robust-rate", "robust-timeout", "aggr-uri", "aggr-bin-uri",
          "aggr-unix-bin-uri", "status-uri", "statsd-uri", "statsd-tags", "statsd-timer-stats",
          "host-id", "proxy-uri", "api-uri", "override-os-certs", "api-token", "backlog", "license",
          "log-dir", "save-file", "log-type", "log-level", "log-max-size", "log-max-backups",
          "profiling", "fetch-config", "lock-dir", "pid-dir", "max-query-metrics", "max-series",
          "compress-metrics", "compression-level", "dump-bucket", "dump-key", "dump-secret",
          "dump-endpoint", "dump-region", "dump-signature", "spool-dir", "spool-max-bytes",
          "enable-rw-timeouts", "audit-cancelled-conns", "help-secret"));
  EXPECT_THAT(HiddenOptionNames(),
              testing::ElementsAre(
                  "build-version", "robust-rate", "robust-timeout", "license", "help-secret",
                  "fetch-config", "profiling", "pid-dir", "max-query-metrics", "aggr-unix-bin-uri",
                  "dump-bucket", "dump-key", "dump-secret", "dump-endpoint", "dump-region",
                  "dump-signature", "spool-dir", "spool-max-bytes", "override-os-certs",
                  "enable-rw-timeouts", "audit-cancelled-conns", "max-series"));
  EXPECT_THAT(SensitiveOptionNames(), testing::ElementsAre("api-token", "dump-secret"));
}

// Only defaults with a stable text form are compared; members left out, such as status-uri, are
// not pinned by this test.
TEST(OptionTableTest, DefaultsPrintBackInTheirTextForms) {
  std::ostringstream out;
  config::Config cfg(QuietProcess(&out));
  Settings s;
  DefineOptions(cfg, s);
  const config::CurrentOptions cur = cfg.CurrentConfig();
  const std::vector<std::pair<std::string, std::string>> want = {
      {"config-file", "/etc/halvory/hv-aggregator.conf,/etc/halvory/global.conf"},
      {"robust-rate", "1"},
      {"robust-timeout", "5s"},
      {"aggr-uri", "127.0.0.1:8032"},
      {"aggr-bin-uri", "127.0.0.1:8034"},
      {"aggr-unix-bin-uri", ""},
      {"statsd-uri", ""},
      {"statsd-tags", ""},
      {"statsd-timer-stats", "count,max,p95"},
      {"host-id", "0"},
      {"api-uri", "https://api.halvory.com/api"},
      {"backlog", "5"},
      {"log-dir", "/var/log/halvory/"},
      {"save-file", "/var/lib/halvory/aggregator.dat"},
      {"log-type", "file"},
      {"log-level", "4"},
      {"log-max-size", "50"},
      {"log-max-backups", "5"},
      {"fetch-config", "true"},
      {"lock-dir", "/var/lock/halvory"},
      {"pid-dir", "/var/run"},
      {"max-query-metrics", "-1"},
      {"max-series", "250000"},
      {"compress-metrics", "true"},
      {"compression-level", "-1"},
      {"dump-endpoint", "https://s3.amazonaws.com"},
      {"dump-region", "us-east-1"},
      {"dump-signature", "v4"},
      {"spool-dir", "/var/lib/halvory/spool/"},
      {"spool-max-bytes", "268435456"},
      {"help-secret", "false"},
  };
  for (const auto& [name, value] : want) {
    ASSERT_TRUE(cur.contains(name)) << name;
    EXPECT_EQ(cur.at(name).value, value) << name;
  }
  // Four more options than the table: those the library defines itself, of which config-file is
  // one.
  EXPECT_EQ(cur.size(), RegisteredOptionNames().size() + 4);
  EXPECT_TRUE(cur.at("api-token").sensitive);
  EXPECT_TRUE(cur.at("dump-secret").sensitive);
  EXPECT_FALSE(cur.at("dump-key").sensitive);
}

// The secrets are set through Parse, so masking is checked for real values, not just for the empty
// defaults.
TEST(OptionTableTest, UsageHidesTheHiddenOptionsAndMasksSecrets) {
  std::ostringstream out;
  config::Config cfg(QuietProcess(&out));
  Settings s;
  DefineOptions(cfg, s);
  ASSERT_FALSE(cfg.Parse({"-api-token=tok-123", "-dump-secret=shh"}));
  cfg.Usage(false);
  const std::string plain = out.str();
  EXPECT_THAT(plain, testing::StartsWith("hv-aggregator is Halvory's metrics collector"));
  EXPECT_THAT(plain, testing::HasSubstr("  -log-level=\"4\"               Logging level (DISABLED, "
                                        "FATAL, ... DEBUG)\n"));
  EXPECT_THAT(plain, testing::Not(testing::HasSubstr("-help-secret")));
  EXPECT_THAT(plain, testing::Not(testing::HasSubstr("-dump-endpoint")));
  // The stream is cleared so the second check sees only the Usage(true) output.
  out.str("");
  cfg.Usage(true);
  const std::string all = out.str();
  EXPECT_THAT(all, testing::HasSubstr("-help-secret"));
  EXPECT_THAT(all, testing::HasSubstr("-dump-endpoint=\"https://s3.amazonaws.com\""));
  EXPECT_THAT(all, testing::Not(testing::HasSubstr("tok-123")));
  EXPECT_THAT(all, testing::Not(testing::HasSubstr("shh")));
}

// The date is in ISO form, the toolchain text starts with a non-space, and the revision is exactly
// 40 lowercase hex digits.
TEST(BuildLineTest, EndsWithTheSourceRevision) {
  const std::string line(BuildLine());
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(# Built \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d with \S.* at [0-9a-f]{40})")))
      << line;
}

// The 20000-character floor and the four package notices show that the library licence texts are
// built in after the program's own terms.
TEST(LicenseTextTest, StartsWithTheTermsAndCarriesTheLibraryNotices) {
  const std::string text(LicenseText());
  EXPECT_THAT(text, testing::StartsWith("hv-aggregator: Halvory's metrics collector"));
  EXPECT_GT(text.size(), 20000u);
  for (const char* pkg : {"libssl3", "zlib1g", "libc6", "libstdc++6"}) {
    EXPECT_THAT(text, testing::HasSubstr(std::string("(Debian package ") + pkg + ")")) << pkg;
  }
}

// These cases cover a trailing slash, no slash, a doubled slash that collapses to one, the root
// directory and an empty directory that yields the bare name.
TEST(JoinPathTest, JoinsWithOneSlash) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/var/log/halvory/", "hv-aggregator.log", "/var/log/halvory/hv-aggregator.log"},
      {"/var/log/halvory", "hv-aggregator.log", "/var/log/halvory/hv-aggregator.log"},
      {"logs//", "a.log", "logs/a.log"},
      {"/", "a.log", "/a.log"},
      {"", "a.log", "a.log"},
  };
  for (const auto& [dir, name, want] : cases) EXPECT_EQ(JoinPath(dir, name), want) << dir;
}

// Only the options safe to steer from the service are taken from the API, each within its
// range; everything else of the table is refused by name, and names of no option are dropped.
TEST(FetchedConfigTest, AllowListWithRanges) {
  std::vector<std::string> known = RegisteredOptionNames();
  // This adds max-series a second time, since the table already registers it; the filter is only
  // given names, so the duplicate does not change the result.
  known.push_back("max-series");  // an option of another part of the agent, when it exists
  // The map mixes allowed values, out-of-range and invalid values, options that are never
  // steerable and three names of no option. The three unknown names are "profiling-typo",
  // "compression-level " with a trailing space and "compress-metrics-x".
  const std::map<std::string, std::string> fetched = {
      {"backlog", "120"},
      {"log-level", "6"},
      {"compress-metrics", "false"},
      {"compression-level", "9"},
      {"max-query-metrics", "-1"},
      {"profiling", "cpu/30s"},
      {"robust-timeout", "10s"},
      {"max-series", "200000"},
      {"log-max-size", "0"},
      {"log-max-backups", "1000"},
      {"robust-rate", "inf"},
      {"profiling-typo", "x"},
      {"compression-level ", "1"},
      {"save-file", "/etc/shadow"},
      {"aggr-uri", "0.0.0.0:8032"},
      {"statsd-uri", "tcp://0.0.0.0:8125"},
      {"statsd-tags", "user"},
      {"proxy-uri", "http://a:b@c"},
      {"dump-endpoint", "https://elsewhere"},
      {"api-token", "t"},
      {"lock-dir", "/tmp"},
      {"compress-metrics-x", "1"},
      {"audit-cancelled-conns", "maybe"},
  };
  const FetchedConfig got = FilterFetchedConfig(fetched, known);
  // Of the three unknown names, none shows up here or in the refusals below: they are dropped
  // without a warning.
  EXPECT_EQ(got.allowed, (std::map<std::string, std::string>{{"backlog", "120"},
                                                             {"compress-metrics", "false"},
                                                             {"compression-level", "9"},
                                                             {"log-level", "6"},
                                                             {"max-query-metrics", "-1"},
                                                             {"max-series", "200000"},
                                                             {"profiling", "cpu/30s"},
                                                             {"robust-timeout", "10s"}}));
  // Refusals come in name order, the map's order. The range text shows that a local value can be
  // legal yet refused from the API: for example log-max-size 0 disables rotation locally but falls
  // outside 1 to 1000.
  EXPECT_THAT(got.refused,
              testing::ElementsAre(RefusedOption{"aggr-uri", "not taken from the API"},
                                   RefusedOption{"api-token", "not taken from the API"},
                                   RefusedOption{"audit-cancelled-conns", "not a valid value"},
                                   RefusedOption{"dump-endpoint", "not taken from the API"},
                                   RefusedOption{"lock-dir", "not taken from the API"},
                                   RefusedOption{"log-max-backups", "out of range (1 to 100)"},
                                   RefusedOption{"log-max-size", "out of range (1 to 1000)"},
                                   RefusedOption{"proxy-uri", "not taken from the API"},
                                   RefusedOption{"robust-rate", "out of range (0.01 to 1000)"},
                                   RefusedOption{"save-file", "not taken from the API"},
                                   RefusedOption{"statsd-tags", "not taken from the API"},
                                   RefusedOption{"statsd-uri", "not taken from the API"}));
  // Every row of the allow-list is an option of the table (or the series cap of the accumulator).
  for (const auto& [name, range] : ApiSteerableOptions()) {
    EXPECT_TRUE(std::find(known.begin(), known.end(), name) != known.end()) << name;
  }
}

// The manual page lists every option -help-secret prints, with the same default and help text.
TEST(ManPageTest, ListsEveryOptionOfTheTable) {
  std::ostringstream out;
  config::Config cfg(QuietProcess(&out));
  Settings s;
  DefineOptions(cfg, s);
  // ManPage builds its own Config internally; the local cfg only supplies the flags to compare
  // against.
  const std::string page = ManPage();
  EXPECT_EQ(page.rfind(".TH HV-AGGREGATOR 8 ", 0), 0u);
  // Only hyphens are escaped here, so the comparison relies on names, defaults and help texts
  // having no backslash or leading dot. Sensitive defaults are empty, which is why unmasked
  // defaults still match the page.
  auto roff = [](std::string t) {
    std::string o;
    for (char c : t) o += c == '-' ? std::string("\\-") : std::string(1, c);
    return o;
  };
  int options = 0;
  cfg.VisitAll([&](const config::Flag& f) {
    ++options;
    EXPECT_THAT(page, testing::HasSubstr(".TP\n\\fB\\-" + roff(f.name) + "\\fR=\\(dq" +
                                         roff(f.def_value) + "\\(dq\n" + roff(f.usage)))
        << f.name;
  });
  // Every visited flag, the library's four included, must have produced a matching entry above.
  EXPECT_EQ(options, static_cast<int>(RegisteredOptionNames().size()) + 4);
  for (const auto& [name, range] : ApiSteerableOptions()) {
    EXPECT_THAT(page, testing::HasSubstr("\\fB" + roff(name) + "\\fR\n" + roff(range)));
  }
}

}  // namespace
}  // namespace hv::app
