/*
 * Implements the two averages and the factory that picks between them by age.
 */
#include "runtime/ewma.h"

namespace hv::runtime {

namespace {
constexpr double kSimpleAge = 30;
}  // namespace

void SimpleEWMA::Add(double x) {
  // A value of 0 counts as empty, so the sample replaces it: Set(0) then Add(8) reads 8.
  if (value_ == 0) {
    value_ = x;
  } else {
    value_ = x * kDecay + value_ * (1 - kDecay);
  }
}

void VariableEWMA::Add(double x) {
  if (count_ < kWarmupSamples) {
    value_ += x;
    ++count_;
  } else if (count_ == kWarmupSamples) {
    // The eleventh sample only ends the warm-up; `x` is dropped.
    value_ /= kWarmupSamples;
    ++count_;
  } else {
    value_ = value_ * (1 - decay_) + decay_ * x;
  }
}

double VariableEWMA::Value() const { return count_ <= kWarmupSamples ? 0 : value_; }

void VariableEWMA::Set(double x) {
  value_ = x;
  if (count_ <= kWarmupSamples) count_ = kWarmupSamples + 1;
}

std::unique_ptr<MovingAverage> NewMovingAverage(std::optional<double> age) {
  if (!age || *age == kSimpleAge) return std::make_unique<SimpleEWMA>();
  // For example, age 5 gives decay 2/6 = 1/3.
  return std::make_unique<VariableEWMA>(2 / (*age + 1));
}

}  // namespace hv::runtime
