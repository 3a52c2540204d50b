/*
 * Tests Chan through its plain calls: first-in-first-out order across a wrapped ring, a capacity
 * of 0 taken as 1, offers refused while full or closed leaving the value with the caller, Close
 * letting queued values drain and releasing blocked waiters, and a run of several producers and
 * consumers that checks nothing is lost and each producer's order holds.
 */
#include "runtime/chan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace hv::runtime {
namespace {

TEST(ChanTest, FifoWithinCapacity) {
  Chan<int> ch(3);
  EXPECT_EQ(ch.Cap(), 3u);
  EXPECT_TRUE(ch.TrySend(1));
  EXPECT_TRUE(ch.Send(2));
  EXPECT_TRUE(ch.TrySend(3));
  EXPECT_FALSE(ch.TrySend(4));  // full
  EXPECT_EQ(ch.Len(), 3u);
  EXPECT_EQ(ch.Recv(), 1);
  // After one Recv, head_ is 1 and count_ is 2, so the tail 1 + 2 = 3 wraps to slot 0.
  EXPECT_TRUE(ch.TrySend(5));  // the ring wraps
  EXPECT_EQ(ch.TryRecv(), 2);
  EXPECT_EQ(ch.Recv(), 3);
  EXPECT_EQ(ch.Recv(), 5);
  EXPECT_EQ(ch.TryRecv(), std::nullopt);
  EXPECT_EQ(ch.Len(), 0u);
}

TEST(ChanTest, ZeroCapacityIsTakenAsOne) {
  Chan<int> ch(0);
  EXPECT_EQ(ch.Cap(), 1u);
  EXPECT_TRUE(ch.TrySend(1));
  EXPECT_FALSE(ch.TrySend(2));
}

TEST(ChanTest, RefusedValueStaysWithTheCaller) {
  Chan<std::unique_ptr<int>> ch(1);
  auto a = std::make_unique<int>(1);
  auto b = std::make_unique<int>(2);
  EXPECT_TRUE(ch.TrySend(std::move(a)));
  // A successful offer moves the pointer into the ring, leaving `a` null.
  EXPECT_EQ(a, nullptr);
  EXPECT_FALSE(ch.TrySend(std::move(b)));  // full
  ASSERT_NE(b, nullptr);
  ch.Close();
  // Closed: SendImpl does not wait, and TryPushLocked refuses before moving anything.
  EXPECT_FALSE(ch.Send(std::move(b)));  // closed
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(*b, 2);
  // The value queued before Close is still received after it.
  EXPECT_EQ(**ch.Recv(), 1);
}

TEST(ChanTest, CloseDrainsQueuedValuesThenEnds) {
  Chan<int> ch(4);
  ch.Send(1);
  ch.Send(2);
  ch.Close();
  ch.Close();  // idempotent
  EXPECT_TRUE(ch.Closed());
  EXPECT_FALSE(ch.Send(3));
  EXPECT_FALSE(ch.TrySend(3));
  EXPECT_EQ(ch.Recv(), 1);
  EXPECT_EQ(ch.Recv(), 2);
  EXPECT_EQ(ch.Recv(), std::nullopt);
  EXPECT_EQ(ch.Recv(), std::nullopt);
}

TEST(ChanTest, SendWaitsWhileFull) {
  Chan<int> ch(1);
  std::thread sender([&] {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(ch.Send(i));
    ch.Close();
  });
  int want = 0;
  while (std::optional<int> v = ch.Recv()) EXPECT_EQ(*v, want++);
  EXPECT_EQ(want, 100);
  sender.join();
}

TEST(ChanTest, CloseReleasesEveryBlockedWaiter) {
  Chan<int> empty(1);
  Chan<int> full(1);
  ASSERT_TRUE(full.Send(0));
  std::atomic<int> released{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      EXPECT_EQ(empty.Recv(), std::nullopt);
      ++released;
    });
    threads.emplace_back([&] {
      EXPECT_FALSE(full.Send(1));
      ++released;
    });
  }
  // The threads may or may not be blocked yet; either way they see closed_ and end, so the test
  // does not depend on timing.
  empty.Close();
  full.Close();
  for (auto& t : threads) t.join();
  EXPECT_EQ(released.load(), 8);
  EXPECT_EQ(full.Recv(), 0);  // the value queued before Close survives
}

TEST(ChanTest, ManySendersAndReceiversLoseNothing) {
  constexpr int kProducers = 4;
  constexpr int kConsumers = 4;
  constexpr int kPerProducer = 5000;
  Chan<std::pair<int, int>> ch(8);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) ASSERT_TRUE(ch.Send({p, i}));
    });
  }
  // One sequence for each consumer and producer pair, since only the values one consumer takes
  // from one producer have a defined order.
  std::vector<std::vector<int>> got(kConsumers * kProducers);
  std::vector<std::thread> consumers;
  for (int c = 0; c < kConsumers; ++c) {
    consumers.emplace_back([&, c] {
      while (std::optional<std::pair<int, int>> v = ch.Recv()) {
        got[c * kProducers + v->first].push_back(v->second);
      }
    });
  }
  for (auto& t : producers) t.join();
  // Close comes only after every producer has joined, so no Send fails; the consumers then drain
  // the queue and stop at nullopt.
  ch.Close();
  for (auto& t : consumers) t.join();
  std::vector<int> count(kProducers, 0);
  for (int c = 0; c < kConsumers; ++c) {
    for (int p = 0; p < kProducers; ++p) {
      const std::vector<int>& seq = got[c * kProducers + p];
      // One consumer sees one producer's values in the order they were sent.
      for (size_t k = 1; k < seq.size(); ++k) ASSERT_LT(seq[k - 1], seq[k]);
      count[p] += static_cast<int>(seq.size());
    }
  }
  // A value received twice would push a count above kPerProducer, and a lost one would leave it
  // below.
  for (int p = 0; p < kProducers; ++p) EXPECT_EQ(count[p], kPerProducer);
}

}  // namespace
}  // namespace hv::runtime
