/*
 * Checks that Rand returns 2n lower-case hex characters for n bytes, 32 by default, and that
 * repeated identifiers differ and together use every hex digit.
 */
#include "base/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hv::base::uuid {
namespace {

TEST(UuidRandTest, LowerHexOfTheAskedLength) {
  // Zero bytes gives an empty string.
  for (size_t n : {0, 1, 16, 33, 100}) {
    std::string id = Rand(n);
    ASSERT_EQ(id.size(), 2 * n);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  }
  EXPECT_EQ(Rand().size(), 32u);
}

TEST(UuidRandTest, DistinctAndUsesEveryDigit) {
  std::set<std::string> seen;
  std::set<char> digits;
  for (int i = 0; i < 200; ++i) {
    std::string id = Rand();
    seen.insert(id);
    digits.insert(id.begin(), id.end());
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(digits.size(), 16u);  // 6400 random digits cover all sixteen
}

}  // namespace
}  // namespace hv::base::uuid
