/*
 * Exercises Batch, the store of observation views that the text and binary decoders fill. It
 * covers adding by fields or by view, indexing, range iteration, ToObservations copies, Truncate
 * and moves. Views read back after later Adds must still show their own names, and a truncated
 * tail must leave no trace. A cleared batch must refill with no new allocations once it has
 * reached its working size.
 */
#include "ingest/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingest/binary_msg.h"
#include "ingest/proto_line.h"
#include "support/alloc_count.h"

namespace hv::ingest {
namespace {

TEST(BatchTest, HandsOutWhatWasAddedInOrder) {
  Batch batch;
  EXPECT_TRUE(batch.empty());
  // Both Add forms are used: separate fields here, and a ready ObservationView on the next line,
  // which also shows that an empty name round-trips.
  batch.Add(1, "first.name", 1.5, 'c', telemetry::Ts(10));
  batch.Add(telemetry::ObservationView(2, "", -3, 'g', telemetry::Ts(11)));
  // Enough names to move the name buffer several times: earlier views stay correct.
  for (int i = 0; i < 200; ++i)
    batch.Add(3, "metric.number." + std::to_string(i), i, 'd', telemetry::Ts(12));
  ASSERT_EQ(batch.size(), 202u);
  EXPECT_EQ(batch[0].Host, 1u);
  EXPECT_EQ(batch[0].Name, "first.name");
  EXPECT_EQ(batch[0].Value, 1.5);
  EXPECT_EQ(batch[0].Type, 'c');
  EXPECT_EQ(batch[0].Timestamp, telemetry::Ts(10));
  EXPECT_EQ(batch[1].Name, "");
  EXPECT_EQ(batch[1].Value, -3);
  size_t i = 0;
  // Range iteration yields entries in insertion order, so i doubles as the index; entries 2
  // through 201 carry name suffix and value i - 2.
  for (const telemetry::ObservationView o : batch) {
    if (i >= 2) {
      EXPECT_EQ(o.Name, "metric.number." + std::to_string(i - 2));
      EXPECT_EQ(o.Value, static_cast<double>(i - 2));
    }
    ++i;
  }
  EXPECT_EQ(i, batch.size());

  // The copies keep the views' fields, and Rate reads 0 for entries added without a sampling rate.
  const std::vector<telemetry::Observation> owned = batch.ToObservations();
  ASSERT_EQ(owned.size(), batch.size());
  EXPECT_EQ(owned[201].Name, "metric.number.199");
  EXPECT_EQ(owned[201].Host, 3u);
  EXPECT_EQ(owned[201].Rate, 0);
}

TEST(BatchTest, TruncateDropsTheTailAndItsNames) {
  Batch batch;
  batch.Add(1, "a", 1, 'c', telemetry::Ts(1));
  batch.Add(1, "bb", 2, 'c', telemetry::Ts(1));
  batch.Add(1, "ccc", 3, 'c', telemetry::Ts(1));
  // A length beyond the size keeps all three entries. Truncate(1) then drops "bb" and "ccc", and
  // the next Add shows no trace of them at index 1.
  batch.Truncate(5);
  EXPECT_EQ(batch.size(), 3u);
  batch.Truncate(1);
  ASSERT_EQ(batch.size(), 1u);
  batch.Add(1, "dd", 4, 'c', telemetry::Ts(1));
  EXPECT_EQ(batch[0].Name, "a");
  EXPECT_EQ(batch[1].Name, "dd");
  batch.Truncate(0);
  EXPECT_TRUE(batch.empty());
}

TEST(BatchTest, ABatchMovedFromIsEmptyAndTakesNewNames) {
  for (const bool assign : {false, true}) {
    SCOPED_TRACE(assign ? "move assignment" : "move construction");
    Batch from;
    from.Add(1, "a.rather.long.name.that.fills.the.buffer", 1, 'c', telemetry::Ts(1));
    Batch to;
    if (assign) {
      to.Add(2, "x", 2, 'c', telemetry::Ts(1));
      to = std::move(from);
    } else {
      // This branch move-constructs a temporary from `from` and then move-assigns that temporary
      // into `to`.
      to = Batch(std::move(from));
    }
    ASSERT_EQ(to.size(), 1u);
    EXPECT_EQ(to[0].Name, "a.rather.long.name.that.fills.the.buffer");
    EXPECT_TRUE(from.empty());  // NOLINT(bugprone-use-after-move): reuse is the point
    // The moved-from batch must accept new names without disturbing the name now held by `to`.
    from.Add(3, "b.name", 3, 'g', telemetry::Ts(2));
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(from[0].Name, "b.name");
    EXPECT_EQ(to[0].Name, "a.rather.long.name.that.fills.the.buffer");
  }
}

TEST(BatchTest, ReusedBatchAllocatesNothing) {
  std::string datagram;
  for (int i = 0; i < 16; ++i) {
    datagram += "4711 service.component.requests_total_" + std::to_string(i) + " 12.5 c @0.5\n";
  }
  const uint8_t bin[] = {0x00, 0x1d, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x01, 0x59, 0x68, 0x2f, 0x00, 0x40, 0x04, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x00, 0x67, 0x03, 0x63, 0x70, 0x75};
  Batch batch;
  auto fill = [&] {
    batch.Clear();
    DecodeDatagram(datagram, telemetry::Ts(1), batch, [](const base::Error&) {});
    ASSERT_FALSE(DecodeObservationsBin(bin, batch));
  };
  fill();  // grows the buffers to their working size
  // The ten rounds after the first must refill the output of both decoders with zero allocations.
  const long before = test_support::AllocationCount();
  for (int round = 0; round < 10; ++round) fill();
  EXPECT_EQ(test_support::AllocationCount() - before, 0);
  // Sixteen text lines plus the one record of the binary message make 17 entries.
  ASSERT_EQ(batch.size(), 17u);
  EXPECT_EQ(batch[15].Name, "service.component.requests_total_15");
  // The line carries 12.5 with rate @0.5, and the expected 25 is 12.5 / 0.5.
  EXPECT_EQ(batch[15].Value, 25);
  EXPECT_EQ(batch[16].Name, "cpu");
}

}  // namespace
}  // namespace hv::ingest
