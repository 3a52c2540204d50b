#include "base/stacktrace.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

namespace hv::base {
namespace {

[[gnu::noinline]] std::string OuterFrameForStackTest() {
  std::string s = CurrentStack();
  asm volatile("");  // keeps the call from becoming a tail call
  return s;
}

TEST(CurrentStackTest, NamesTheThreadAndTheCallers) {
  std::string stack;
  std::thread t([&] {
    pthread_setname_np(pthread_self(), "stack-probe");
    stack = OuterFrameForStackTest();
  });
  t.join();
  EXPECT_EQ(stack.rfind("thread \"stack-probe\" [running]:\n", 0), 0u) << stack;
  // The innermost frame is the caller, not the tracing code itself; a location follows.
  size_t first = stack.find('\n') + 1;
  EXPECT_EQ(stack.compare(first, 22, "OuterFrameForStackTest"), 0) << stack;
  EXPECT_EQ(stack.compare(first + 22, 2, "\n\t"), 0) << stack;
  EXPECT_EQ(stack.find("+0xffffffffffffffff"), std::string::npos) << stack;
}

}  // namespace
}  // namespace hv::base
