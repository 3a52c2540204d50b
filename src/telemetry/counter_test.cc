/*
 * Checks Deriver and Counter against rates worked by hand, then the binary codecs of both: round
 * trips from several states, and failure on malformed input. The Counter cases follow one counter
 * through a chain of Add and Derivative calls, so each expected rate depends on every call before
 * it. The codec cases fill the receiver first, so a decode must replace its state and a failed one
 * must leave it untouched.
 */
#include "telemetry/counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "telemetry/deriver.h"

namespace hv::telemetry {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(DeriverTest, RatesOfASequence) {
  // Each step feeds one reading with Add; the rate and the stored reading after it.
  struct Step {
    double value;
    uint32_t ts;
    double rate;
  };
  // In the first sequence 10@100 only primes the deriver (no earlier second), 25@105 gives
  // (25-10)/5 = 3, 20@106 is a fall and gives 0 but is still stored, so 26@108 gives (26-20)/2 =
  // 3.
  const std::vector<std::vector<Step>> sequences = {
      {{10, 100, 0}, {25, 105, 3}, {20, 106, 0}, {26, 108, 3}},  // a decrease rate is 0
      {{10, 100, 0}, {30, 100, 0}},                              // same second
      {{10, 100, 0}, {30, 99, 0}},                               // earlier second
      {{10, 100, 0}, {kNaN, 101, 0}, {12, 102, 0}},              // NaN on either side
      {{5, 0xfffffff0u, 0}, {6, 5, 0}},  // the second wrapped: not later, so no rate
      {{0, 1, 0}, {1e300, 2, 1e300}},
  };
  for (const auto& seq : sequences) {
    Deriver d;
    for (const Step& s : seq) {
      const DataPoint p{s.value, Ts(s.ts)};
      const Deriver before = d;
      const double peek = d.Derivative(p);
      // Bytes rather than ==, so a stored NaN, which never equals itself, still counts as
      // unchanged.
      EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << "Derivative changed the reading";
      const double rate = d.Add(p);
      EXPECT_EQ(rate, s.rate) << s.value << "@" << s.ts;
      EXPECT_EQ(peek, rate) << s.value << "@" << s.ts;
      EXPECT_EQ(d.PrevTs, Ts(s.ts));
      if (!std::isnan(s.value)) {
        EXPECT_EQ(d.PrevVal, s.value);
      }
    }
  }
}

TEST(DeriverTest, Advance) {
  Deriver d{10, Ts(100)};
  d.Advance(Ts(104));
  EXPECT_EQ(d.PrevVal, 10);
  EXPECT_EQ(d.PrevTs, Ts(104));
  // (18-10)/(106-104) = 4: the rate counts from the advanced second.
  EXPECT_EQ(d.Derivative({18, Ts(106)}), 4);
}

TEST(CounterTest, RatesOfTheRunningTotal) {
  Counter c;
  EXPECT_FALSE(c.HasDeriver());
  c.Add({5, Ts(100)});
  c.Add({3, Ts(100)});
  EXPECT_EQ(c.Value(), 8);
  ASSERT_NE(c.GetDeriver(), nullptr);
  EXPECT_EQ(*c.GetDeriver(), (Deriver{0, Ts(100)}));
  // Both increments fell in second 100 and the deriver starts at (0, 100): (8-0)/(102-100) = 4.
  EXPECT_EQ(c.Derivative(Ts(102)), 4);
  c.Add({6, Ts(102)});
  EXPECT_EQ(c.Derivative(Ts(103)), 6);
  // The previous call already stored second 103, so a second call in that second gives 0.
  EXPECT_EQ(c.Derivative(Ts(103)), 0);
  // A negative increment lowers the total: no rate that second, later rates from there.
  c.Add({-10, Ts(103)});
  EXPECT_EQ(c.Derivative(Ts(104)), 0);
  c.Add({2, Ts(104)});
  // (6-4)/1: the fallen total 4, stored at 104, is the new base.
  EXPECT_EQ(c.Derivative(Ts(105)), 2);
  EXPECT_EQ(c.Value(), 6);
}

TEST(CounterTest, DerivativeBeforeFirstIncrementIsZero) {
  Counter c;
  EXPECT_EQ(c.Derivative(Ts(10)), 0);
  EXPECT_FALSE(c.HasDeriver());
  c.Add({4, Ts(10)});
  // The call at 10 created no deriver, so the first Add primes it at (0, 10): 4/2 = 2.
  EXPECT_EQ(c.Derivative(Ts(12)), 2);
}

TEST(CounterCodecTest, RoundTrips) {
  std::vector<Counter> counters(4);
  counters[1].Add({8, Ts(100)});
  counters[2].Add({1e-9, Ts(0xffffffffu)});
  counters[2].Add({0.1, Ts(0xffffffffu)});
  counters[3].Add({7, Ts(0)});  // a deriver whose second is zero still exists
  for (const Counter& want : counters) {
    Counter got;
    // State already in place, so counters[0] checks that decoding also clears the deriver.
    got.Add({99, Ts(5)});
    ASSERT_FALSE(got.UnmarshalBinary(want.MarshalBinary()));
    EXPECT_TRUE(got == want) << want.Value();
    EXPECT_EQ(got.HasDeriver(), want.HasDeriver());
  }

  for (const Deriver& want : {Deriver{}, Deriver{12.5, Ts(7)}, Deriver{-1e300, Ts(0xffffffffu)}}) {
    Deriver got{1, Ts(1)};
    ASSERT_FALSE(got.UnmarshalBinary(want.MarshalBinary()));
    EXPECT_TRUE(got == want);
  }
  Deriver nan{kNaN, Ts(3)};
  Deriver got;
  ASSERT_FALSE(got.UnmarshalBinary(nan.MarshalBinary()));
  EXPECT_TRUE(std::isnan(got.PrevVal));
}

TEST(CounterCodecTest, BadInputLeavesReceiverUnchanged) {
  Counter original;
  original.Add({3, Ts(50)});
  Counter source;
  source.Add({11, Ts(70)});
  const std::string good = source.MarshalBinary();

  // Empty input, one stray byte, valid bytes plus a trailing byte, a deriver record where a
  // counter is expected, and every proper prefix.
  std::vector<std::string> bad = {"", "\xa0", good + '\0', Deriver{1, Ts(2)}.MarshalBinary()};
  for (size_t n = 0; n < good.size(); ++n) bad.push_back(good.substr(0, n));
  {  // The nested deriver bytes are not a deriver.
    std::string s;
    cbor::Writer w(s);
    w.BeginRecord("CounterWrap", 1);
    w.Key("Private");
    w.BeginRecord("CounterPrivate", 2);
    w.Key("Counter");
    w.Double(1);
    w.Key("Deriver");
    w.Embedded("\x01\x02");
    bad.push_back(s);
  }
  for (const std::string& b : bad) {
    Counter c = original;
    // A non-empty Error converts to true, so this expects failure.
    EXPECT_TRUE(c.UnmarshalBinary(b)) << b.size();
    EXPECT_TRUE(c == original);
  }

  const Deriver dorig{4, Ts(9)};
  const std::string dgood = Deriver{5, Ts(10)}.MarshalBinary();
  for (size_t n = 0; n < dgood.size(); ++n) {
    Deriver d = dorig;
    EXPECT_TRUE(d.UnmarshalBinary(dgood.substr(0, n)));
    EXPECT_TRUE(d == dorig);
  }
}

TEST(CounterCodecTest, CounterWithoutDeriverLeavesFieldOut) {
  const std::string bytes = Counter().MarshalBinary();
  // Searches the raw bytes for the field name, which the writer stores as text.
  EXPECT_EQ(bytes.find("Deriver"), std::string::npos);
  Counter with;
  with.Add({1, Ts(1)});
  EXPECT_NE(with.MarshalBinary().find("Deriver"), std::string::npos);
}

}  // namespace
}  // namespace hv::telemetry
