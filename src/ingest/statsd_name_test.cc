#include "ingest/statsd_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingest/statsd_line.h"
#include "support/alloc_count.h"

namespace hv::ingest::statsd_name_test {
namespace {

using telemetry::Ts;

constexpr uint32_t kNow = 1700000000;

// The names of what `datagram` decodes to (gauges included, flushed), and the errors.
struct Decoded {
  std::vector<std::string> names;
  std::vector<std::string> errors;
};

Decoded Decode(std::string_view keys, std::string_view datagram) {
  base::Result<StatsdTagKeys> parsed = StatsdTagKeys::Parse(keys);
  EXPECT_TRUE(parsed.ok()) << parsed.error().message();
  StatsdDecoder d(parsed.ok() ? *parsed : StatsdTagKeys());
  Decoded out;
  Batch batch;
  d.DecodeDatagram(datagram, Ts(kNow), batch,
                   [&](const base::Error& e) { out.errors.push_back(e.message()); });
  d.Flush(Ts(kNow + 1), batch);
  for (const telemetry::ObservationView o : batch) out.names.emplace_back(o.Name);
  return out;
}

TEST(StatsdTagsTest, ListedTagsBecomePartOfTheName) {
  struct Case {
    std::string keys;
    std::string datagram;
    std::vector<std::string> names;
    std::string error;
  };
  const Case cases[] = {
      // No keys: tags are ignored, as they always were.
      {"", "http.requests:1|c|#status:500", {"http.requests"}, ""},
      // A listed key: its value joins the name; the series split by it.
      {"status",
       "http.requests:1|c|#status:500\nhttp.requests:1|c|#status:200",
       {"http.requests.status.500", "http.requests.status.200"},
       ""},
      // Unlisted tags are ignored, listed ones kept whatever their place among the tags.
      {"status", "h:1|c|#host:a,status:404,zone:b", {"h.status.404"}, ""},
      {"status", "h:1|c|#env:prod", {"h"}, ""},
      // The order of the list, not of the line.
      {"status,region", "h:1|c|#region:eu,status:500", {"h.status.500.region.eu"}, ""},
      {"region,status", "h:1|c|#region:eu,status:500", {"h.region.eu.status.500"}, ""},
      // An absent key adds nothing; a line without tags keeps its name.
      {"status,region", "h:1|c|#region:eu", {"h.region.eu"}, ""},
      {"status", "h:1|c", {"h"}, ""},
      // A tag without a value, with an empty value or one that keeps no character: the key alone.
      {"canary", "deploys:1|c|#canary", {"deploys.canary"}, ""},
      {"canary", "deploys:1|c|#canary:", {"deploys.canary"}, ""},
      {"canary", "deploys:1|c|#canary:%%", {"deploys.canary"}, ""},
      // Only the whole key matches; of a key given twice the first counts.
      {"status", "h:1|c|#status_code:500,statusx,status:1,status:2", {"h.status.1"}, ""},
      // Values are mapped as names are; the value may start with a digit or keep dots and ':'s.
      {"path", "h:1|c|#path:/api/v1 users", {"h.path.-api-v1_users"}, ""},
      {"url", "h:1|c|#url:http://x:80", {"h.url.http--x80"}, ""},
      {"version", "h:1|c|#version:1.2.3", {"h.version.1.2.3"}, ""},
      {"user", "h:1|c|#user:J\xc3\xb6rg", {"h.user.Jrg"}, ""},
      // A mapped name gets its tags too; other sections around the tags do not matter.
      {"env", "my app:1|c|@0.5|#env:prod|T1699999990", {"my_app.env.prod"}, ""},
      // Gauges and sets are held per tagged name.
      {"room", "temp:20|g|#room:a\ntemp:21|g|#room:b", {"temp.room.a", "temp.room.b"}, ""},
      {"room", "seen:x|s|#room:a\nseen:y|s|#room:a", {"seen.room.a"}, ""},
      // A tagged name and the same name sent whole are one series.
      {"room", "temp.room.a:20|g\ntemp:+1|g|#room:a", {"temp.room.a"}, ""},
      {"room",
       "building.floor3.sensor.temp:5|g|#room:kitchen-east\n"
       "building.floor3.sensor.temp.room.kitchen-east:+2|g",
       {"building.floor3.sensor.temp.room.kitchen-east"},
       ""},
      // A name that breaks the rule with its tags refuses the line.
      {"v", "h:1|c|#v:1..2", {}, "statsd name isn't a legal metric name: h.v.1..2"},
      {"v",
       "h:1|c|#v:" + std::string(260, 'x'),
       {},
       "statsd name isn't a legal metric name: h.v." + std::string(260, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + " / " + c.datagram);
    const Decoded d = Decode(c.keys, c.datagram);
    EXPECT_EQ(d.names, c.names);
    if (c.error.empty()) {
      EXPECT_THAT(d.errors, ::testing::IsEmpty());
    } else {
      EXPECT_THAT(d.errors, ::testing::ElementsAre(c.error));
    }
  }
}

// The decoder remembers the suffix each tag text made: a tag text seen again, among more texts
// than it keeps, or one too long to keep, names its line as it did the first time.
TEST(StatsdTagsTest, RepeatedTagTextsNameTheirLinesAsTheFirstTime) {
  base::Result<StatsdTagKeys> keys = StatsdTagKeys::Parse("status,region");
  ASSERT_TRUE(keys.ok());
  StatsdDecoder d(*keys);
  const std::string long_value(70, 'x');  // a suffix longer than a kept one
  const std::string long_tags = "a:" + std::string(100, 'y') + ",status:7";  // a text too long
  const std::string long_name = "n" + std::string(248, 'm');
  std::string datagram;
  std::vector<std::string> want_names;
  std::vector<std::string> want_errors;
  for (int round = 0; round < 2; ++round) {
    // Far more texts than there are slots, differing in the middle, each seen twice.
    for (int i = 0; i < 1000; ++i) {
      const std::string tags = "env:prod,status:" + std::to_string(i) + ",host:web01";
      datagram += "h" + std::to_string(round) + ":1|c|#" + tags + "\n";
      want_names.push_back("h" + std::to_string(round) + ".status." + std::to_string(i));
    }
    datagram += "a:1|c|#region:" + long_value + "\n";
    want_names.push_back("a.region." + long_value);
    datagram += "b:1|c|#" + long_tags + "\n";
    want_names.push_back("b.status.7");
    // One text, legal after a short name, too long after a long one, illegal after any.
    datagram += "c:1|c|#status:1234\n" + long_name + ":1|c|#status:1234\n";
    want_names.push_back("c.status.1234");
    want_errors.push_back("statsd name isn't a legal metric name: " + long_name + ".status.1234");
    datagram += "d:1|c|#status:1..2\n";
    want_errors.push_back("statsd name isn't a legal metric name: d.status.1..2");
  }
  Batch batch;
  std::vector<std::string> errors;
  d.DecodeDatagram(datagram, Ts(kNow), batch,
                   [&](const base::Error& e) { errors.push_back(e.message()); });
  std::vector<std::string> names;
  for (const telemetry::ObservationView o : batch) names.emplace_back(o.Name);
  EXPECT_EQ(names, want_names);
  EXPECT_EQ(errors, want_errors);
}

// The decoder tells remembered tag texts apart by every byte, whatever their length: of texts of
// 1 to 100 bytes (beyond what a slot keeps) that differ in one byte only, each names its line by
// its own value, the first time and when seen again. Many such texts share a slot, where a byte
// left out of the comparison would give a line the suffix of another.
TEST(StatsdTagsTest, TagTextsDifferingInOneByteAreToldApart) {
  base::Result<StatsdTagKeys> keys = StatsdTagKeys::Parse("k");
  ASSERT_TRUE(keys.ok());
  StatsdDecoder d(*keys);
  std::vector<std::string> tag_texts;
  std::vector<std::string> want;
  for (int round = 0; round < 2; ++round) {
    for (size_t size = 1; size <= 100; ++size) {
      // "k:vvv...", "k:" or "k", one of its bytes replaced by each letter in turn (by three
      // letters from 41 bytes on).
      const std::string base = size == 1 ? "k" : "k:" + std::string(size - 2, 'v');
      const std::string_view letters = size <= 40 ? "abcdefghijklmnopqrstuvwxyz" : "amy";
      for (size_t at = 0; at < size; ++at) {
        for (const char c : letters) {
          std::string tags = base;
          tags[at] = c;
          tag_texts.push_back(tags);
          if (tags == "k" || tags.starts_with("k:")) {
            want.push_back(tags.size() <= 2 ? "n.k" : "n.k." + tags.substr(2));
          } else {
            want.push_back("n");  // the key is no longer the listed one
          }
        }
      }
    }
  }
  std::string datagram;
  for (const std::string& tags : tag_texts) datagram += "n:1|c|#" + tags + "\n";
  Batch batch;
  std::vector<std::string> errors;
  d.DecodeDatagram(datagram, Ts(kNow), batch,
                   [&](const base::Error& e) { errors.push_back(e.message()); });
  EXPECT_THAT(errors, ::testing::IsEmpty());
  ASSERT_EQ(batch.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(batch[i].Name, want[i]) << "tags " << tag_texts[i] << ", line " << i;
  }
}

TEST(StatsdTagsTest, ParsesTheKeyList) {
  struct Case {
    std::string list;
    std::vector<std::string> keys;
    std::string error;
  };
  const Case cases[] = {
      {"", {}, ""},
      {"  ", {}, ""},
      {"status", {"status"}, ""},
      {"status, region ,env", {"status", "region", "env"}, ""},
      {"status,,env", {}, "statsd-tags: empty tag key in status,,env"},
      {"status,", {}, "statsd-tags: empty tag key in status,"},
      {"9xx", {}, "statsd-tags: tag key isn't a legal metric name part: 9xx"},
      {"a:b", {}, "statsd-tags: tag key isn't a legal metric name part: a:b"},
      {"env,env", {}, "statsd-tags: tag key listed twice: env"},
      {"a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
       ""},
      {"a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q", {}, "statsd-tags: more than 16 tag keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    base::Result<StatsdTagKeys> r = StatsdTagKeys::Parse(c.list);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.error().message();
      EXPECT_EQ(r->keys(), c.keys);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message(), c.error);
    }
  }
}

// Tagged lines cost no allocation per line once the decoder's buffers have grown.
TEST(StatsdTagsTest, TaggedLinesAllocateNothingInSteadyState) {
  base::Result<StatsdTagKeys> keys = StatsdTagKeys::Parse("status,region");
  ASSERT_TRUE(keys.ok());
  StatsdDecoder d(*keys);
  Batch batch;
  const StatsdDecoder::OnError on_error = [](const base::Error&) {};
  const std::string datagram =
      "http.requests:1|c|#status:500,region:eu\nhttp latency:3|ms|#region:us west\n"
      "queue.len:4|g|#status:ok\n";
  auto round = [&] {
    batch.Clear();
    d.DecodeDatagram(datagram, Ts(kNow), batch, on_error);
  };
  for (int i = 0; i < 10; ++i) round();
  const long before = test_support::AllocationCount();
  for (int i = 0; i < 1000; ++i) round();
  EXPECT_EQ(test_support::AllocationCount() - before, 0);
  EXPECT_EQ(batch.size(), 2u);  // the gauge is held
}

}  // namespace
}  // namespace hv::ingest::statsd_name_test
