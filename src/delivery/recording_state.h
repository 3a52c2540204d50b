#pragma once

// Test helper: a task state that records every report ("OK", "Error:<text>", ...) and can be
// told to raise a task fault at a chosen CondOk report.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "agent/task_state.h"
#include "base/error.h"

namespace hv::delivery::testing {

class RecordingState : public agent::checkin::State {
 public:
  void CondOk(bool ok) override {
    std::string word = ok ? "OK" : "Error:";
    bool fault = false;
    {
      std::lock_guard<std::mutex> l(mu_);
      reports_.push_back(word);
      fault = fault_at_cond_ok_ > 0 && --fault_at_cond_ok_ == 0;
    }
    if (fault) throw base::TaskFault("injected fault");
  }
  void Error(std::string_view text) override { Add("Error:" + std::string(text)); }
  void Exit() override { Add("Exit"); }
  std::string Get() override {
    std::lock_guard<std::mutex> l(mu_);
    return reports_.empty() ? "" : reports_.back();
  }
  void Ok() override { Add("OK"); }
  void Unfinished(std::string_view text) override { Add("Unfinished:" + std::string(text)); }
  void Warn(std::string_view text) override { Add("Warn:" + std::string(text)); }

  std::vector<std::string> Reports() const {
    std::lock_guard<std::mutex> l(mu_);
    return reports_;
  }
  // The n-th CondOk report from now (1 = the next) raises base::TaskFault after recording.
  void FaultAtCondOk(int n) {
    std::lock_guard<std::mutex> l(mu_);
    fault_at_cond_ok_ = n;
  }

 private:
  void Add(std::string s) {
    std::lock_guard<std::mutex> l(mu_);
    reports_.push_back(std::move(s));
  }
  mutable std::mutex mu_;
  std::vector<std::string> reports_;
  int fault_at_cond_ok_ = 0;
};

}  // namespace hv::delivery::testing
