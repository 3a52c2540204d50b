#include "records/batch_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records.h"

namespace hv::records {
namespace {

struct Shape {
  base::Error error;
  std::vector<HostCount> hosts;
  uint32_t first_start = 0;
};

// The text fed in pieces of `piece` bytes (0: whole).
Shape Read(std::string_view text, size_t piece = 0) {
  BatchShape shape;
  Shape out;
  if (piece == 0) piece = text.size() + 1;
  for (size_t at = 0; at < text.size() && !out.error; at += piece) {
    out.error = shape.Feed(text.substr(at, piece));
  }
  if (!out.error) out.error = shape.Finish();
  out.hosts = shape.Hosts();
  out.first_start = shape.FirstStart();
  return out;
}

// What the agent writes reads back with the counts of its records, whatever the pieces.
TEST(BatchShapeTest, CountsTheRecordsOfWrittenBatches) {
  const std::vector<HostMetrics> batch = {
      {12, {{"a.b", 0, {}}, {"c", 120, {{0, 1.5}, {1, -2}}}}},
      {0, {}},
      {13, {{"\"quoted\" \xc3\xa9", 180, {{59, 1e300}}}}},
      {18446744073709551615u, {{"x", 4294967295u, {}}, {"y", 60, {}}, {"z", 60, {}}}},
  };
  const std::string text = EncodeJson(batch).value();
  for (size_t piece : {0, 1, 2, 7, 64}) {
    const Shape s = Read(text, piece);
    ASSERT_FALSE(s.error) << piece << ": " << s.error.message();
    EXPECT_EQ(s.hosts,
              (std::vector<HostCount>{{12, 2}, {0, 0}, {13, 1}, {18446744073709551615u, 3}}))
        << piece;
    // The first host with series has 0 as its first start: the next one's counts.
    EXPECT_EQ(s.first_start, 180u) << piece;
  }
  EXPECT_EQ(Read(EncodeJson(std::vector<HostMetrics>{}).value()).hosts.size(), 0u);
}

TEST(BatchShapeTest, ReadsWhatTheRecordReaderTakes) {
  struct Case {
    std::string text;
    std::vector<HostCount> hosts;
    uint32_t first_start;
  };
  const std::vector<Case> cases = {
      {" \n[ ] \r\n\t", {}, 0},
      {R"([{"HOST":5,"Metrics":null}])", {{5, 0}}, 0},
      {R"([{"metrics":[{"StartTS":7,"points":[{"X":1,"Y":2}]}],"host":3}])", {{3, 1}}, 7},
      // Other members hold anything, however nested; the last of a repeated member counts.
      {R"([{"host":1,"tags":{"metrics":[1,[2,{"host":"x"}]],"k":"v"},"host":2,"x":null,)"
       R"("metrics":[{}],"metrics":[{"startts":9,"extra":[[[]]]},{}]}])",
       {{2, 2}},
       9},
      {R"([{"host":1,"metrics":[{"name":"a"}]},{"host":2,"metrics":[{"startts":60}]}])",
       {{1, 1}, {2, 1}},
       60},
      {R"([{"host":1,"metrics":[{"startts":5}],"metrics":[{}]},)"
       R"({"host":2,"metrics":[{"startts":7,"startts":8},{"startts":9}]}])",
       {{1, 1}, {2, 2}},
       8},
  };
  for (const Case& c : cases) {
    const Shape s = Read(c.text);
    ASSERT_FALSE(s.error) << c.text << ": " << s.error.message();
    EXPECT_EQ(s.hosts, c.hosts) << c.text;
    EXPECT_EQ(s.first_start, c.first_start) << c.text;
    // Whatever passes reads as records with the same counts.
    std::vector<HostMetrics> decoded;
    ASSERT_TRUE(DecodeJson(c.text, &decoded)) << c.text;
    ASSERT_EQ(decoded.size(), c.hosts.size()) << c.text;
    for (size_t i = 0; i < decoded.size(); ++i) {
      EXPECT_EQ(decoded[i].Host, c.hosts[i].host) << c.text;
      EXPECT_EQ(decoded[i].Metrics.size(), c.hosts[i].series) << c.text;
    }
  }
}

TEST(BatchShapeTest, RefusesWhatIsNotAnArrayOfHostRecords) {
  for (const char* text : {
           "",                                            // nothing
           "[",                                           // cut short
           R"([{"host":1,"metrics":[{"startts":1)",       // cut inside a record
           "{}",                                          // an object, not an array
           "[1]",                                         // an element that is no record
           "[[]]",                                        //
           R"(["host"])",                                 //
           "[{}]",                                        // a record without its host
           R"([{"host":-1}])",                            // not an unsigned host
           R"([{"host":"12"}])",                          //
           R"([{"host":null}])",                          //
           R"([{"host":1.5}])",                           //
           R"([{"host":1e0}])",                           // a double, even a whole one
           R"([{"host":18446744073709551616}])",          // past 64 bits
           R"([{"host":1,"metrics":{}}])",                // metrics not a list
           R"([{"host":1,"metrics":[1]}])",               // a series that is no object
           R"([{"host":1,"metrics":[[]]}])",              //
           R"([{"host":1,"metrics":[{"startts":-1}]}])",  // startts not an unsigned 32-bit
           R"([{"host":1,"metrics":[{"startts":4294967296}]}])",
           R"([{"host":1,"metrics":[{"startts":"60"}]}])",
           "[] x",                           // trailing garbage
           "[][]",                           //
           R"([{"host":1}] {"host":2})",     //
           R"([{"host":1,}])",               // not JSON
           R"([{"host":1 "metrics":[]}])",   //
           "[{\"host\":1,\"x\":\"\xff\"}]",  // not UTF-8
           "[{\"host\":1,\"x\":\"a\nb\"}]",  // a raw control byte in a string
           R"([{"host":1}] /* comment */)",  //
       }) {
    for (size_t piece : {0, 1}) {
      const Shape s = Read(text, piece);
      ASSERT_TRUE(s.error) << text << " in pieces of " << piece;
      EXPECT_EQ(s.error.message(), kNotHostRecords) << text;
    }
  }
}

// Nesting deeper than the parser's bound is refused rather than followed.
TEST(BatchShapeTest, DeepNestingIsRefused) {
  const std::string deep =
      R"([{"host":1,"x":)" + std::string(10000, '[') + std::string(10000, ']') + "}]";
  EXPECT_EQ(Read(deep).error.message(), kNotHostRecords);
}

// A huge member is read in pieces: a long key and a long string pass without being held.
TEST(BatchShapeTest, HugeMembersPassInPieces) {
  const std::string big(8u << 20, 'k');
  const std::string text = R"([{")" + big + R"(":")" + big + R"(","host":7,"metrics":[{"name":")" +
                           big + R"(","startts":60}]}])";
  const Shape s = Read(text, 65536);
  ASSERT_FALSE(s.error) << s.error.message();
  EXPECT_EQ(s.hosts, (std::vector<HostCount>{{7, 1}}));
  EXPECT_EQ(s.first_start, 60u);
}

}  // namespace
}  // namespace hv::records
