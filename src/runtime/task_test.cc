/*
 * Tests that StartTask names the thread (cut to the system's 15 bytes on a character boundary) and
 * that an escaping exception ends the process with status 2.
 */
#include "runtime/task.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>

#include "base/error.h"

namespace hv::runtime {
namespace {

std::string OsName() {
  // Large enough for the 15-byte name and its terminator; starts empty in case the call fails.
  char buf[32] = "";
  pthread_getname_np(pthread_self(), buf, sizeof(buf));
  return buf;
}

TEST(StartTaskTest, NamesTheThread) {
  struct Case {
    std::string name;
    std::string os_name;
  };
  const Case cases[] = {
      {"accumulate", "accumulate"},
      {"sendRandomTicks-long", "sendRandomTicks"},
      // 14 ASCII bytes then a two-byte character: the character is not cut in half.
      {"abcdefghijklmn\xC3\xA9z", "abcdefghijklmn"},
  };
  for (const Case& c : cases) {
    std::string os_name, task_name;
    std::thread t = StartTask(c.name, [&] {
      os_name = OsName();
      task_name = CurrentTaskName();
    });
    t.join();
    EXPECT_EQ(os_name, c.os_name);
    EXPECT_EQ(task_name, c.name);
  }
}

TEST(StartTaskDeathTest, EscapingFaultEndsTheProcessWithStatusTwo) {
  // The process has threads, so each death test re-runs the binary instead of forking in place.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected output is the panic text followed by a stack dump that is expected to name the
  // faulting task.
  EXPECT_EXIT(
      {
        std::thread t = StartTask("faulty", [] { throw base::TaskFault("boom"); });
        t.join();
      },
      testing::ExitedWithCode(2), "panic: boom\n\nthread \"faulty\"");
  EXPECT_EXIT(
      {
        std::thread t = StartTask("faulty", [] { throw std::runtime_error("bad"); });
        t.join();
      },
      testing::ExitedWithCode(2), "panic: bad");
}

}  // namespace
}  // namespace hv::runtime
