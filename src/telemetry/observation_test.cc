#include "telemetry/observation.h"

#include <gtest/gtest.h>

#include <boost/unordered/unordered_flat_map.hpp>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "telemetry/keyed_hash.h"

namespace hv::telemetry {
namespace {

TEST(ValidMetricNameTest, Table) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"a", true},
      {"a.b", true},
      {"a.b.c", true},
      {"a?b", true},
      {"a-b_c?d.e9", true},
      {"Z9", true},
      {std::string(255, 'x'), true},
      {"", false},
      {std::string(256, 'x'), false},
      {"9a", false},
      {".a", false},
      {"_a", false},
      {"a..b", false},
      {"a.", false},
      {"a.b.", false},
      {"a b", false},
      {"a/b", false},
      {"a:b", false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
      {"\xc3\xa9t\xc3\xa9", false},  // starts with a non-ASCII letter
      {"caf\xc3\xa9", false},        // non-ASCII later on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidMetricName(c.name), c.valid) << "name=\"" << c.name << "\"";
  }
}

TEST(ObservationTest, Accessors) {
  const Observation o{7, "cpu", 2.5, kGauge, Ts(120), 0};
  EXPECT_EQ(o.GetObservationKey(), (ObservationKey{7, "cpu"}));
  const Specimen s = o.GetSpecimen();
  EXPECT_EQ(s.Name, "cpu");
  EXPECT_EQ(s.Value, 2.5);
  EXPECT_EQ(s.Type, 'g');
  const DataPoint p = o.GetDataPoint();
  EXPECT_EQ(p.Value, 2.5);
  EXPECT_EQ(p.Timestamp, Ts(120));

  const ObservationView v(o);
  const Observation back = v.ToObservation();
  EXPECT_EQ(back.Host, 7u);
  EXPECT_EQ(back.Name, "cpu");
  EXPECT_EQ(back.Type, 'g');
  EXPECT_EQ(back.Timestamp, Ts(120));
}

TEST(ObservationKeyTest, HashAgreesBetweenKeyAndView) {
  const std::string names[] = {"",
                               "a",
                               "ab",
                               "abc",
                               "abcd",
                               "abcdefg",
                               "abcdefgh",
                               "abcdefghijklmno",
                               "app.req",
                               std::string(16, 'q'),
                               std::string(100, 'z')};
  const ObservationKeyHash hash;
  for (const std::string& n : names) {
    for (uint64_t host : {uint64_t{0}, uint64_t{7}, ~uint64_t{0}}) {
      EXPECT_EQ(hash(ObservationKey{host, n}), hash(ObservationKeyView{host, n}));
    }
  }
}

TEST(ObservationKeyTest, HashSeparatesHostsAndNames) {
  // Keys that differ by host, by one byte, or by length hash apart.
  std::unordered_set<size_t> hashes;
  const ObservationKeyHash hash;
  size_t keys = 0;
  for (uint64_t host = 0; host < 50; ++host) {
    for (const char* n : {"a", "b", "ab", "ba", "a.b.c", "a.b.d", "aaaaaaaaaaaaaaaa",
                          "aaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaa"}) {
      hashes.insert(hash(ObservationKey{host, n}));
      ++keys;
    }
  }
  EXPECT_EQ(hashes.size(), keys);
}

TEST(ObservationKeyTest, HashDependsOnTheProcessKey) {
  // The process hashes with its own random key; under another key the same series hash apart,
  // so names chosen to collide under one key do not collide under the next process's.
  const HashKey& mine = ProcessHashKey();
  EXPECT_FALSE(mine.k0 == 0 && mine.k1 == 0 && mine.k2 == 0);
  EXPECT_EQ(&mine, &ProcessHashKey());
  EXPECT_EQ(HashObservationKey(7, "app.req"), HashObservationKey(mine, 7, "app.req"));
  const HashKey other{mine.k0 ^ 1, mine.k1, mine.k2};
  int same = 0;
  for (const char* n : {"", "a", "app.req", "aaaaaaaaaaaaaaaaaaaaaaaa"}) {
    same += HashObservationKey(mine, 7, n) == HashObservationKey(other, 7, n) ? 1 : 0;
  }
  EXPECT_EQ(same, 0);
  // Lengths that end on a word and the one after stay apart (the length is part of the input).
  EXPECT_NE(HashObservationKey(mine, 0, std::string(8, '\0')),
            HashObservationKey(mine, 0, std::string(9, '\0')));
}

TEST(ObservationKeyTest, NameInTwoPiecesHashesAsTheJoinedName) {
  // Every length up to a few blocks, cut at every place: the pieces lie in allocations of their
  // own size, so that a read beyond either is a fault under the address sanitizer. The bytes
  // cover the whole byte range, so a word put together from both pieces must keep every bit.
  std::mt19937 random(7);
  for (size_t n = 1; n <= 80; ++n) {
    std::string joined(n, '\0');
    for (char& c : joined) c = static_cast<char>(random());
    const uint64_t whole = HashObservationKey(3, joined);
    for (size_t cut = 0; cut <= n; ++cut) {
      const auto head = std::make_unique<char[]>(cut);
      const auto tail = std::make_unique<char[]>(n - cut);
      std::memcpy(head.get(), joined.data(), cut);
      std::memcpy(tail.get(), joined.data() + cut, n - cut);
      ASSERT_EQ(HashObservationKey(3, std::string_view(head.get(), cut),
                                   std::string_view(tail.get(), n - cut)),
                whole)
          << "length " << n << " cut at " << cut;
    }
  }
}

TEST(ObservationKeyTest, NamesThatZeroAKnownMultiplierDoNotCollide) {
  // Names whose first 8 bytes equal a fixed multiplier constant and that differ only in bytes 8
  // to 15 share one hash under a multiply-fold with that constant as its key; under the
  // process's secret key they hash apart.
  std::unordered_set<uint64_t> hashes;
  const uint64_t zeroing = 0xD6E8FEB86659FD93ull;
  for (uint64_t i = 0; i < 1000; ++i) {
    std::string name(32, 'x');
    std::memcpy(name.data(), &zeroing, 8);
    std::memcpy(name.data() + 8, &i, 8);
    hashes.insert(HashObservationKey(1, name));
    const HashKey known{0x9E3779B97F4A7C15ull, zeroing, 0xA0761D6478BD642Full};
    EXPECT_EQ(HashObservationKey(known, 1, name),
              HashObservationKey(known, 1, std::string(32, 'x').replace(0, 8, name.substr(0, 8))));
  }
  EXPECT_EQ(hashes.size(), 1000u);
}

TEST(ObservationKeyTest, HeterogeneousLookup) {
  boost::unordered_flat_map<ObservationKey, int, ObservationKeyHash, ObservationKeyEqual> flat;
  std::unordered_map<ObservationKey, int, ObservationKeyHash, ObservationKeyEqual> node;
  flat.emplace(ObservationKey{1, "app.requests"}, 10);
  node.emplace(ObservationKey{1, "app.requests"}, 10);

  const char buffer[] = "xxapp.requestsyy";
  const std::string_view name(buffer + 2, 12);
  for (const auto& [key, found] :
       {std::pair{ObservationKeyView{1, name}, true}, std::pair{ObservationKeyView{2, name}, false},
        std::pair{ObservationKeyView{1, "app.request"}, false}}) {
    EXPECT_EQ(flat.find(key) != flat.end(), found) << key.Host << " " << key.Name;
    EXPECT_EQ(node.find(key) != node.end(), found) << key.Host << " " << key.Name;
  }
}

}  // namespace
}  // namespace hv::telemetry
