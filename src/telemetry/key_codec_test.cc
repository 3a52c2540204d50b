/*
 * Checks that records of several kinds, written one after another into one stream, read back in
 * the same order, with each reader consuming exactly its own record. Also checks that a key with a
 * wrongly typed field fails and leaves the target key unchanged.
 */
#include "telemetry/key_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "telemetry/counter.h"
#include "telemetry/deriver.h"
#include "telemetry/observation_vector.h"

namespace hv::telemetry {
namespace {

// Several records of different kinds follow each other in one stream and read back in order,
// the way a table of series is saved.
TEST(RecordStreamTest, MixedRecordsInOneStream) {
  ObservationVector vec(3, "app.requests", kCounter);
  vec.AddDataPoint({4, Ts(100)});
  Counter counter;
  counter.Add({4, Ts(99)});
  const Deriver deriver{17.5, Ts(98)};
  // The largest host and a two-byte name holding a 0xff byte and a zero byte, both of which must
  // round-trip whole.
  const ObservationKey keys[] = {{3, "app.requests"}, {~uint64_t{0}, std::string("\xff\x00", 2)}};

  std::string out;
  cbor::Writer w(out);
  w.BeginStream();
  w.ArrayHeader(2);
  for (const ObservationKey& k : keys) EncodeObservationKey(w, k.View());
  vec.Encode(w);
  // The counter goes in as the bytes of its own stream, so it is read back with Embedded and then
  // UnmarshalBinary.
  w.Embedded(counter.MarshalBinary());
  deriver.Encode(w);

  cbor::Reader r(out);
  r.BeginStream();
  base::Result<uint64_t> n = r.ArrayHeader();
  ASSERT_TRUE(n.ok());
  ASSERT_EQ(*n, 2u);
  for (const ObservationKey& want : keys) {
    ObservationKey got;
    ASSERT_FALSE(DecodeObservationKey(r, got));
    EXPECT_EQ(got, want);
  }
  ObservationVector vec2;
  ASSERT_FALSE(vec2.Decode(r));
  EXPECT_TRUE(vec2.Equal(vec));
  base::Result<std::string_view> counter_bytes = r.Embedded();
  ASSERT_TRUE(counter_bytes.ok());
  Counter counter2;
  ASSERT_FALSE(counter2.UnmarshalBinary(*counter_bytes));
  EXPECT_TRUE(counter2 == counter);
  Deriver deriver2;
  ASSERT_FALSE(deriver2.Decode(r));
  EXPECT_TRUE(deriver2 == deriver);
  EXPECT_FALSE(r.End());
}

TEST(RecordStreamTest, KeyOfWrongShapeLeavesKeyUnchanged) {
  std::string out;
  cbor::Writer w(out);
  w.BeginRecord(kObservationKeyRecord, 2);
  w.Key("Host");
  // Host is written as text where an unsigned number is read, so decoding fails.
  w.Text("seven");
  w.Key("Name");
  w.Text("x");
  ObservationKey key{1, "kept"};
  cbor::Reader r(out);
  EXPECT_TRUE(DecodeObservationKey(r, key));
  EXPECT_EQ(key, (ObservationKey{1, "kept"}));
}

}  // namespace
}  // namespace hv::telemetry
