/*
 * Tests ObservationVector: which values are stored, the backward timestamp scan, flushing, sums
 * and observation copies, equality, the text dump, and the binary form. The binary tests go both
 * ways. They cover round trips through MarshalBinary and UnmarshalBinary, hand-built streams that
 * must fail without touching the target, a table of packed points, and a hand-written stream with
 * extra fields and reordered keys. MakeVector and Seconds keep the cases short.
 */
#include "telemetry/observation_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace hv::telemetry {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values run 1, 2, 3 in the order of the given seconds, so every point is stored and its value
// tells its position.
ObservationVector MakeVector(std::initializer_list<uint32_t> seconds, uint64_t host = 7,
                             std::string name = "cpu", char type = kGauge) {
  ObservationVector v(host, std::move(name), type);
  double value = 1;
  for (uint32_t s : seconds) v.AddDataPoint({value++, Ts(s)});
  return v;
}

// Only the seconds are taken, so cases compare the order and content of timestamps alone.
std::vector<uint32_t> Seconds(const ObservationVector& v) {
  std::vector<uint32_t> out;
  for (const DataPoint& p : v.GetPoints()) out.push_back(p.Timestamp.Seconds());
  return out;
}

TEST(ObservationVectorTest, OnlyValuesAboveZeroAreStored) {
  struct Case {
    double value;
    bool stored;
  } cases[] = {
      {1, true},    {4.9e-324, true},  // the smallest positive double
      {kInf, true}, {0, false},       {-0.0, false}, {-3, false}, {-kInf, false}, {kNaN, false},
  };
  for (const Case& c : cases) {
    ObservationVector v(1, "m", kGauge);
    EXPECT_EQ(v.AddDataPoint({c.value, Ts(10)}), c.stored) << c.value;
    EXPECT_EQ(v.Len(), c.stored ? 1u : 0u) << c.value;
  }
}

TEST(ObservationVectorTest, ContainsTimestampScansBackwards) {
  struct Case {
    std::initializer_list<uint32_t> seconds;
    uint32_t t;
    bool want;
  } cases[] = {
      {{10, 20, 15}, 15, true},                             // found before the scan meets 10
      {{10, 15, 20}, 15, true}, {{15, 10, 20}, 15, false},  // the scan stops at 10
      {{}, 15, false},          {{20, 30}, 15, false},     {{10, 11}, 15, false},
  };
  // The unsorted seconds are deliberate: the answer shows where the backward scan stops, not
  // whether the second is present.
  for (const Case& c : cases) {
    const ObservationVector v = MakeVector(c.seconds);
    EXPECT_EQ(v.ContainsTimestamp(Ts(c.t)), c.want) << v.String();
  }
}

TEST(ObservationVectorTest, FlushN) {
  struct Case {
    size_t n;
    size_t left;
    std::vector<uint32_t> seconds;
  } cases[] = {
      {0, 5, {1, 2, 3, 4, 5}},
      {2, 3, {3, 4, 5}},
      {5, 0, {}},
      {9, 0, {}},
  };
  // Each case flushes a fresh five-point vector; n = 9 exceeds the size and empties it just as n =
  // 5 does.
  for (const Case& c : cases) {
    ObservationVector v = MakeVector({1, 2, 3, 4, 5});
    EXPECT_EQ(v.FlushN(c.n), c.left) << c.n;
    EXPECT_EQ(Seconds(v), c.seconds) << c.n;
  }
  ObservationVector v = MakeVector({1, 2, 3});
  // After Flush the vector is still usable, and a point added afterwards is its only one.
  v.Flush();
  EXPECT_EQ(v.Len(), 0u);
  v.AddDataPoint({2, Ts(9)});
  EXPECT_EQ(Seconds(v), std::vector<uint32_t>{9});
}

TEST(ObservationVectorTest, SumAndObservations) {
  // An empty vector sums to 0; values 1, 2 and 3 sum to 6.
  EXPECT_EQ(ObservationVector().Sum(), 0);
  const ObservationVector v = MakeVector({10, 11, 12}, 3, "q", kCounter);
  EXPECT_EQ(v.Sum(), 6);
  const std::vector<Observation> obs = v.GetObservations();
  ASSERT_EQ(obs.size(), 3u);
  for (size_t i = 0; i < obs.size(); ++i) {
    EXPECT_EQ(obs[i].Host, 3u);
    EXPECT_EQ(obs[i].Name, "q");
    EXPECT_EQ(obs[i].Type, kCounter);
    EXPECT_EQ(obs[i].Value, static_cast<double>(i + 1));
    EXPECT_EQ(obs[i].Timestamp, Ts(static_cast<uint32_t>(10 + i)));
    // Copies carry Rate 0 whatever the vector holds.
    EXPECT_EQ(obs[i].Rate, 0);
  }
}

TEST(ObservationVectorTest, Equal) {
  const ObservationVector base = MakeVector({10, 20});
  // Each later line changes one thing from the base: a second, the point count, the host, the name
  // or the type.
  EXPECT_TRUE(base.Equal(MakeVector({10, 20})));
  EXPECT_FALSE(base.Equal(MakeVector({10, 21})));
  EXPECT_FALSE(base.Equal(MakeVector({10})));
  EXPECT_FALSE(base.Equal(MakeVector({10, 20}, 8)));
  EXPECT_FALSE(base.Equal(MakeVector({10, 20}, 7, "mem")));
  EXPECT_FALSE(base.Equal(MakeVector({10, 20}, 7, "cpu", kCounter)));
}

TEST(ObservationVectorTest, TextDump) {
  ObservationVector v(7, "cpu", kGauge);
  v.AddDataPoint({5, Ts(120)});
  // The index is padded to three places behind three spaces, giving five spaces before 0.
  EXPECT_EQ(v.String(), "Host 7, Name cpu, Type g\n     0 120 = 5.000000\n");
  for (int i = 0; i < 11; ++i) v.AddDataPoint({0.25, Ts(121 + i)});
  v.AddDataPoint({kInf, Ts(200)});
  const std::string dump = v.String();
  // Index 10 fills two of the three places, so four spaces precede it.
  EXPECT_NE(dump.find("\n    10 130 = 0.250000\n"), std::string::npos) << dump;
  // Infinity prints as +Inf in this format.
  EXPECT_NE(dump.find("\n    12 200 = +Inf\n"), std::string::npos) << dump;
  // The largest 64-bit host prints in full, and a vector without points prints only the header
  // line.
  EXPECT_EQ(ObservationVector(18446744073709551615u, "x", kCounter).String(),
            "Host 18446744073709551615, Name x, Type c\n");
}

TEST(ObservationVectorTest, BinaryRoundTrip) {
  // Covers an empty default vector, a named vector with no points, the largest host with a second
  // at the top of the 32-bit range, and a name holding 0xff and zero bytes whose values take all
  // three value codes.
  const ObservationVector cases[] = {
      ObservationVector(),
      MakeVector({}, 1, "empty", kDerivative),
      MakeVector({120, 121, 0xffffffffu}, ~uint64_t{0}, "app.requests", kCounter),
      [] {
        ObservationVector v(42, std::string("bin\xff\0name", 9), kTimer);
        for (double x : {0.1, 1e300, 5.960464477539063e-8, 65504.0, 100000.0, 4.9e-324, kInf}) {
          v.AddDataPoint({x, Ts(1700000000)});
        }
        return v;
      }(),
  };
  for (const ObservationVector& want : cases) {
    const std::string bytes = want.MarshalBinary();
    // The target starts with another identity and a point, so equality afterwards shows everything
    // was replaced, not merged.
    ObservationVector got(99, "old", kGauge);
    got.AddDataPoint({1, Ts(1)});
    ASSERT_FALSE(got.UnmarshalBinary(bytes)) << want.String();
    EXPECT_TRUE(got.Equal(want)) << got.String() << want.String();
  }
}

TEST(ObservationVectorTest, BadInputLeavesVectorUnchanged) {
  const ObservationVector original = MakeVector({120, 121}, 5, "disk", kCounter);
  const std::string good = MakeVector({10, 11, 12}, 6, "other", kGauge).MarshalBinary();

  // A vector stream with one point whose fields are written by `point`.
  const auto with_point = [](auto point, uint64_t type = 'g') {
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("ObservationVectorWrap", 2);
    w.Key("Public");
    w.BeginRecord("ObservationVectorPublic", 1);
    w.Key("Type");
    w.Unsigned(type);
    w.Key("Private");
    w.BeginRecord("ObservationVectorPrivate", 1);
    w.Key("Points");
    w.ArrayHeader(1);
    point(w);
    return s;
  };
  // Makes a two-field point record whose Value is written by `value`.
  const auto value_ts = [](auto value, uint64_t ts) {
    return [=](cbor::Writer& w) {
      w.BeginElement(2);
      w.Key("Value");
      value(w);
      w.Key("Timestamp");
      w.Unsigned(ts);
    };
  };
  const auto one = [](cbor::Writer& w) { w.Double(1); };

  std::vector<std::string> bad = {
      "",
      "not a stream",
      good + "x",                                                      // trailing bytes
      with_point(value_ts(one, uint64_t{1} << 32)),                    // second past 32 bits
      with_point(value_ts(one, 10), 0x167),                            // type letter past a byte
      with_point(value_ts([](cbor::Writer& w) { w.Text("1"); }, 10)),  // value of wrong kind
      with_point([](cbor::Writer& w) { w.ArrayHeader(0); }),           // point that is not a record
      with_point([](cbor::Writer& w) { w.Out().push_back('\xbf'); }),  // indefinite map
  };
  {  // Another type's well-formed record.
    // Well formed, but refused for its record name.
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("CounterWrap", 1);
    w.Key("Private");
    w.MapHeader(0);
    bad.push_back(s);
  }
  {  // An array that claims four billion points.
    // Decoding must fail without first reserving four billion points; the reserve is capped by the
    // bytes that remain.
    std::string s;
    cbor::Writer w(s);
    w.BeginRecord("ObservationVectorWrap", 1);
    w.Key("Private");
    w.BeginRecord("ObservationVectorPrivate", 1);
    w.Key("Points");
    w.ArrayHeader(0xffffffffu);
    bad.push_back(s);
  }
  // Every strict prefix of a valid stream is truncated somewhere.
  for (size_t n = 0; n < good.size(); ++n) bad.push_back(good.substr(0, n));

  // Each bad input is decoded into a copy of `original`; an error must be reported and the copy
  // left unchanged.
  for (const std::string& b : bad) {
    ObservationVector v = original;
    const base::Error err = v.UnmarshalBinary(b);
    EXPECT_TRUE(err) << "decoded " << b.size() << " bytes";
    EXPECT_TRUE(v.Equal(original)) << v.String();
  }
}

// Points travel packed in one byte string: per point a LEB128 header (seconds since the
// previous point times four plus a value code), then the value as a whole number (code 0), a
// single (1) or a double (2).
TEST(ObservationVectorTest, PackedPoints) {
  // Wraps raw packed bytes in a wrap record holding only Private, so on success Host and Name take
  // their defaults.
  const auto stream = [](std::string_view packed) {
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("ObservationVectorWrap", 1);
    w.Key("Private");
    w.BeginRecord("ObservationVectorPrivate", 1);
    w.Key("Points");
    w.Bytes(packed);
    return s;
  };
  const std::string nul(1, '\0');
  const std::string single_2_5("\x40\x20\0\0", 4);                      // 2.5f
  const std::string double_0_1("\x3f\xb9\x99\x99\x99\x99\x99\x9a", 8);  // 0.1
  const std::string double_1_0("\x3f\xf0\0\0\0\0\0\0", 8);              // 1.0 as a double

  // What the encoder writes: the shortest of the three forms.
  ObservationVector v(1, "n", kGauge);
  v.AddDataPoint({1, Ts(200)});
  v.AddDataPoint({2.5, Ts(201)});
  v.AddDataPoint({0.1, Ts(202)});
  // The bytes are searched for as a substring, so the record headers around them play no part in
  // the check.
  EXPECT_NE(v.MarshalBinary().find("\x51\xa0\x06\x01\x05" + single_2_5 + "\x06" + double_0_1),
            std::string::npos);

  using Points = std::vector<std::pair<uint32_t, double>>;
  struct Case {
    std::string packed;
    Points points;
    bool fails;
  };
  // Each case lists packed bytes, the expected (second, value) pairs and whether decoding fails. A
  // double holding 1.0 is accepted, although the encoder would write it whole.
  const Case cases[] = {
      {"", {}, false},
      {"\x14\x01" + nul + "\x07\x80\x04\x01", {{5, 1}, {5, 7}, {133, 1}}, false},
      {"\x05" + single_2_5 + "\x06" + double_1_0, {{1, 2.5}, {2, 1}}, false},
      {"\xfc\xff\xff\xff\x3f\x01\x04\x01", {{0xffffffffu, 1}, {0, 1}}, false},  // wraps
      {"\x14" + nul + "\x04\x01", {{6, 1}}, false},  // a zero value is dropped
      {"\x14\xff\xff\xff\xff\xff\xff\xff\x0f", {{5, 9007199254740991.0}}, false},
      {"\x14", {}, true},                            // no value
      {"\x15" + single_2_5.substr(0, 3), {}, true},  // short single
      {"\x16" + double_0_1.substr(0, 7), {}, true},  // short double
      {"\x80", {}, true},                            // unfinished header
      {"\x17\x01", {}, true},                        // unknown value code
      {"\xff\xff\xff\xff\x7f\x01", {}, true},        // header past 34 bits
      {"\xff\xff\xff\xff\xff\x01\x01", {}, true},    // too long a header
  };
  for (const Case& c : cases) {
    ObservationVector got(9, "before", kGauge);
    const base::Error err = got.UnmarshalBinary(stream(c.packed));
    EXPECT_EQ(static_cast<bool>(err), c.fails) << ::testing::PrintToString(c.packed);
    // On failure the vector keeps its name, showing that nothing was assigned.
    if (c.fails) {
      EXPECT_EQ(got.Name, "before");
      continue;
    }
    Points points;
    for (const DataPoint& p : got.GetPoints()) points.emplace_back(p.Timestamp.Seconds(), p.Value);
    EXPECT_EQ(points, c.points) << ::testing::PrintToString(c.packed);
  }
}

TEST(ObservationVectorTest, DecodeSkipsUnknownFieldsAndDropsEmptyPoints) {
  // A stream written by hand: an extra field in each record, fields out of order, a point
  // whose value is zero, a point written with an integer value.
  std::string s;
  cbor::Writer w(s);
  w.BeginStream();
  // The wrap record declares three fields: Private, an unknown Version, then Public, so a field
  // after Private still counts.
  w.BeginRecord("ObservationVectorWrap", 3);
  w.Key("Private");
  w.BeginRecord("ObservationVectorPrivate", 2);
  w.Key("Extra");
  // An unknown field holding nested items must be skipped whole.
  w.ArrayHeader(2);
  w.Text("x");
  w.MapHeader(0);
  w.Key("Points");
  w.ArrayHeader(3);
  w.BeginElement(2);
  w.Key("Timestamp");
  w.Unsigned(10);
  w.Key("Value");
  w.Double(2.5);
  w.BeginElement(2);
  w.Key("Value");
  // This zero-valued point is read and then dropped, leaving 2.5 at 10 and 3 at 12.
  w.Double(0);
  w.Key("Timestamp");
  w.Unsigned(11);
  w.BeginElement(2);
  w.Key("Value");
  // An integer is accepted where a double value is expected.
  w.Unsigned(3);
  w.Key("Timestamp");
  w.Unsigned(12);
  w.Key("Version");
  w.Unsigned(2);
  w.Key("Public");
  w.BeginRecord("ObservationVectorPublic", 3);
  w.Key("Type");
  // The letter 'd' is the type the expectation writes as kDerivative.
  w.Unsigned('d');
  w.Key("Host");
  w.Unsigned(4);
  w.Key("Name");
  w.Text("net.rx");

  ObservationVector v;
  ASSERT_FALSE(v.UnmarshalBinary(s));
  ObservationVector want(4, "net.rx", kDerivative);
  want.AddDataPoint({2.5, Ts(10)});
  want.AddDataPoint({3, Ts(12)});
  EXPECT_TRUE(v.Equal(want)) << v.String();
}

}  // namespace
}  // namespace hv::telemetry
