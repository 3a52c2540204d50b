/*
 * Tests the reload path: how ReadConfigAgain ranks the command line, the environment, the file and
 * the values fetched from the API; how PlanReload splits changed options into live ones and ones
 * that need a restart; and what Reloader::Reload does to the log level and which lines it logs.
 * The fixture captures log lines and gives each test its own configuration file in the test
 * temporary directory. Process() points the command line at that file, so a test can rewrite the
 * file between reads, as an operator would before a SIGHUP.
 */
#include "app/reload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log/capture_sink.h"

namespace hv::app {
namespace {

namespace fs = std::filesystem;

// A process with the given command line and environment whose configuration file the test
// rewrites.
class ReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::UseCaptureSink();
    log::SetLevel(log::kInfo);
    // The pid and the test name both go into the file name, so separate test processes and
    // separate tests never share a file.
    file_ = fs::path(::testing::TempDir()) /
            ("reload_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
  }
  void TearDown() override { fs::remove(file_); }

  void WriteFile(const std::string& json) { std::ofstream(file_) << json; }
  config::Process Process() const {
    config::Process p;
    p.args = [f = file_.string()] {
      return std::vector<std::string>{"-config-file=" + f, "-api-token=secret-1"};
    };
    // OTHER=1 is an unrelated variable; the reads below must still succeed with it present.
    p.environment = [] { return std::vector<std::string>{"HV_HOST_ID=5", "OTHER=1"}; };
    return p;
  }
  // The lines at `level`, without the date and pid.
  std::vector<std::string> Lines(log::LogLevel level) const {
    std::vector<std::string> out;
    for (const log::CaptureSink::Line& l : sink_->Lines()) {
      if (l.level != level) continue;
      // For a captured line such as "... pid[42] reload: x\n", the inner find locates "pid[", the
      // outer find locates the "] " after it, and +2 lands on "reload".
      const size_t text = l.text.find("] ", l.text.find("pid[")) + 2;  // after "pid[n] "
      out.push_back(l.text.substr(text, l.text.size() - text - 1));    // without the line feed
    }
    return out;
  }

  log::CaptureSink* sink_ = nullptr;
  fs::path file_;
};

TEST_F(ReloadTest, ReadsEverySourceInItsOrderOfPrecedence) {
  // The file also sets the informational option help; ReadConfigAgain drops its output and ignores
  // its exit, so the read still succeeds.
  WriteFile(R"({"log-level":"6","aggr-uri":"127.0.0.1:9","host-id":"9","help":"true"})");
  Settings s;
  base::Result<config::CurrentOptions> read =
      ReadConfigAgain(s, {{"backlog", "7"}, {"log-level", "2"}}, Process());
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(s.log_level, 6);           // the file wins over the API
  EXPECT_EQ(s.backlog, 7);             // the API fills what no local source set
  // The file says 9 and the environment says 5; the environment wins.
  EXPECT_EQ(s.host_id, 5u);            // the environment wins over the file
  EXPECT_EQ(s.api_token, "secret-1");  // the command line
  EXPECT_EQ(s.aggr_uri, "127.0.0.1:9");
  EXPECT_EQ(read->at("log-level").value, "6");
  // api-token is marked sensitive, which is what makes Reload print "(secret)" instead of its
  // value for a live option.
  EXPECT_TRUE(read->at("api-token").sensitive);

  // Truncated JSON must fail the read, and the error must name the file.
  WriteFile(R"({"log-level": )");
  Settings t;
  read = ReadConfigAgain(t, {}, Process());
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().message().find(file_.string()), std::string::npos)
      << read.error().message();
}

TEST_F(ReloadTest, PlanSplitsLiveOptionsFromThoseNeedingARestart) {
  const config::CurrentOptions before = {{"log-level", {"4", false}},
                                         {"aggr-uri", {"127.0.0.1:8032", false}},
                                         {"api-token", {"a", true}},
                                         {"backlog", {"5", false}},
                                         {"help", {"false", false}}};
  config::CurrentOptions after = before;
  // Identical values give an empty plan.
  EXPECT_EQ(PlanReload(before, after), ReloadPlan{});
  after["log-level"].value = "6";
  after["api-token"].value = "b";
  after["backlog"].value = "9";
  // help changes, but informational options count in neither list.
  after["help"].value = "true";
  // An option missing from the earlier values counts as changed.
  after["enable-rw-timeouts"] = {"true", false};  // an option the earlier values lack
  // Each list is in name order: enable-rw-timeouts before log-level, api-token before backlog.
  EXPECT_EQ(PlanReload(before, after),
            (ReloadPlan{{"enable-rw-timeouts", "log-level"}, {"api-token", "backlog"}}));
}

TEST_F(ReloadTest, AppliesTheLogLevelAndNamesWhatNeedsARestart) {
  WriteFile(R"({"log-level":"4","aggr-uri":"127.0.0.1:8032","api-token":"x"})");
  Settings start;
  base::Result<config::CurrentOptions> current = ReadConfigAgain(start, {}, Process());
  ASSERT_TRUE(current.ok()) << current.error().message();
  Reloader reloader(*current, {});

  // log-level is live, so it is applied. aggr-uri changes and proxy-uri is new, so both need a
  // restart. api-token still comes from the command line, so it is unchanged. That gives 1 applied
  // and 2 waiting.
  WriteFile(R"({"log-level":"6","aggr-uri":"127.0.0.1:9999","proxy-uri":"http://u:pw@p:3128"})");
  reloader.Reload(Process());
  // The test expects level 6 to map to kDebug.
  EXPECT_EQ(log::CurrentLevel(), log::kDebug);
  EXPECT_EQ(Lines(log::kInfo),
            (std::vector<std::string>{
                "reload: log-level set to 6",
                "reload: configuration read again: 1 applied, 2 waiting for a restart"}));
  EXPECT_EQ(Lines(log::kWarn),
            (std::vector<std::string>{
                "reload: aggr-uri changed; the new value takes effect at the next start",
                "reload: proxy-uri changed; the new value takes effect at the next start"}));
  // Options that need a restart are named without their values, so neither the password in
  // proxy-uri nor the new port reaches any line.
  for (const std::string& l : sink_->Texts()) {
    EXPECT_EQ(l.find("pw"), std::string::npos) << l;
    EXPECT_EQ(l.find("9999"), std::string::npos) << l;
  }

  // A file that does not parse leaves everything as it is.
  sink_->Clear();
  // The truncated file fails the read, so the level set by the previous reload stays.
  WriteFile(R"({"log-level":"2",)");
  reloader.Reload(Process());
  EXPECT_EQ(log::CurrentLevel(), log::kDebug);
  ASSERT_EQ(Lines(log::kWarn).size(), 1u);
  EXPECT_EQ(Lines(log::kWarn)[0].rfind("reload: configuration not read: ", 0), 0u);
  EXPECT_NE(Lines(log::kWarn)[0].find("; the current values stay"), std::string::npos);
  // The log level is process-wide, so it is reset here rather than left at DEBUG.
  log::SetLevel(log::kInfo);
}

}  // namespace
}  // namespace hv::app
