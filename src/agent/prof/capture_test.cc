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

#include "agent/prof/heap.h"
#include "agent/prof/snapshots.h"
#include "base/gzip.h"
#include "runtime/block_profile.h"
#include "runtime/chan.h"
#include "runtime/signal.h"
#include "runtime/task.h"

namespace hv::agent::prof {
namespace {

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The capture decoded by protoc against the profile.proto that Debian's pprof package installs.
std::string Decode(const std::string& gz) {
  std::string proto = Run("dpkg -L golang-github-google-pprof-dev | grep '/profile.proto$'");
  while (!proto.empty() && proto.back() == '\n') proto.pop_back();
  EXPECT_FALSE(proto.empty()) << "golang-github-google-pprof-dev is not installed";
  base::Result<std::string> raw = base::Gunzip(gz, 64 << 20);
  EXPECT_TRUE(raw.ok());
  if (!raw.ok() || proto.empty()) return "";
  char path[] = "/tmp/hv-prof-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, raw->data(), raw->size()), static_cast<ssize_t>(raw->size()));
  close(fd);
  const std::string dir = proto.substr(0, proto.rfind('/'));
  std::string out = Run("protoc --decode=perftools.profiles.Profile -I" + dir +
                        " profile.proto < " + path + " 2>&1");
  unlink(path);
  return out;
}

// The numbers after each "<key>: " at the start of a line (leading blanks skipped).
std::vector<std::string> Fields(const std::string& decoded, const std::string& key) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < decoded.size()) {
    size_t end = decoded.find('\n', pos);
    if (end == std::string::npos) end = decoded.size();
    std::string line = decoded.substr(pos, end - pos);
    line.erase(0, line.find_first_not_of(' '));
    if (line.rfind(key + ": ", 0) == 0) out.push_back(line.substr(key.size() + 2));
    pos = end + 1;
  }
  return out;
}

// The string table entries, in order.
std::vector<std::string> Strings(const std::string& decoded) {
  std::vector<std::string> out;
  for (std::string s : Fields(decoded, "string_table")) out.push_back(s.substr(1, s.size() - 2));
  return out;
}

// The sample types as "type/unit" strings (the period type is written after them).
std::vector<std::string> SampleTypes(const std::string& decoded) {
  const std::vector<std::string> s = Strings(decoded);
  const std::vector<std::string> types = Fields(decoded, "type");
  const std::vector<std::string> units = Fields(decoded, "unit");
  std::vector<std::string> out;
  const size_t n = decoded.find("sample_type {") == std::string::npos ? 0 : types.size() - 1;
  for (size_t i = 0; i < n && i < units.size(); ++i) {
    out.push_back(s.at(std::stoul(types[i])) + "/" + s.at(std::stoul(units[i])));
  }
  return out;
}

int64_t SumOfValues(const std::string& decoded) {
  int64_t sum = 0;
  for (const std::string& v : Fields(decoded, "value")) sum += std::stoll(v);
  return sum;
}

void ParkedTaskBody(const runtime::Signal* release) { release->Wait(); }

TEST(ProfCapture, GoroutineCountsLiveTaskThreads) {
  runtime::Signal release;
  std::vector<std::thread> tasks;
  const size_t before = runtime::LiveTasks().size();
  for (int i = 0; i < 5; ++i) {
    tasks.push_back(runtime::StartTask("parked", [&release] { ParkedTaskBody(&release); }));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (runtime::LiveTasks().size() < before + 5) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "tasks did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const size_t live = runtime::LiveTasks().size();
  base::Result<std::string> gz = GoroutineProfile();
  release.Close();
  for (std::thread& t : tasks) t.join();
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  const std::string decoded = Decode(*gz);
  EXPECT_EQ(SampleTypes(decoded), std::vector<std::string>{"goroutine/count"}) << decoded;
  EXPECT_EQ(SumOfValues(decoded), static_cast<int64_t>(live)) << decoded;
  // Every parked task stands in Signal::Wait.
  bool parked_named = false;
  for (const std::string& s : Strings(decoded)) {
    parked_named |= s == "hv::runtime::Signal::Wait() const";
  }
  EXPECT_TRUE(parked_named) << decoded;
}

// Burns `cpu` of this thread's processor time (or gives up at the wall-clock deadline).
[[gnu::noinline]] uint64_t SpinOnCpuForProfile(std::chrono::milliseconds cpu) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  uint64_t x = 1;
  for (;;) {
    for (int i = 0; i < 100000; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    if (std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec) >= cpu) break;
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  return x;
}

TEST(ProfCapture, CpuSamplesResolveToTheBusyFunction) {
  ASSERT_FALSE(StartCpuProfile());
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
  EXPECT_EQ(Fields(decoded, "period"), std::vector<std::string>{"10000000"});
  // 400 ms of processor time at 100 samples a second: about 40 samples, 10 ms each.
  const std::vector<std::string> values = Fields(decoded, "value");
  int64_t samples = 0, nanos = 0;
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    samples += std::stoll(values[i]);
    nanos += std::stoll(values[i + 1]);
  }
  EXPECT_GE(samples, 10) << decoded;
  EXPECT_EQ(nanos, samples * 10000000);
  bool busy_named = false;
  for (const std::string& s : Strings(decoded)) {
    busy_named |= s.find("SpinOnCpuForProfile") != std::string::npos;
  }
  EXPECT_TRUE(busy_named) << decoded;
  // A second capture starts once the first has ended.
  ASSERT_FALSE(StartCpuProfile());
  EXPECT_TRUE(StopCpuProfile().ok());
  EXPECT_FALSE(StopCpuProfile().ok());
}

// Allocates `count` blocks of `size` bytes and keeps them.
[[gnu::noinline]] void AllocateForHeapProfile(std::vector<std::unique_ptr<char[]>>& keep, int count,
                                              size_t size) {
  for (int i = 0; i < count; ++i) {
    keep.emplace_back(new char[size]);
    keep.back()[0] = static_cast<char>(i);
  }
}

TEST(ProfCapture, HeapSamplesLiveAndAllocatedBytes) {
  ASSERT_TRUE(heap::HookLinked());
  heap::SetSampleRate(4096);
  // 4 MB allocated in 1 kB blocks, of which 1 MB stays live: about 1000 samples.
  std::vector<std::unique_ptr<char[]>> keep;
  keep.reserve(4096);
  AllocateForHeapProfile(keep, 4096, 1024);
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
  runtime::Chan<int> ch(1);
  runtime::Signal waiting;
  std::thread sender([&ch, &waiting] {
    waiting.Wait();  // the receiver is about to block
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ch.Send(1);
  });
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
  for (size_t i = 1; i < values.size(); i += 2) delay += std::stoll(values[i]);
  EXPECT_GE(delay, 5000000) << decoded;  // 10 ms less the moment before the receiver blocked
  bool waiter_named = false;
  for (const std::string& s : Strings(decoded)) {
    waiter_named |= s.find("WaitOnChannelForProfile") != std::string::npos;
  }
  EXPECT_TRUE(waiter_named) << decoded;
}

TEST(ProfCapture, ThreadCreateHoldsTheStartingStacks) {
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
    this_file |= s.find("prof/capture_test.cc") != std::string::npos;
  }
  EXPECT_TRUE(this_file) << decoded;
}

}  // namespace
}  // namespace hv::agent::prof
