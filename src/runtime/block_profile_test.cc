#include "runtime/block_profile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/stacktrace.h"
#include "runtime/chan.h"
#include "runtime/select.h"
#include "runtime/signal.h"

namespace hv::runtime {
namespace {

using std::chrono::milliseconds;

// How long the releasing thread keeps a waiter blocked: long beside a stall of the waiting
// thread between raising its flag and blocking, which a loaded machine can make.
constexpr int64_t kHold = 200'000'000;

// Runs `wait`; recorded waits under it carry this function in their stacks.
[[gnu::noinline]] void BlockInCase(const std::function<void()>& wait) {
  wait();
  asm volatile("");  // keeps the call above from becoming a tail call
}

bool UnderBlockInCase(const std::vector<uintptr_t>& stack) {
  for (uintptr_t pc : stack) {
    for (const base::PcFrame& f : base::DescribePc(pc - 1)) {
      if (f.function.find("BlockInCase") != std::string::npos) return true;
    }
  }
  return false;
}

// The waits and nanoseconds recorded so far under BlockInCase.
std::pair<double, double> Recorded() {
  std::pair<double, double> sum{0, 0};
  for (const BlockedStack& s : BlockedStacks()) {
    if (!UnderBlockInCase(s.stack)) continue;
    sum.first += s.waits;
    sum.second += s.nanos;
  }
  return sum;
}

// One way to block: `wait` blocks the calling thread until `release` runs on another thread.
struct Blocking {
  std::function<void()> wait;
  std::function<void()> release;
};

struct Case {
  std::string name;
  std::function<Blocking()> make;
};

std::vector<Case> Cases() {
  return {
      {"channel receive",
       [] {
         auto ch = std::make_shared<Chan<int>>(1);
         return Blocking{[ch] { ch->Recv(); }, [ch] { ch->Send(1); }};
       }},
      {"channel send on a full queue",
       [] {
         auto ch = std::make_shared<Chan<int>>(1);
         ch->Send(1);
         return Blocking{[ch] { ch->Send(2); }, [ch] { ch->Recv(); }};
       }},
      {"signal",
       [] {
         auto s = std::make_shared<Signal>();
         return Blocking{[s] { s->Wait(); }, [s] { s->Close(); }};
       }},
      {"select",
       [] {
         auto ch = std::make_shared<Chan<int>>(1);
         auto s = std::make_shared<Signal>();
         return Blocking{[ch, s] { Select(RecvCase(*ch, [] {}), RecvCase(*s, [] {})); },
                         [ch] { ch->Send(1); }};
       }},
      {"held lock",
       [] {
         // A holder thread takes the lock and gives it back once released.
         auto mu = std::make_shared<std::mutex>();
         auto held = std::make_shared<Signal>();
         auto done = std::make_shared<Signal>();
         auto holder = std::make_shared<std::thread>([mu, held, done] {
           std::lock_guard<std::mutex> l(*mu);
           held->Close();
           done->WaitFor(std::chrono::seconds(10));
         });
         EXPECT_TRUE(held->WaitFor(std::chrono::seconds(10))) << "the holder did not start";
         return Blocking{[mu, holder] {
                           internal::LockNotingWait(*mu).unlock();
                           holder->join();
                         },
                         [done] { done->Close(); }};
       }},
  };
}

// Blocks in the case until a second thread releases it, kHold after the wait began.
void RunBlocked(const Case& c) {
  Blocking b = c.make();
  std::atomic<bool> waiting{false};
  std::thread releaser([&b, &waiting] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!waiting.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(kHold));
    b.release();
  });
  waiting.store(true);
  BlockInCase(b.wait);
  releaser.join();
}

TEST(BlockProfile, NothingRecordedWhileTheRateIsZero) {
  SetBlockProfileRate(0);
  const auto before = Recorded();
  for (const Case& c : Cases()) RunBlocked(c);
  EXPECT_EQ(Recorded(), before);
}

TEST(BlockProfile, EachKindOfWaitIsRecordedWithItsStack) {
  SetBlockProfileRate(10);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto before = Recorded();
    RunBlocked(c);
    const auto after = Recorded();
    EXPECT_GE(after.first - before.first, 1.0);
    // kHold less the moment between the flag and the wait.
    EXPECT_GE(after.second - before.second, static_cast<double>(kHold) / 2);
  }
  SetBlockProfileRate(0);
}

TEST(BlockProfile, ShortWaitsAreSampledWithoutBias) {
  // Waits of about 1 ms at a rate of 10 ms: about one in ten is kept, each counted as ten.
  SetBlockProfileRate(10'000'000);
  const auto before = Recorded();
  constexpr int kWaits = 400;
  for (int i = 0; i < kWaits; ++i) {
    Signal s;
    BlockInCase([&s] { s.WaitFor(milliseconds(1)); });
  }
  SetBlockProfileRate(0);
  const auto after = Recorded();
  // Every kept wait counts rate/d; the estimate is the number of waits within a wide margin.
  EXPECT_NEAR(after.first - before.first, kWaits, kWaits * 0.5);
}

}  // namespace
}  // namespace hv::runtime
