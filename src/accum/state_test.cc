/*
 * Tests the accumulator's state file: Save and Load through the gzip framing, counters that keep
 * going after a reload, StatsD series that keep their rules, and bounded size and memory. They
 * also cover damaged or hostile input of every kind, states written by hand in the aggregatorState
 * record form that LoadPreviousFormat parses, and the point codec in state_codec on its own.
 * StateTest drives a FakeClock that Add moves to each observation's second before handing the
 * observation over, so the aggregator's now always matches the data. The zlib helpers below let
 * tests open a saved file, alter its content and wrap it up again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accum/aggregator.h"
#include "accum/state_codec.h"
#include "base/encoding.h"
#include "runtime/clock.h"
#include "telemetry/cbor.h"
#include "telemetry/key_codec.h"
#include "telemetry/observation_vector.h"

namespace hv::accum::state_test {
namespace {

using telemetry::Counter;
using telemetry::DataPoint;
using telemetry::Deriver;
using telemetry::Observation;
using telemetry::ObservationKeyView;
using telemetry::ObservationVector;
using telemetry::Ts;
namespace cbor = telemetry::cbor;

// Passed to Add as the receiving host; Get looks every series up under this host.
constexpr uint64_t kOwnHost = 77;

std::string Gzip(std::string_view data) {
  // compressBound plus a margin leaves enough room for a single deflate with Z_FINISH to finish
  // the whole stream at once; the 15 + 16 window bits ask zlib for a gzip wrapper rather than a
  // raw zlib one.
  std::string out(compressBound(data.size()) + 64, '\0');
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Gunzip(std::string_view data) {
  // A fixed 1 MiB buffer, so content larger than that does not reach Z_STREAM_END and the EXPECT
  // fails; the saves opened with this helper are small.
  std::string out(size_t{1} << 20, '\0');
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// The contents of the gzip members of `data`, one after another.
std::vector<std::string> GunzipMembers(std::string_view data) {
  std::vector<std::string> members;
  while (!data.empty()) {
    // Each member gets a fresh 64 MiB buffer; a single inflate call stops at the end of one gzip
    // member.
    std::string out(size_t{64} << 20, '\0');
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END);
    out.resize(z.total_out);
    // data.size() - avail_in is the number of bytes this member consumed, so the next pass starts
    // at the following member.
    data.remove_prefix(data.size() - z.avail_in);
    inflateEnd(&z);
    members.push_back(std::move(out));
    // Stops on any other result, because a member that did not end leaves nothing to step past and
    // the loop would never finish.
    if (rc != Z_STREAM_END) break;
  }
  return members;
}

class StateTest : public ::testing::Test {
 protected:
  void At(uint32_t s) { clock_.Set(runtime::Clock::TimePoint(std::chrono::seconds(s))); }
  void Add(Aggregator& agg, std::string_view name, double v, char type, uint32_t ts) {
    // The clock is set first so the aggregator's now and the observation's second agree.
    At(ts);
    agg.Add(std::vector<Observation>{{0, std::string(name), v, type, Ts(ts), 0}}, kOwnHost);
  }
  std::string Save(const Aggregator& agg) {
    std::ostringstream out;
    // A save that fails returns an error, which this helper counts as a test failure.
    EXPECT_FALSE(agg.Save(out));
    return out.str();
  }
  base::Error Load(Aggregator& agg, const std::string& bytes) {
    std::istringstream in(bytes);
    return agg.Load(in);
  }
  Aggregator::SeriesState Get(const Aggregator& agg, std::string_view name) {
    Aggregator::SeriesState s;
    EXPECT_TRUE(agg.Get({kOwnHost, name}, &s)) << name;
    return s;
  }

  runtime::FakeClock clock_{runtime::Clock::TimePoint(std::chrono::seconds(1))};
};

TEST_F(StateTest, SaveThenLoadRestoresEveryTableAndBothSeconds) {
  Aggregator a(clock_);
  Add(a, "gauge", 1, 'g', 100);
  Add(a, "gauge", 2.5, 'g', 101);
  // A very large finite value, to check that it comes back bit for bit.
  Add(a, "gauge", 1e300, 'g', 102);
  Add(a, "req", 5, 'c', 100);
  Add(a, "timer", 7, 't', 101);
  Add(a, "net", 100, 'd', 99);
  Add(a, "net", 130, 'd', 102);
  // A 300-byte name; only its LastSeen is compared below.
  const std::string long_name(300, 'n');
  Add(a, long_name, 1, 'g', 103);
  a.Snapshot(Ts(103));
  At(104);
  // A series of host 9 rather than the own host, which must also come back.
  a.Add(std::vector<Observation>{{9, "other.host", 1, 'c', Ts(104), 0}}, kOwnHost);

  const std::string bytes = Save(a);
  ASSERT_GE(bytes.size(), 2u);
  // 0x1f 0x8b are the two bytes every gzip stream begins with.
  EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b");

  At(5000);  // loading does not touch the seconds it restores
  Aggregator b(clock_);
  ASSERT_FALSE(Load(b, bytes));
  EXPECT_EQ(b.Len(), a.Len());
  EXPECT_EQ(b.LastSnapshot(), Ts(103));
  // The Snapshot at 103 set LastSnapshot, while LastFlush stays at 0 and comes back as 0.
  EXPECT_EQ(b.LastFlush(), Ts(0));
  for (const char* name : {"gauge", "req", "timer", "net"}) {
    const Aggregator::SeriesState want = Get(a, name);
    const Aggregator::SeriesState got = Get(b, name);
    SCOPED_TRACE(name);
    EXPECT_EQ(got.Type, want.Type);
    ASSERT_EQ(got.Points.size(), want.Points.size());
    for (size_t i = 0; i < got.Points.size(); ++i) {
      EXPECT_EQ(got.Points[i].Value, want.Points[i].Value);
      EXPECT_EQ(got.Points[i].Timestamp, want.Points[i].Timestamp);
    }
    EXPECT_EQ(got.LastSeen, want.LastSeen);
    EXPECT_EQ(got.HasCounter, want.HasCounter);
    EXPECT_EQ(got.Counter, want.Counter);
    EXPECT_EQ(got.HasDeriver, want.HasDeriver);
    EXPECT_EQ(got.Deriver, want.Deriver);
  }
  EXPECT_EQ(Get(b, long_name).LastSeen, Ts(103));
  Aggregator::SeriesState other;
  ASSERT_TRUE(b.Get({9, "other.host"}, &other));
  EXPECT_EQ(other.Counter.Value(), 1);
  // Saving the restored state gives the same content (table order aside, same size).
  EXPECT_EQ(Gunzip(Save(b)).size(), Gunzip(bytes).size());
}

TEST_F(StateTest, CountersContinueAfterSaveAndLoad) {
  Aggregator a(clock_);
  Add(a, "req", 5, 'c', 100);
  a.Snapshot(Ts(101));
  Add(a, "req", 3, 'c', 101);
  const std::string bytes = Save(a);

  Aggregator b(clock_);
  ASSERT_FALSE(Load(b, bytes));
  // This snapshot closes second 101 in the loaded copy: 5 + 3 + 4 makes the total of 12 only if
  // the 3 saved before the snapshot survived.
  b.Snapshot(Ts(102));  // the 3 received after the step of 101, before the save
  Add(b, "req", 4, 'c', 102);
  b.Snapshot(Ts(103));
  const Aggregator::SeriesState s = Get(b, "req");
  EXPECT_EQ(s.Counter.Value(), 12);
  ASSERT_EQ(s.Points.size(), 3u);
  EXPECT_EQ(s.Points[0].Value, 5);
  EXPECT_EQ(s.Points[1].Value, 3);
  EXPECT_EQ(s.Points[1].Timestamp, Ts(101));
  EXPECT_EQ(s.Points[2].Value, 4);
  EXPECT_EQ(s.Points[2].Timestamp, Ts(102));
}

// A series that received StatsD observations keeps StatsD's rules through a save and a load:
// its gauge points of 0 and below stay, its counter's second below 0 is a point, and the flush
// marks it as StatsD so the upload keeps those points. The own protocols' series are as before.
TEST_F(StateTest, StatsdSeriesKeepTheirRulesAcrossSaveAndLoad) {
  using telemetry::Origin;
  using Points = std::vector<std::pair<uint32_t, double>>;
  // Turns points into (second, value) pairs; a series missing from the flush gives an empty list.
  const auto of = [](const std::vector<DataPoint>* points) {
    Points out;
    if (points != nullptr) {
      for (const DataPoint& p : *points) out.emplace_back(p.Timestamp.Seconds(), p.Value);
    }
    return out;
  };
  Aggregator a(clock_);
  const auto add = [&](std::string_view name, double v, char type, uint32_t ts, Origin source) {
    At(ts);
    a.Add(std::vector<telemetry::ObservationView>{{0, name, v, type, Ts(ts), source}}, kOwnHost);
  };
  // A first snapshot at 100, so the points that follow fall after it.
  a.Snapshot(Ts(100));
  add("queue", 0, 'g', 100, Origin::kStatsd);
  add("queue", -2, 'g', 101, Origin::kStatsd);
  add("own", 4, 'g', 100, Origin::kOwn);
  add("own", 5, 'g', 101, Origin::kOwn);
  add("jobs", 3, 'c', 100, Origin::kStatsd);
  a.Snapshot(Ts(101));
  add("jobs", -5, 'c', 101, Origin::kStatsd);

  Aggregator b(clock_);
  ASSERT_FALSE(Load(b, Save(a)));
  b.Snapshot(Ts(102));
  // The snapshot at 120 returns the flush made after the earlier snapshot at 102; exactly one
  // matrix is expected.
  const std::vector<telemetry::ObservationMatrix> flushed = b.Snapshot(Ts(120));
  ASSERT_EQ(flushed.size(), 1u);
  const telemetry::ObservationMatrix& m = flushed[0];
  EXPECT_EQ(of(m.GetPoints({kOwnHost, "queue"})), (Points{{100, 0}, {101, -2}}));
  EXPECT_EQ(of(m.GetPoints({kOwnHost, "jobs"})), (Points{{100, 3}, {101, -5}}));
  // The own series flushes only its point at 101, while both StatsD series keep their point at 100
  // and their values of 0 and below.
  EXPECT_EQ(of(m.GetPoints({kOwnHost, "own"})), (Points{{101, 5}}));
  for (const auto& [name, source] :
       {std::pair("queue", Origin::kStatsd), std::pair("jobs", Origin::kStatsd),
        std::pair("own", Origin::kOwn)}) {
    // Each series must also carry its origin into the flushed matrix.
    const auto it = m.GetAll().find(telemetry::ObservationKey{kOwnHost, name});
    ASSERT_NE(it, m.GetAll().end()) << name;
    EXPECT_EQ(it->second.Source, source) << name;
  }
}

TEST_F(StateTest, DamagedInputFails) {
  Aggregator good(clock_);
  Add(good, "req", 5, 'c', 100);
  Add(good, "cpu", 1, 'g', 100);
  Add(good, "cpu", 2, 'g', 101);
  const std::string valid = Save(good);
  const std::string content = Gunzip(valid);

  // Each case below must make Load return an error; these cover the gzip framing and the content
  // as a whole.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty file", ""},
      {"not gzip", "plain text, not a gzip stream"},
      {"truncated gzip", valid.substr(0, valid.size() / 2)},
      {"gzip of nothing", Gzip("")},
      {"gzip of text", Gzip("hello")},
      {"trailing bytes in content", Gzip(content + "x")},
      {"truncated content", Gzip(content.substr(0, content.size() - 3))},
      {"garbage after the last member", valid + "junk"},
      {"truncated second member", valid + valid.substr(0, 12)},
      {"content split, second half missing", Gzip(content.substr(0, content.size() / 2))},
  };
  {  // Another record type.
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("CounterWrap", 0);
    cases.emplace_back("other record", Gzip(s));
  }
  {  // A table that claims more entries than there are bytes.
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("aggregatorState", 1);
    w.Key("Metrics");
    // The head claims 2^40 entries with no bytes behind them, so loading must fail rather than
    // make room for the claim.
    w.MapHeader(uint64_t{1} << 40);
    cases.emplace_back("huge table", Gzip(s));
  }
  {  // A vector entry whose bytes are not a vector.
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("aggregatorState", 1);
    w.Key("Metrics");
    w.MapHeader(1);
    telemetry::EncodeObservationKey(w, {1, "x"});
    w.Embedded("junk");
    cases.emplace_back("bad vector", Gzip(s));
  }
  {  // A second past 32 bits.
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("aggregatorState", 1);
    w.Key("LastFlush");
    // One past the largest 32-bit second, which reading a uint32_t must refuse.
    w.Unsigned(uint64_t{1} << 32);
    cases.emplace_back("wide second", Gzip(s));
  }
  // A fixed seed keeps the random cases the same on every run.
  std::mt19937 rng(7);
  for (int i = 0; i < 20; ++i) {
    std::string r(1 + rng() % 2000, '\0');
    for (char& c : r) c = static_cast<char>(rng());
    cases.emplace_back("random bytes", r);
    // The same behind a valid gzip header, and as gzip content.
    cases.emplace_back("random after header", valid.substr(0, 10) + r);
    cases.emplace_back("random content", Gzip(r));
  }
  // Flipped bytes inside the content.
  for (size_t i = 0; i < content.size(); i += 3) {
    std::string c = content;
    // Every third byte of the content is XORed with 0x5a, each in a file of its own.
    c[i] = static_cast<char>(c[i] ^ 0x5a);
    cases.emplace_back("flipped content", Gzip(c));
  }

  for (const auto& [what, bytes] : cases) {
    Aggregator agg(clock_);
    const base::Error err = Load(agg, bytes);
    // Flipped bytes may still form a valid state (a changed value); anything else must fail.
    if (what == "flipped content") continue;
    EXPECT_TRUE(err) << what;
  }
  {
    Aggregator agg(clock_);
    // An empty file reports exactly "gzip: EOF".
    EXPECT_EQ(Load(agg, "").message(), "gzip: EOF");
  }
}

TEST_F(StateTest, ContentSplitOverSeveralMembersLoads) {
  Aggregator a(clock_);
  Add(a, "req", 5, 'c', 100);
  Add(a, "cpu", 1, 'g', 100);
  Add(a, "cpu", 2, 'g', 101);
  const std::string content = Gunzip(Save(a));
  // Cut inside a table, between members of three pieces.
  const std::string bytes = Gzip(content.substr(0, 7)) + Gzip(content.substr(7, 30)) +
                            Gzip(content.substr(37)) + Gzip("");
  Aggregator b(clock_);
  ASSERT_FALSE(Load(b, bytes));
  EXPECT_EQ(b.Len(), 2u);
  EXPECT_EQ(Get(b, "req").Counter.Value(), 5);
  ASSERT_EQ(Get(b, "cpu").Points.size(), 1u);
  EXPECT_EQ(Get(b, "cpu").Points[0].Value, 2);
}

TEST_F(StateTest, LargeStateIsWrittenAsOrderedMembersAndLoadsBack) {
  // Enough series that the content spans several members compressed side by side.
  Aggregator a(clock_);
  // 20,000 names of more than 100 bytes each over three seconds, so the content is large enough to
  // be split across members.
  const size_t n = 20'000;
  std::vector<Observation> batch;
  for (uint32_t t = 100; t < 103; ++t) {
    batch.clear();
    for (size_t i = 0; i < n; ++i) {
      // The numeric suffix keeps every name distinct even though the 100-letter prefix repeats
      // every 26 series.
      batch.push_back({0, std::string(100, 'a' + i % 26) + std::to_string(i),
                       static_cast<double>(i + t), 'g', Ts(t), 0});
    }
    At(t);
    a.Add(batch, kOwnHost);
  }
  const std::string bytes = Save(a);
  const std::vector<std::string> members = GunzipMembers(bytes);
  // The file must be made of at least two gzip members.
  ASSERT_GE(members.size(), 2u);

  Aggregator b(clock_);
  ASSERT_FALSE(Load(b, bytes));
  ASSERT_EQ(b.Len(), n);
  // The first, second, middle and last series are sampled; each holds points for seconds 101 and
  // 102.
  for (size_t i : {size_t{0}, size_t{1}, n / 2, n - 1}) {
    const Aggregator::SeriesState s = Get(b, std::string(100, 'a' + i % 26) + std::to_string(i));
    ASSERT_EQ(s.Points.size(), 2u) << i;
    EXPECT_EQ(s.Points[0].Value, static_cast<double>(i + 101));
    EXPECT_EQ(s.Points[1].Timestamp, Ts(102));
  }
}

TEST_F(StateTest, DecompressedSizeIsBounded) {
  // 8 MiB of zeros compresses to less than 64 KiB, so decompression alone would go far past the 1
  // MiB limit set below.
  const std::string bomb = Gzip(std::string(size_t{8} << 20, '\0'));
  ASSERT_LT(bomb.size(), 64u << 10);
  Aggregator agg(clock_);
  agg.SetMaxStateBytes(size_t{1} << 20);
  const base::Error err = Load(agg, bomb);
  ASSERT_TRUE(err);
  EXPECT_THAT(err.message(), ::testing::HasSubstr("larger than allowed"));
}

// A header claiming 2^40 series in a first member, followed by a megabyte of other bytes in a
// second: the room made for the series follows the content decoded so far, not the claim or
// the file's size (a claim sized by the file would ask for gigabytes here).
TEST_F(StateTest, RoomForSeriesFollowsTheBytesDecoded) {
  // The content's 9-byte header, followed by three varints in the same 7-bit groups that
  // ByteWriter::Varint writes; the last one, 2^40, needs 41 bits and so takes six bytes.
  std::string header("hv-state\x01", 9);
  for (uint64_t v : {uint64_t{0}, uint64_t{0}, uint64_t{1} << 40}) {
    while (v >= 0x80) {
      header += static_cast<char>(v | 0x80);
      v >>= 7;
    }
    header += static_cast<char>(v);
  }
  std::mt19937 rng(3);
  std::string noise(size_t{1} << 20, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  // Two separate members: the claim arrives first, the noise after it.
  const std::string file = Gzip(header) + Gzip(noise);
  // mallinfo2().uordblks is glibc's count of bytes currently allocated by malloc.
  const size_t before = mallinfo2().uordblks;
  size_t peak = 0;
  {
    Aggregator agg(clock_);
    ASSERT_TRUE(Load(agg, file));
    peak = mallinfo2().uordblks;
  }
  // The file itself and the decompressed member are held while loading: a few megabytes.
  EXPECT_LT(peak - std::min(peak, before), size_t{32} << 20);
}

// Writes a state by hand: each table as (key name, encoded value) pairs.
struct HandState {
  std::vector<std::pair<std::string, ObservationVector>> metrics;
  std::vector<std::pair<std::string, Counter>> counters;
  std::vector<std::pair<std::string, Deriver>> derivers;
  std::vector<std::pair<std::string, uint32_t>> last_seen;

  std::string Bytes() const {
    std::string s;
    cbor::Writer w(s);
    w.BeginStream();
    w.BeginRecord("aggregatorState", 6);
    // Every key uses the own host, so Get finds each series by its name alone.
    const auto key = [&](const std::string& name) {
      telemetry::EncodeObservationKey(w, {kOwnHost, name});
    };
    w.Key("Metrics");
    w.MapHeader(metrics.size());
    for (const auto& [name, v] : metrics) {
      key(name);
      // The vector's own host and name are ignored; the table key decides which series the value
      // belongs to.
      w.Embedded(v.MarshalBinary());
    }
    w.Key("Counters");
    w.MapHeader(counters.size());
    for (const auto& [name, c] : counters) {
      key(name);
      w.Embedded(c.MarshalBinary());
    }
    w.Key("Derivatives");
    w.MapHeader(derivers.size());
    for (const auto& [name, d] : derivers) {
      key(name);
      w.Embedded(d.MarshalBinary());
    }
    w.Key("LastSeen");
    w.MapHeader(last_seen.size());
    for (const auto& [name, t] : last_seen) {
      key(name);
      w.Unsigned(t);
    }
    w.Key("LastFlush");
    w.Unsigned(60);
    w.Key("LastSnapshot");
    w.Unsigned(61);
    return Gzip(s);
  }
};

// Tables that disagree load without failing, and every series they yield works.
TEST_F(StateTest, DisagreeingTablesLoad) {
  // Deriver and counter entries below share this primed state: 10 at second 100.
  const Deriver primed{10, Ts(100)};
  HandState h;
  // A gauge vector whose name also has a counter entry, so the tables disagree about the series'
  // kind.
  h.metrics.emplace_back("gauge.with.counter", ObservationVector(kOwnHost, "x", 'g'));
  h.metrics.emplace_back("deriv.without.state", ObservationVector(kOwnHost, "x", 'd'));
  h.metrics.emplace_back("counter.without.state", ObservationVector(kOwnHost, "x", 'c'));
  h.counters.emplace_back("gauge.with.counter", Counter(3, &primed));
  h.counters.emplace_back("counter.only", Counter(3, &primed));
  h.counters.emplace_back("both", Counter(3, &primed));
  h.derivers.emplace_back("both", primed);
  h.derivers.emplace_back("deriver.only", primed);
  // A NaN total, which the counter loader resets to a fresh counter.
  h.counters.emplace_back("nan.counter", Counter(std::nan(""), &primed));
  // A second for a name no other table holds, which must create no series.
  h.last_seen.emplace_back("orphan.second", 100);
  h.last_seen.emplace_back("counter.only", 90);

  At(200);
  Aggregator agg(clock_);
  ASSERT_FALSE(Load(agg, h.Bytes()));
  EXPECT_EQ(agg.LastFlush(), Ts(60));
  EXPECT_EQ(agg.LastSnapshot(), Ts(61));
  Aggregator::SeriesState s;
  EXPECT_FALSE(agg.Get({kOwnHost, "orphan.second"}, &s));
  EXPECT_EQ(Get(agg, "counter.only").LastSeen, Ts(90));
  // A series with no LastSeen entry gets the clock's second at load time, 200.
  EXPECT_EQ(Get(agg, "deriver.only").LastSeen, Ts(200));  // no second of its own: now

  // Feed every series every letter; nothing fails and the state stays finite.
  for (const char* name : {"gauge.with.counter", "deriv.without.state", "counter.without.state",
                           "counter.only", "both", "deriver.only", "nan.counter"}) {
    // Every series receives all four letters at 201, so each disagreeing combination has to handle
    // each type.
    for (char type : {'c', 'd', 'g', 't'}) Add(agg, name, 50, type, 201);
  }
  agg.Snapshot(Ts(202));
  // A fresh counter counts only the c and t observations: 50 + 50 = 100.
  EXPECT_EQ(Get(agg, "counter.without.state").Counter.Value(), 100);  // a fresh counter: c and t
  EXPECT_EQ(Get(agg, "nan.counter").Counter.Value(), 100);            // started afresh
  // The loaded total of 3, plus 50 from c and 50 from t, gives 103.
  EXPECT_EQ(Get(agg, "counter.only").Counter.Value(), 103);
  // The d observation replaces the primed reading, 10 at 100, with 50 at 201.
  EXPECT_EQ(Get(agg, "deriver.only").Deriver, (Deriver{50, Ts(201)}));
  for (const char* name : {"gauge.with.counter", "both", "deriv.without.state"}) {
    for (const DataPoint& p : Get(agg, name).Points) EXPECT_TRUE(std::isfinite(p.Value));
  }
  // A later snapshot still produces the single flush.
  const auto flushed = agg.Snapshot(Ts(240));
  ASSERT_EQ(flushed.size(), 1u);
}

TEST_F(StateTest, NonFinitePointsInTheFileAreDropped) {
  HandState h;
  ObservationVector v(kOwnHost, "g", 'g');
  // The infinite point is dropped by the metric loader's filter, and the point of 2 at 101 stays.
  v.AddDataPoint({std::numeric_limits<double>::infinity(), Ts(100)});
  v.AddDataPoint({2, Ts(101)});
  h.metrics.emplace_back("g", v);
  Aggregator agg(clock_);
  ASSERT_FALSE(Load(agg, h.Bytes()));
  const Aggregator::SeriesState s = Get(agg, "g");
  ASSERT_EQ(s.Points.size(), 1u);
  EXPECT_EQ(s.Points[0].Value, 2);
}

}  // namespace
}  // namespace hv::accum::state_test

namespace hv::accum::state_test {
namespace {

using telemetry::DataPoint;
using telemetry::Ts;

// Requires the reader to accept exactly the bytes written, with none left over.
std::vector<DataPoint> RoundTrip(const std::vector<DataPoint>& points, Ts ref) {
  std::string bytes;
  state_codec::ByteWriter w(bytes);
  w.Points(points, ref);
  state_codec::ByteReader r(bytes);
  std::vector<DataPoint> got;
  r.Points(points.size(), ref, got);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.left(), 0u);
  return got;
}

TEST(StateCodecTest, PointsRoundTripBitForBit) {
  // The smallest subnormal, whose bits are almost all zero.
  const double kMin = std::numeric_limits<double>::denorm_min();
  const std::vector<std::vector<DataPoint>> cases = {
      {},
      {{1, Ts(101)}, {1, Ts(102)}, {1, Ts(103)}},                 // level: one byte each
      {{0.25, Ts(100)}, {123.75, Ts(101)}, {-4, Ts(101)}},        // a repeated second
      {{1e300, Ts(5)}, {kMin, Ts(4)}, {-0.0, Ts(0xffffffffu)}},   // steps back and far
      {{std::numeric_limits<double>::max(), Ts(0)}, {0, Ts(1)}},  // first second below ref
  };
  // Each case is tried against three references, including the largest second, so both far steps
  // and negative steps are exercised.
  for (const Ts ref : {Ts(0), Ts(100), Ts(0xffffffffu)}) {
    for (const auto& points : cases) {
      const std::vector<DataPoint> got = RoundTrip(points, ref);
      ASSERT_EQ(got.size(), points.size());
      for (size_t i = 0; i < got.size(); ++i) {
        // Compared by bytes, so -0.0 and 0 count as different values.
        EXPECT_EQ(std::memcmp(&got[i].Value, &points[i].Value, 8), 0) << i;
        EXPECT_EQ(got[i].Timestamp, points[i].Timestamp) << i;
      }
    }
  }
  // A level series costs one byte a point after the first (head and two bytes of 7.0).
  std::string bytes;
  state_codec::ByteWriter w(bytes);
  std::vector<DataPoint> level;
  for (uint32_t t = 1; t <= 60; ++t) level.push_back({7, Ts(t)});
  w.Points(level, Ts(0));
  // The first point has step 1 from ref 0 and 7.0's bits 0x401C000000000000, so it takes a head
  // and two bytes; each of the other 59 is a head with the same-value bit set.
  EXPECT_EQ(bytes.size(), 3u + 59u);
}

TEST(StateCodecTest, DamagedPointsFailWithoutReadingPastTheEnd) {
  std::string bytes;
  state_codec::ByteWriter w(bytes);
  w.Points({{1.5, Ts(10)}, {1e9, Ts(20)}, {3, Ts(21)}}, Ts(0));
  // Every cut fails; so do too many points, a second past 32 bits, and a value head whose
  // left-out bytes add up to more than a double.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    state_codec::ByteReader r(std::string_view(bytes).substr(0, cut));
    std::vector<DataPoint> got;
    r.Points(3, Ts(0), got);
    EXPECT_FALSE(r.ok()) << cut;
  }
  const std::vector<std::string> damaged = {
      std::string("\x80\x02", 2),                              // step +1 from ref 0xffffffff
      std::string("\x3f\x01", 2),                              // 7 + 7 bytes left out
      std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00", 9),  // a zero XOR spelt out
      std::string("\x80\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 11),  // varint too long
  };
  // Read against ref 0xffffffff, where any step that is not back makes the second overflow 32
  // bits; ok() must end up false.
  for (const std::string& d : damaged) {
    state_codec::ByteReader r(d);
    std::vector<DataPoint> got;
    r.Points(1, Ts(0xffffffffu), got);
    EXPECT_FALSE(r.ok()) << base::Hex(d);
  }
}

class StateFormatTest : public StateTest {};

TEST_F(StateFormatTest, SavedContentHoldsEveryNameOnce) {
  Aggregator a(clock_);
  for (uint32_t t = 100; t < 110; ++t) {
    Add(a, "cpu.user", t, 'g', t);
    Add(a, "cpu.system", t, 'g', t);
    Add(a, "requests", 1, 'c', t);
  }
  const std::string content = Gunzip(Save(a));
  ASSERT_GE(content.size(), 9u);
  // The content starts with the 9-byte header that the saved state always carries.
  EXPECT_EQ(content.substr(0, 9), std::string("hv-state\x01", 9));
  const auto count = [&](std::string_view what) {
    size_t n = 0;
    // Counts occurrences that may overlap, by restarting the search one byte after each match.
    for (size_t at = content.find(what); at != std::string::npos; at = content.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count("cpu."), 1u);  // the second name shares the first one's prefix
  EXPECT_EQ(count("requests"), 1u);
}

TEST_F(StateFormatTest, EveryCutOrFlipOfAStateFailsOrLoadsSafely) {
  Aggregator a(clock_);
  Add(a, "req", 5, 'c', 100);
  Add(a, "net", 10, 'd', 100);
  Add(a, "net", 30, 'd', 102);
  Add(a, "cpu", 1, 'g', 100);
  Add(a, "cpu", 2.5, 'g', 101);
  a.Snapshot(Ts(103));
  const std::string content = Gunzip(Save(a));
  for (size_t cut = 0; cut < content.size(); ++cut) {
    Aggregator b(clock_);
    // Every proper prefix of the content must fail to load.
    EXPECT_TRUE(Load(b, Gzip(content.substr(0, cut)))) << cut;
  }
  // Flips start after the 9-byte header; any state that still loads must then accept new
  // observations of every type and a snapshot.
  for (size_t i = 9; i < content.size(); ++i) {
    for (uint8_t flip : {0x01, 0x80, 0xff}) {
      std::string c = content;
      c[i] = static_cast<char>(c[i] ^ flip);
      Aggregator b(clock_);
      if (!Load(b, Gzip(c))) {
        // A flip may still leave a valid state: it then works like any other.
        At(200);
        for (char type : {'c', 'd', 'g'}) Add(b, "req", 1, type, 200);
        b.Snapshot(Ts(240));
      }
    }
  }
  {
    Aggregator b(clock_);
    // The content followed by a second copy of its body must be refused as trailing bytes.
    EXPECT_TRUE(Load(b, Gzip(content + content.substr(9)))) << "bytes after the last series";
  }
}

TEST_F(StateFormatTest, ASeriesSavedTwiceFails) {
  // A content written by hand: the header, the varints 0, 0 and 2, then two entries that both
  // spell the name "x".
  std::string content("hv-state\x01", 9);
  state_codec::ByteWriter w(content);
  w.Varint(0);
  w.Varint(0);
  w.Varint(2);
  for (int i = 0; i < 2; ++i) {
    w.Varint(0);
    w.Varint(1);
    w.Bytes("x");
    w.Signed(i == 0 ? 7 : 0);
    w.Byte('g');
    w.Byte(0);
    w.Signed(0);
    w.Varint(0);
  }
  Aggregator b(clock_);
  const base::Error err = Load(b, Gzip(content));
  ASSERT_TRUE(err);
  // Load must refuse a duplicate with exactly this message.
  EXPECT_EQ(err.message(), "state: a series is saved twice");
}

}  // namespace
}  // namespace hv::accum::state_test
