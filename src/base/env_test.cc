/*
 * Checks that each Env tells an unset variable from an empty one, and that a snapshot ignores
 * later changes.
 */
#include "base/env.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

namespace hv::base {
namespace {

TEST(BaseEnvTest, FakeEnvTellsUnsetFromEmpty) {
  FakeEnv env{{"HTTP_PROXY", "http://p:3128"}, {"EMPTY", ""}};
  EXPECT_EQ(env.Get("HTTP_PROXY"), "http://p:3128");
  EXPECT_EQ(env.Get("EMPTY"), "");
  EXPECT_EQ(env.Get("MISSING"), std::nullopt);
  EXPECT_EQ(env.Value("MISSING"), "");

  env.Set("HTTP_PROXY", "http://q:8080");
  env.Unset("EMPTY");
  // Unsetting an absent name does nothing; a value may itself contain '=', and Entries comes back
  // sorted by name.
  env.Unset("MISSING");
  env.Set("A", "x=y");
  EXPECT_EQ(env.Get("HTTP_PROXY"), "http://q:8080");
  EXPECT_EQ(env.Get("EMPTY"), std::nullopt);
  EXPECT_EQ(env.Entries(), (std::vector<std::string>{"A=x=y", "HTTP_PROXY=http://q:8080"}));
}

TEST(BaseEnvTest, SnapshotKeepsTheNamedVariablesAsTheyWere) {
  FakeEnv env{{"A", "1"}, {"B", ""}, {"C", "3"}};
  const std::string_view names[] = {"A", "B", "D"};
  std::shared_ptr<const MemoryEnv> copy = SnapshotEnv(env, names);
  env.Set("A", "changed");
  // D was unset when the copy was taken and B was empty, so the copy holds only A=1 and B=.
  env.Set("D", "late");
  EXPECT_EQ(copy->Entries(), (std::vector<std::string>{"A=1", "B="}));
}

TEST(BaseEnvTest, SystemEnvReadsTheProcessEnvironment) {
  // The test edits the real process environment, so it clears the variable first and again at the
  // end.
  const char* name = "HV_BASE_ENV_TEST_VARIABLE";
  ASSERT_EQ(::unsetenv(name), 0);
  EXPECT_EQ(SystemEnv().Get(name), std::nullopt);
  ASSERT_EQ(::setenv(name, "", 1), 0);
  EXPECT_EQ(SystemEnv().Get(name), "");
  ASSERT_EQ(::setenv(name, "v=1", 1), 0);
  EXPECT_EQ(SystemEnv().Get(name), "v=1");
  const std::vector<std::string> all = SystemEnv().Entries();
  EXPECT_NE(std::find(all.begin(), all.end(), std::string(name) + "=v=1"), all.end());
  ASSERT_EQ(::unsetenv(name), 0);
}

}  // namespace
}  // namespace hv::base
