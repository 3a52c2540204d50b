#pragma once

// Exponentially weighted moving averages. The robust runner keeps its fault rate in one.

#include <cstdint>
#include <memory>
#include <optional>

namespace hv::runtime {

// A moving average of a stream of samples.
class MovingAverage {
 public:
  virtual ~MovingAverage() = default;
  virtual void Add(double x) = 0;
  virtual double Value() const = 0;
  virtual void Set(double x) = 0;
};

// The average over an age of 30 samples. The first sample becomes the value at once.
class SimpleEWMA final : public MovingAverage {
 public:
  // 2 / (30 + 1)
  static constexpr double kDecay = 0.06451612903225806;

  void Add(double x) override;
  double Value() const override { return value_; }
  void Set(double x) override { value_ = x; }

 private:
  double value_ = 0;
};

// An average with a chosen decay. The first ten samples only warm it up: their mean becomes
// the value when the eleventh arrives (that sample itself is not folded in), and the value
// reads 0 until then.
class VariableEWMA final : public MovingAverage {
 public:
  static constexpr uint8_t kWarmupSamples = 10;

  explicit VariableEWMA(double decay) : decay_(decay) {}

  void Add(double x) override;
  double Value() const override;
  // Stores x and ends the warm-up.
  void Set(double x) override;

  double decay() const { return decay_; }

 private:
  double decay_ = 0;
  double value_ = 0;
  uint8_t count_ = 0;
};

// With no age, or an age of exactly 30, a SimpleEWMA; otherwise a VariableEWMA with decay
// 2 / (age + 1).
std::unique_ptr<MovingAverage> NewMovingAverage(std::optional<double> age = std::nullopt);

}  // namespace hv::runtime
