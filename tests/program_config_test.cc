// Configuration fetched from the API and the configuration report of hv-aggregator.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <boost/json.hpp>
#include <string>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using testing::HasSubstr;

TEST(ApiConfigTest, FetchedValuesFillOnlyUnsetOptionsAndTheReportMasksSecrets) {
  AgentUnderTest a(61);
  // The API offers a log level, a backlog, a text port and an API URL (never taken from the
  // API), a StatsD address (a listen address, never taken either), a secret (never taken
  // either) and an unknown option.
  ASSERT_TRUE(a.StartSink({}, R"({"log-level": "6", "backlog": "3", "aggr-uri": "127.0.0.1:1",
                                  "statsd-uri": "127.0.0.1:1",
                                  "api-uri": "http://127.0.0.1:1/api",
                                  "dump-secret": "fetched-secret", "colour": "blue"})"));
  ASSERT_TRUE(a.Start());
  // The agent runs: the text listener is on the local port, not the fetched one.
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        for (const auto& r : a.sink->Records()) {
          if (r.at("method").as_string() == "PUT" &&
              std::string(r.at("path").as_string()).ends_with("/config/current")) {
            return true;
          }
        }
        return false;
      },
      test_support::kDefaultDeadline, "the configuration report arrives"));

  boost::json::object elems;
  for (const auto& r : a.sink->Records()) {
    if (r.at("method").as_string() == "PUT") {
      EXPECT_EQ(r.at("path").as_string(), "/api/v2/hosts/61/agents/hv-aggregator/config/current");
      elems = boost::json::parse(r.at("body").as_string()).at("Elems").as_object();
    }
  }
  auto value = [&](const char* name) { return elems.at(name).at("Value").as_string(); };
  auto sensitive = [&](const char* name) { return elems.at(name).at("Sensitive").as_bool(); };
  EXPECT_EQ(value("log-level"), "6");
  EXPECT_EQ(value("backlog"), "3");
  EXPECT_EQ(value("aggr-uri"), "127.0.0.1:" + std::to_string(a.text_port));
  EXPECT_EQ(value("statsd-uri"), "");
  EXPECT_EQ(value("api-uri"), a.sink->BaseUri());
  EXPECT_EQ(value("host-id"), "61");
  // Secrets leave the host masked.
  EXPECT_EQ(value("api-token"), "********");
  EXPECT_TRUE(sensitive("api-token"));
  // A secret is never taken from the API: none is set, so none is reported.
  EXPECT_EQ(value("dump-secret"), "");
  EXPECT_TRUE(sensitive("dump-secret"));
  EXPECT_FALSE(sensitive("dump-key"));
  EXPECT_EQ(value("dump-endpoint"), "https://s3.amazonaws.com");
  EXPECT_FALSE(elems.contains("colour"));
  const std::string body_text = a.sink->RecordText();
  EXPECT_THAT(body_text, testing::Not(HasSubstr("fetched-secret\\\"")));
  EXPECT_THAT(body_text, testing::Not(HasSubstr("demo-token")));

  // The fetched log level is in effect: DEBUG lines appear (the tasks' check-in states).
  EXPECT_TRUE(test_support::WaitFor(
      [&] {
        return a.Stderr().find("checkin start for") != std::string::npos &&
               a.Stderr().find("[DEBUG] pid[") != std::string::npos;
      },
      test_support::kDefaultDeadline, "a DEBUG line is logged"));
  // The text listener is on the local port.
  EXPECT_TRUE(a.SendText("cfg.count 1 c\n"));
  EXPECT_FALSE(a.agent->Wait(std::chrono::milliseconds(0)).has_value()) << a.Stderr();
}

TEST(ApiConfigTest, NoFetchAndNoReportWhenTurnedOff) {
  AgentUnderTest a(62);
  ASSERT_TRUE(a.StartSink({}, R"({"log-level": "6"})"));
  ASSERT_TRUE(a.Start({"-fetch-config=false"}));
  ASSERT_TRUE(a.agent->Signal(SIGTERM));
  ASSERT_TRUE(a.agent->Wait(std::chrono::seconds(20)).has_value());
  for (const auto& r : a.sink->Records()) {
    EXPECT_FALSE(std::string(r.at("path").as_string()).find("/config") != std::string::npos)
        << r.at("path").as_string();
  }
  EXPECT_THAT(a.Stderr(), testing::Not(HasSubstr("[DEBUG]")));
}

TEST(ApiConfigTest, AnUnreachableApiIsAWarningOnly) {
  AgentUnderTest a(63);
  std::vector<std::string> args = {"-api-uri=http://127.0.0.1:9/api", "-fetch-config=true"};
  ASSERT_TRUE(a.Start(args));
  EXPECT_FALSE(a.agent->Wait(std::chrono::milliseconds(0)).has_value()) << a.Stderr();
  EXPECT_THAT(a.Stderr(), HasSubstr("[WARN] pid["));
  EXPECT_THAT(a.Stderr(), HasSubstr("failed to get config from the API: "));
  EXPECT_THAT(a.Stderr(), HasSubstr("can't report config to API: "));
}

}  // namespace
}  // namespace hv::program_test
