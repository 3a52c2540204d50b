/*
 * Tests each profile kind end to end. Each test makes the event happen for real: parked task
 * threads, processor work, allocations, a channel wait or a thread creation. It then takes the
 * profile and decodes the gzipped data with the testing helpers. The checks cover the sample
 * types, the period and the totals, and that the function that caused the samples appears among
 * the profile's strings. The helpers that do the work are noinline so they stay frames of their
 * own and can be found by name.
 */
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/prof/decoded.h"
#include "agent/prof/heap.h"
#include "agent/prof/snapshots.h"
#include "base/gzip.h"
#include "runtime/block_profile.h"
#include "runtime/chan.h"
#include "runtime/signal.h"
#include "runtime/task.h"

namespace hv::agent::prof {
namespace {

using testing::Decode;
using testing::Fields;
using testing::SampleTypes;
using testing::Strings;
using testing::SumOfValues;

void ParkedTaskBody(const runtime::Signal* release) { release->Wait(); }

TEST(ProfCapture, GoroutineCountsLiveTaskThreads) {
  runtime::Signal release;
  std::vector<std::thread> tasks;
  // Other tasks may already be live. The test waits until five more than before are counted.
  const size_t before = runtime::LiveTasks().size();
  for (int i = 0; i < 5; ++i) {
    tasks.push_back(runtime::StartTask("parked", [&release] { ParkedTaskBody(&release); }));
  }
  // The deadline makes a task that never starts fail the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (runtime::LiveTasks().size() < before + 5) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "tasks did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Every live task should add exactly 1, as long as each answers its stack signal within 500 ms.
  const size_t live = runtime::LiveTasks().size();
  base::Result<std::string> gz = GoroutineProfile();
  // The tasks are released only after the capture, so they are still parked while their stacks are
  // taken.
  release.Close();
  for (std::thread& t : tasks) t.join();
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  const std::string decoded = Decode(*gz);
  EXPECT_EQ(SampleTypes(decoded), std::vector<std::string>{"goroutine/count"}) << decoded;
  EXPECT_EQ(SumOfValues(decoded), static_cast<int64_t>(live)) << decoded;
  // Every parked task stands in Signal::Wait.
  bool parked_named = false;
  for (const std::string& s : Strings(decoded)) {
    // A demangled name shows that the addresses were resolved to symbols.
    parked_named |= s == "hv::runtime::Signal::Wait() const";
  }
  EXPECT_TRUE(parked_named) << decoded;
}

// Burns `cpu` of this thread's processor time (or gives up at the wall-clock deadline).
[[gnu::noinline]] uint64_t SpinOnCpuForProfile(std::chrono::milliseconds cpu) {
  // If the thread gets little processor time, this wall-clock limit still ends the loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  uint64_t x = 1;
  for (;;) {
    // The arithmetic keeps the processor busy. Returning x into sink keeps the loop from being
    // optimized away.
    for (int i = 0; i < 100000; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
    timespec used{};
    // This clock counts only this thread's processor time, so 400 ms means 400 ms actually spent
    // running.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    if (std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec) >= cpu) break;
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  return x;
}

TEST(ProfCapture, CpuSamplesResolveToTheBusyFunction) {
  ASSERT_FALSE(StartCpuProfile());
  // A second start while a capture runs is refused.
  EXPECT_EQ(StartCpuProfile().message(), "cpu profiling already in use");
  std::atomic<uint64_t> sink{0};
  std::thread busy = runtime::StartTask(
      "busy", [&sink] { sink += SpinOnCpuForProfile(std::chrono::milliseconds(400)); });
  busy.join();
  base::Result<std::string> gz = StopCpuProfile();
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  const std::string decoded = Decode(*gz);
  EXPECT_EQ(SampleTypes(decoded), (std::vector<std::string>{"samples/count", "cpu/nanoseconds"}))
      << decoded;
  // 10000000 ns is the 10 ms sampling period.
  EXPECT_EQ(Fields(decoded, "period"), std::vector<std::string>{"10000000"});
  // 400 ms of processor time at 100 samples a second: about 40 samples, 10 ms each.
  const std::vector<std::string> values = Fields(decoded, "value");
  int64_t samples = 0, nanos = 0;
  // The values alternate: sample count, then processor nanoseconds for the same stack.
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    samples += std::stoll(values[i]);
    nanos += std::stoll(values[i + 1]);
  }
  // At least 10, rather than the expected 40 or so, leaves room for a busy machine.
  EXPECT_GE(samples, 10) << decoded;
  // Each stack gets n and n times the period, so the total is exactly samples times 10 ms.
  EXPECT_EQ(nanos, samples * 10000000);
  bool busy_named = false;
  for (const std::string& s : Strings(decoded)) {
    busy_named |= s.find("SpinOnCpuForProfile") != std::string::npos;
  }
  EXPECT_TRUE(busy_named) << decoded;
  // A second capture starts once the first has ended.
  ASSERT_FALSE(StartCpuProfile());
  EXPECT_TRUE(StopCpuProfile().ok());
  // After a successful Stop, a second Stop finds no capture running.
  EXPECT_FALSE(StopCpuProfile().ok());
}

// Allocates `count` blocks of `size` bytes and keeps them.
[[gnu::noinline]] void AllocateForHeapProfile(std::vector<std::unique_ptr<char[]>>& keep, int count,
                                              size_t size) {
  for (int i = 0; i < count; ++i) {
    keep.emplace_back(new char[size]);
    // Writing to each block puts it to use.
    keep.back()[0] = static_cast<char>(i);
  }
}

TEST(ProfCapture, HeapSamplesLiveAndAllocatedBytes) {
  ASSERT_TRUE(heap::HookLinked());
  // One sample per 4096 bytes allocated, on average.
  heap::SetSampleRate(4096);
  // 4 MB allocated in 1 kB blocks, of which 1 MB stays live: about 1000 samples.
  std::vector<std::unique_ptr<char[]>> keep;
  // Reserving first means the vector's own growth adds no allocations while the blocks are made.
  keep.reserve(4096);
  AllocateForHeapProfile(keep, 4096, 1024);
  // Frees blocks 1024 to 4095, leaving 1024 blocks of 1 kB live, which is 1 MB.
  keep.erase(keep.begin() + 1024, keep.end());
  base::Result<std::string> gz = heap::Snapshot();
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  const std::string decoded = Decode(*gz);
  EXPECT_EQ(SampleTypes(decoded),
            (std::vector<std::string>{"alloc_objects/count", "alloc_space/bytes",
                                      "inuse_objects/count", "inuse_space/bytes"}))
      << decoded;
  EXPECT_EQ(Fields(decoded, "period"), std::vector<std::string>{"4096"});
  const std::vector<std::string> values = Fields(decoded, "value");
  ASSERT_EQ(values.size() % 4, 0u);
  double totals[4] = {0, 0, 0, 0};
  // Values come four per sample, so i % 4 picks the column: allocated objects, allocated bytes,
  // live objects, live bytes.
  for (size_t i = 0; i < values.size(); ++i) totals[i % 4] += std::stod(values[i]);
  // The estimates are within a quarter of the truth (their spread is about 3%).
  EXPECT_NEAR(totals[0], 4096, 1024) << decoded;
  EXPECT_NEAR(totals[1], 4 << 20, 1 << 20);
  EXPECT_NEAR(totals[2], 1024, 256);
  EXPECT_NEAR(totals[3], 1 << 20, 1 << 18);
  bool allocator_named = false;
  for (const std::string& s : Strings(decoded)) {
    allocator_named |= s.find("AllocateForHeapProfile") != std::string::npos;
  }
  EXPECT_TRUE(allocator_named) << decoded;
}

[[gnu::noinline]] void WaitOnChannelForProfile(runtime::Chan<int>& ch) {
  ch.Recv();
  asm volatile("");  // not a tail call
}

TEST(ProfCapture, BlockHoldsChannelWaits) {
  runtime::SetBlockProfileRate(10);
  // The sender sends nothing until after the sleep, so Recv blocks.
  runtime::Chan<int> ch(1);
  runtime::Signal waiting;
  std::thread sender([&ch, &waiting] {
    waiting.Wait();  // the receiver is about to block
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ch.Send(1);
  });
  // Close comes just before the receive. The short gap is why at least 100 ms of delay is
  // expected, not 200.
  waiting.Close();
  WaitOnChannelForProfile(ch);
  sender.join();
  runtime::SetBlockProfileRate(0);
  base::Result<std::string> gz = BlockProfile();
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  const std::string decoded = Decode(*gz);
  EXPECT_EQ(SampleTypes(decoded),
            (std::vector<std::string>{"contentions/count", "delay/nanoseconds"}))
      << decoded;
  const std::vector<std::string> values = Fields(decoded, "value");
  int64_t delay = 0;
  // Odd indices hold the delay in nanoseconds.
  for (size_t i = 1; i < values.size(); i += 2) delay += std::stoll(values[i]);
  EXPECT_GE(delay, 100000000) << decoded;  // 200 ms less the moment before the receiver blocked
  bool waiter_named = false;
  for (const std::string& s : Strings(decoded)) {
    waiter_named |= s.find("WaitOnChannelForProfile") != std::string::npos;
  }
  EXPECT_TRUE(waiter_named) << decoded;
}

TEST(ProfCapture, ThreadCreateHoldsTheStartingStacks) {
  // One more creation stack is expected after the task starts.
  const size_t before = runtime::TaskCreationStacks().size();
  std::thread t = runtime::StartTask("short", [] {});
  t.join();
  base::Result<std::string> gz = ThreadCreateProfile();
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  const std::string decoded = Decode(*gz);
  EXPECT_EQ(SampleTypes(decoded), std::vector<std::string>{"threadcreate/count"}) << decoded;
  EXPECT_EQ(SumOfValues(decoded), static_cast<int64_t>(before + 1)) << decoded;
  // The starting call of this test is located in this file.
  bool this_file = false;
  for (const std::string& s : Strings(decoded)) {
    // The file name appears only when the stacks are resolved with source locations.
    this_file |= s.find("prof/capture_test.cc") != std::string::npos;
  }
  EXPECT_TRUE(this_file) << decoded;
}

}  // namespace
}  // namespace hv::agent::prof
