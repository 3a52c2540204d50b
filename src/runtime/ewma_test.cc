#include "runtime/ewma.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::runtime {
namespace {

// One step: Add(x) (or Set(x) when set), then the expected Value().
struct Step {
  double x;
  double want;
  bool set = false;
};

struct AverageCase {
  std::string name;
  std::optional<double> age;
  std::vector<Step> steps;
};

std::vector<Step> Repeat(double x, int n, double want) {
  return std::vector<Step>(static_cast<size_t>(n), Step{x, want});
}

std::vector<Step> Concat(std::vector<std::vector<Step>> parts) {
  std::vector<Step> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void PrintTo(const AverageCase& c, std::ostream* os) { *os << c.name; }

class AverageTest : public testing::TestWithParam<AverageCase> {};

TEST_P(AverageTest, FollowsItsSamples) {
  const AverageCase& c = GetParam();
  auto avg = NewMovingAverage(c.age);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    if (s.set) {
      avg->Set(s.x);
    } else {
      avg->Add(s.x);
    }
    EXPECT_DOUBLE_EQ(avg->Value(), s.want) << "after step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AverageTest,
    testing::Values(
        // The warm-up: 0 until the eleventh sample, then the mean of the first ten.
        AverageCase{"variable_warmup_of_ones", 5, Concat({Repeat(1, 10, 0), {{1, 1}}})},
        // The eleventh sample itself is not folded in.
        AverageCase{"variable_eleventh_not_used", 5, Concat({Repeat(1, 10, 0), {{100, 1}}})},
        AverageCase{"variable_mean_of_ten",
                    5,
                    {{1, 0},
                     {2, 0},
                     {3, 0},
                     {4, 0},
                     {5, 0},
                     {6, 0},
                     {7, 0},
                     {8, 0},
                     {9, 0},
                     {10, 0},
                     {0, 5.5}}},
        // Decay 2/(5+1) = 1/3 after the warm-up: 1*2/3 + 4/3 = 2, then 2*2/3 + 5/3 = 3.
        AverageCase{"variable_folds_with_decay", 5,
                    Concat({Repeat(1, 10, 0), {{1, 1}, {4, 2}, {5, 3}}})},
        // Age 0 gives decay 2: 1*(1-2) + 2*3 = 5.
        AverageCase{"variable_age_zero", 0, Concat({Repeat(1, 10, 0), {{1, 1}, {3, 5}}})},
        // Age 1 gives decay 1: the latest sample.
        AverageCase{"variable_decay_one", 1,
                    Concat({Repeat(2, 10, 0), {{2, 2}, {7, 7}, {0.5, 0.5}}})},
        // Set ends the warm-up; later samples fold in at once.
        AverageCase{"variable_set_ends_warmup", 5, {{1, 0}, {9, 9, true}, {3, 7}}},
        AverageCase{"variable_set_after_warmup", 5,
                    Concat({Repeat(1, 10, 0), {{1, 1}, {6, 6, true}, {0, 4}}})},
        // The first sample of a simple average is its value at once; then decay 2/31.
        AverageCase{"simple_default", std::nullopt, {{5, 5}, {36, 7}}},
        AverageCase{"simple_age_thirty", 30, {{5, 5}, {36, 7}}},
        // A value of 0 counts as empty again.
        AverageCase{"simple_restarts_from_zero", 30, {{0, 0}, {3, 3}, {0, 0, true}, {8, 8}}}),
    [](const testing::TestParamInfo<AverageCase>& instance) { return instance.param.name; });

TEST(NewMovingAverageTest, ChoosesTheKindByAge) {
  EXPECT_NE(dynamic_cast<SimpleEWMA*>(NewMovingAverage().get()), nullptr);
  EXPECT_NE(dynamic_cast<SimpleEWMA*>(NewMovingAverage(30).get()), nullptr);
  auto five = NewMovingAverage(5);
  auto* variable = dynamic_cast<VariableEWMA*>(five.get());
  ASSERT_NE(variable, nullptr);
  EXPECT_DOUBLE_EQ(variable->decay(), 1.0 / 3);
  EXPECT_NE(dynamic_cast<VariableEWMA*>(NewMovingAverage(29.5).get()), nullptr);
}

}  // namespace
}  // namespace hv::runtime
