/*
 * Tests the delivery batch and the spool. The batch tests cover how Batch packs host metrics into
 * a gzip upload body with per-host series counts, how it joins several batches, and how it checks
 * a body read back. The spool tests cover writing files, handing them out oldest first, the size
 * and age bounds, and the rejection of untrusted files. Each SpoolTest makes its spools over one
 * temporary "spool" directory, with a fake clock, its own stats registry and a capture log sink,
 * so a second Make() acts as a new process finding the files left behind.
 */
#include "delivery/spool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/gzip.h"
#include "delivery/testing.h"
#include "log/capture_sink.h"
#include "runtime/clock.h"
#include "stats/stats.h"
#include "support/temp_dir.h"

namespace hv::delivery {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using testing::Messages;

// A minute start (1700000040 is 60 × 28333334). SetUp puts the clock 30 s into it, so files of
// this minute and the next few are well inside the 24h age bound until a test advances the clock.
constexpr uint32_t kMinute = 1700000040;

// A batch of minute `minute` whose host is `host`, with `series` series.
Batch MinuteBatch(uint32_t minute, uint64_t host, int series = 1) {
  // One host record with no series yet; the loop gives it series "s0", "s1", … each starting at
  // `minute` with one point, so the body grows with `series`.
  HostMetricsList m{{host, {}}};
  for (int i = 0; i < series; ++i)
    m[0].Metrics.push_back({"s" + std::to_string(i), minute, {{1, 2}}});
  return Batch::Pack(m);
}

// Drops the per-host series counts and keeps only the host identifiers, in order.
std::vector<uint64_t> HostsOf(const Batch& b) {
  std::vector<uint64_t> out;
  for (const HostCount& h : b.Hosts()) out.push_back(h.host);
  return out;
}

// Hosts() pairs each host with its series count, so host 13 with no series is still listed with 0.
// FirstStart is 60, the start of the series in `m`.
TEST(BatchTest, KeepsTheUploadBodyAndTheCountsTheLogNeeds) {
  const HostMetricsList m = {{12, {{"a", 60, {{0, 1.5}}}, {"b", 60, {}}}}, {13, {}}};
  const Batch b = Batch::Pack(m);
  EXPECT_EQ(b.Hosts(), (std::vector<HostCount>{{12, 2}, {13, 0}}));
  EXPECT_EQ(b.FirstStart(), 60u);
  EXPECT_EQ(base::Gunzip(b.Body(), 1 << 20).value(), records::EncodeJson(m).value());
  EXPECT_EQ(b.Metrics().value(), m);
  EXPECT_EQ(Batch().Json().value(), "[]");
}

// The infinite value cannot be encoded as JSON, so Pack records an encode error. Join then leaves
// that batch out: host 9 is absent while the empty batch adds nothing, giving hosts 1, 3, 4 in
// argument order.
TEST(BatchTest, JoinsTheArraysInBacklogOrderWithoutTheUnencodable) {
  const HostMetricsList a = {{1, {{"x", 60, {{0, 1}}}}}};
  const HostMetricsList empty = {};
  const HostMetricsList c = {{3, {}}, {4, {{"y", 120, {{1, 2}}}}}};
  const HostMetricsList bad = {{9, {{"nan", 60, {{0, std::numeric_limits<double>::infinity()}}}}}};
  const Batch unencodable = Batch::Pack(bad);
  ASSERT_TRUE(unencodable.EncodeError());
  const Batch joined =
      Batch::Join({Batch::Pack(a), Batch::Pack(empty), unencodable, Batch::Pack(c)});
  HostMetricsList want = a;
  want.insert(want.end(), c.begin(), c.end());
  EXPECT_EQ(joined.Json().value(), records::EncodeJson(want).value());
  EXPECT_EQ(HostsOf(joined), (std::vector<uint64_t>{1, 3, 4}));
  EXPECT_EQ(joined.FirstStart(), 60u);
  EXPECT_TRUE(Batch::Join({}).Hosts().empty());
}

// A body read back is checked and counted as it is inflated; the bytes are kept as they are.
TEST(BatchTest, BodiesReadBackAreCheckedAndCounted) {
  const HostMetricsList m = {
      {5, {{"a", 0, {}}, {"b", 120, {{0, 1}}}}}, {6, {}}, {7, {{"c", 60, {}}}}};
  const std::string good = Batch::Pack(m).Body();
  // FromBody recomputes the counts and FirstStart by inflating the body, yet keeps the exact bytes
  // so a resend uploads what was written.
  base::Result<Batch> back = Batch::FromBody(good);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back->Body(), good);  // the same bytes go out again
  EXPECT_EQ(back->Hosts(), (std::vector<HostCount>{{5, 2}, {6, 0}, {7, 1}}));
  EXPECT_EQ(back->FirstStart(), Batch::Pack(m).FirstStart());
  // Several gzip members are one text.
  const std::string json = records::EncodeJson(m).value();
  // The JSON cut after 20 bytes and gzipped as two members back to back must decode to the same
  // hosts as the single-member body.
  const std::string split =
      base::Gzip(json.substr(0, 20)).value() + base::Gzip(json.substr(20)).value();
  EXPECT_EQ(Batch::FromBody(split).value().Hosts(), back->Hosts());

  struct Bad {
    const char* what;
    std::string body;
    std::string error;
  };
  const std::string not_records(records::kNotHostRecords);
  const std::vector<Bad> bad = {
      {"empty", "", "gzip: EOF"},
      {"not gzip", "not gzip at all", "gzip: incorrect header check"},
      {"truncated gzip", good.substr(0, good.size() / 2), "gzip: unexpected EOF"},
      {"bytes after the gzip", good + "trailing", "gzip: incorrect header check"},
      {"gzip of no JSON", base::Gzip("hello").value(), not_records},
      {"gzip of cut JSON", base::Gzip(json.substr(0, json.size() - 1)).value(), not_records},
      {"an object", base::Gzip(R"({"host":5})").value(), not_records},
      {"an array of numbers", base::Gzip("[1,2]").value(), not_records},
      {"a record without host", base::Gzip(R"([{"metrics":[]}])").value(), not_records},
      {"a series that is no object", base::Gzip(R"([{"host":1,"metrics":[2]}])").value(),
       not_records},
      {"JSON then garbage", base::Gzip(json + "]").value(), not_records},
      {"a huge element past the limit",
       base::Gzip(R"([{"host":1,"x":")" + std::string(1 << 20, 'x') + R"("}])").value(),
       "gzip: content larger than 65536 bytes"},
  };
  for (const Bad& b : bad) {
    // The 1 << 16 limit (65536 bytes) is why the 1 MiB string fails with the size error and not as
    // bad records. "bytes after the gzip" fails on the header check because the trailing text is
    // read as a next member.
    base::Result<Batch> got = Batch::FromBody(b.body, 1 << 16);
    ASSERT_FALSE(got.ok()) << b.what;
    EXPECT_EQ(got.error().message(), b.error) << b.what;
  }
}

class SpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The capture sink must be installed before any spool logs, so that Warnings() sees every
    // line.
    log_ = log::UseCaptureSink();
    clock_.Set(runtime::Clock::TimePoint(seconds(kMinute + 30)));
  }
  // Every call opens a new Spool on the same directory. A later call therefore takes stock of the
  // files an earlier spool left.
  std::unique_ptr<Spool> Make(uint64_t max_bytes = kDefaultSpoolMaxBytes) {
    SpoolOptions o;
    o.dir = dir_.Path("spool");
    o.max_bytes = max_bytes;
    o.clock = &clock_;
    o.stats = &stats_;
    auto s = std::make_unique<Spool>(o);
    // base::Error converts to false on success, so this expects Open to succeed.
    EXPECT_FALSE(s->Open());
    return s;
  }
  uint64_t Count(std::string_view name) { return stats_.GetCounter(name, "").Value(); }
  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (const std::string& m : Messages(*log_)) {
      // rfind at position 0 tests only for the "[WARN]" prefix.
      if (m.rfind("[WARN]", 0) == 0) out.push_back(m);
    }
    return out;
  }

  test_support::TempDir dir_{"hv-spool"};
  runtime::FakeClock clock_;
  stats::Registry stats_;
  log::CaptureSink* log_ = nullptr;
};

TEST_F(SpoolTest, WritesPrivateFilesAndHandsThemOutOldestFirst) {
  auto spool = Make();
  const std::string second = spool->Write(MinuteBatch(kMinute + 60, 2)).value();
  // Written second but with the earlier minute: the name starts with the minute, so Next hands
  // this one out first.
  const std::string first = spool->Write(MinuteBatch(kMinute, 1)).value();
  // Ten minute digits and the dash: 11 characters.
  EXPECT_EQ(std::filesystem::path(first).filename().string().substr(0, 11), "1700000040-");
  struct stat st {};
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(spool->Dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Count("hv_aggregator_spool_batches_spooled_total"), 2u);

  std::optional<Batch> a = spool->Next();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->SpoolFile(), first);
  // With one file out, Next returns nullopt even though `second` is not held.
  EXPECT_FALSE(spool->Next()) << "a second file handed out while the first is out";
  spool->Remove(first);  // uploaded: gone
  EXPECT_FALSE(std::filesystem::exists(first));
  std::optional<Batch> b = spool->Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->SpoolFile(), second);
  spool->Release(second);  // failed upload: handed out again
  std::optional<Batch> again = spool->Next();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->SpoolFile(), second);
  EXPECT_EQ(HostsOf(*again), std::vector<uint64_t>{2});
  // Three Next calls have been made but only one Remove of a spooled file, and the counter reads
  // 1.
  EXPECT_EQ(Count("hv_aggregator_spool_batches_resent_total"), 1u);
  EXPECT_EQ(spool->Files(), 1u);

  // A new process finds what is left.
  auto reopened = Make();
  EXPECT_EQ(reopened->Files(), 1u);
  EXPECT_EQ(reopened->Bytes(), spool->Bytes());
}

// A batch written ahead of its upload (the final one at shutdown) is not handed out, and
// counts as spooled only once its upload failed.
TEST_F(SpoolTest, WrittenAheadFilesAreNotHandedOut) {
  auto spool = Make();
  // Both files are written ahead, so Next below finds nothing to hand out.
  const std::string uploaded = spool->Write(MinuteBatch(kMinute, 1), /*hold=*/true).value();
  const std::string failed = spool->Write(MinuteBatch(kMinute + 60, 2), /*hold=*/true).value();
  EXPECT_FALSE(spool->Next());
  spool->Remove(uploaded);
  EXPECT_FALSE(std::filesystem::exists(uploaded));
  // Removing a written-ahead file counts as neither spooled nor resent.
  EXPECT_EQ(Count("hv_aggregator_spool_batches_spooled_total"), 0u);
  EXPECT_EQ(Count("hv_aggregator_spool_batches_resent_total"), 0u);
  spool->Release(failed);
  // Only Release of a written-ahead file counts it as spooled and lets Next hand it out.
  EXPECT_EQ(Count("hv_aggregator_spool_batches_spooled_total"), 1u);
  std::optional<Batch> next = spool->Next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->SpoolFile(), failed);
}

TEST_F(SpoolTest, SizeBoundDropsTheOldestWithAWarningEach) {
  // The bound is two and a half of these 50-series bodies. The 2nd write fits; the 3rd (held) and
  // 4th (held) each push past it, and each time the oldest unheld file goes, so paths[0] and then
  // paths[1] expire.
  const uint64_t one = MinuteBatch(kMinute, 1, 50).Body().size();
  auto spool = Make(one * 2 + one / 2);
  std::vector<std::string> paths;
  // The newer two are written ahead of an upload, so files are held while the older expire
  // (as at shutdown, when the waiting batches are written ahead one after another).
  for (uint32_t i = 0; i < 4; ++i) {
    paths.push_back(spool->Write(MinuteBatch(kMinute + 60 * i, i, 50), /*hold=*/i >= 2).value());
  }
  EXPECT_FALSE(std::filesystem::exists(paths[0]));
  EXPECT_FALSE(std::filesystem::exists(paths[1]));
  EXPECT_TRUE(std::filesystem::exists(paths[2]));
  EXPECT_TRUE(std::filesystem::exists(paths[3]));
  EXPECT_EQ(Count("hv_aggregator_spool_batches_expired_total"), 2u);
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_NE(Warnings()[0].find("spool: sample " + paths[0] + " expired unsent: spool holds"),
            std::string::npos)
      << Warnings()[0];
  // The bytes gauge follows the spool's own byte total after expiry.
  EXPECT_EQ(stats_.GetGauge("hv_aggregator_spool_bytes", "").Value(),
            static_cast<double>(spool->Bytes()));
}

TEST_F(SpoolTest, AgeBoundDropsFilesOlderThanADay) {
  auto spool = Make();
  const std::string old = spool->Write(MinuteBatch(kMinute, 1)).value();
  const std::string young = spool->Write(MinuteBatch(kMinute + 3600, 2)).value();
  // Now is kMinute + 30 + 86460. The old file's minute is 86490 s back, past the 86400 s bound,
  // while the young one is 82890 s back. The expiry shows up at the next call, Next.
  clock_.Advance(hours(24) + seconds(60));
  std::optional<Batch> next = spool->Next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->SpoolFile(), young);
  EXPECT_FALSE(std::filesystem::exists(old));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("expired unsent: older than 24h0m0s"), std::string::npos)
      << Warnings()[0];
}

// Files found at start are untrusted: each bad one is moved aside with a warning and never
// read as a batch; the good one is still sent.
TEST_F(SpoolTest, BadFilesAreMovedAside) {
  // A 1 MiB bound, so the 0005 file of (1 << 20) + 1 bytes is too large.
  auto spool = Make(1 << 20);
  const std::string good = spool->Write(MinuteBatch(kMinute + 120, 1)).value();
  const std::string dir = spool->Dir();
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
  };
  // All bad names carry minute kMinute, older than the good file's kMinute + 120. Had any been
  // kept, Next would meet it first. The six cases: not gzip, gzip of no records, a good body
  // writable by others, a symlink, too large, a directory.
  const std::vector<Case> cases = {
      {"1700000040-0000000000000-0001.json.gz",
       [](const std::string& p) { test_support::WriteFile(p, "not gzip at all"); }},
      {"1700000040-0000000000000-0002.json.gz",
       [](const std::string& p) { test_support::WriteFile(p, base::Gzip("{}").value()); }},
      {"1700000040-0000000000000-0003.json.gz",
       [](const std::string& p) {
         test_support::WriteFile(p, MinuteBatch(kMinute, 3).Body());
         ::chmod(p.c_str(), 0666);
       }},
      {"1700000040-0000000000000-0004.json.gz",
       [&](const std::string& p) { std::filesystem::create_symlink(good, p); }},
      {"1700000040-0000000000000-0005.json.gz",
       [](const std::string& p) { test_support::WriteFile(p, std::string((1 << 20) + 1, 'x')); }},
      {"1700000040-0000000000000-0006.json.gz",
       [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) c.make(dir + "/" + c.name);
  // Not a spool file name, so it must be neither moved aside nor counted.
  test_support::WriteFile(dir + "/notes.txt", "not a spool file: left alone");

  auto reopened = Make(1 << 20);
  std::optional<Batch> next = reopened->Next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->SpoolFile(), good);
  reopened->Remove(good);
  EXPECT_FALSE(reopened->Next());
  for (const Case& c : cases) {
    // symlink_status checks the renamed entry itself, so the moved symlink counts even though it
    // is a link.
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::symlink_status(dir + "/" + c.name + ".bad")))
        << c.name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/" + c.name)))
        << c.name;
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/notes.txt"));
  // One rejected count and one warning per bad file; the good file adds neither.
  EXPECT_EQ(Count("hv_aggregator_spool_files_rejected_total"), cases.size());
  EXPECT_EQ(Warnings().size(), cases.size());
}

// A file this process wrote is taken with the counts kept when it was written only while its
// bytes are unchanged; a changed one is checked as a file found at start is.
TEST_F(SpoolTest, FilesChangedSinceWrittenAreCheckedAgain) {
  auto spool = Make();
  const std::string intact = spool->Write(MinuteBatch(kMinute, 1, 3)).value();
  const std::string replaced = spool->Write(MinuteBatch(kMinute + 60, 2, 3)).value();
  const std::string spoiled = spool->Write(MinuteBatch(kMinute + 120, 3, 3)).value();
  // Another batch of the same size in place of the second; the third garbled.
  const std::string other = MinuteBatch(kMinute + 60, 9, 3).Body();
  // Same size on purpose, so the file cannot be told from the written one by size alone.
  ASSERT_EQ(other.size(), std::filesystem::file_size(replaced));
  test_support::WriteFile(replaced, other);
  ::chmod(replaced.c_str(), 0600);
  std::string garbled = base::Gzip("[{\"host\":3,\"metrics\":[").value();
  // Truncated JSON, zero-padded to the old size: only inflating it shows it is bad.
  garbled.resize(std::filesystem::file_size(spoiled), '\0');
  test_support::WriteFile(spoiled, garbled);
  ::chmod(spoiled.c_str(), 0600);

  std::optional<Batch> a = spool->Next();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Hosts(), (std::vector<HostCount>{{1, 3}}));
  spool->Remove(intact);
  std::optional<Batch> b = spool->Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->SpoolFile(), replaced);
  // The counts come from the bytes now on disk (host 9), not from those kept when the file was
  // written.
  EXPECT_EQ(b->Hosts(), (std::vector<HostCount>{{9, 3}}));  // what the file holds now
  EXPECT_EQ(b->Body(), other);
  spool->Remove(replaced);
  EXPECT_FALSE(spool->Next());
  ASSERT_EQ(Warnings().size(), 1u);
  // The spoiled file is moved aside as Next passes it, with the gzip error in the warning.
  EXPECT_NE(Warnings()[0].find("spool: " + spoiled + ": gzip: "), std::string::npos)
      << Warnings()[0];
  EXPECT_TRUE(std::filesystem::exists(spoiled + ".bad"));
}

// Files found at start are counted from their content, and handed out as the bytes on disk.
TEST_F(SpoolTest, FilesFoundAtStartAreCountedFromTheirContent) {
  const HostMetricsList m = {{4, {{"a", kMinute, {{0, 1}}}, {"b", kMinute, {}}}}, {8, {}}};
  const Batch batch = Batch::Pack(m);
  const std::string path = Make()->Write(batch).value();
  auto reopened = Make();
  std::optional<Batch> back = reopened->Next();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->SpoolFile(), path);
  EXPECT_EQ(back->Body(), batch.Body());
  EXPECT_EQ(back->Hosts(), batch.Hosts());
  // FirstStart is recomputed from the file after reopening: both series start at kMinute.
  EXPECT_EQ(back->FirstStart(), kMinute);
}

TEST(SpoolFileNameTest, OnlyItsOwnNamesCarryAMinute) {
  // Ten-digit minute, thirteen-digit milliseconds, four lowercase hex digits.
  EXPECT_EQ(SpoolFileMinute("1700000040-1700000070123-0a1b.json.gz"), 1700000040u);
  for (const char* name :
       {"1700000040-1700000070123-0a1b.json.gz.bad", "170000004-1700000070123-0a1b.json.gz",
        "1700000040-1700000070123-0A1B.json.gz", "0000000000-1700000070123-0a1b.json.gz",
        "9999999999-1700000070123-0a1b.json.gz", ".1700000040-1700000070123-0a1b.json.gz",
        "1700000040-17000000701x3-0a1b.json.gz", "1700000040-1700000070123_0a1b.json.gz", ""}) {
    // Rejected: the .bad suffix, a 9-digit minute, uppercase hex, minutes 0000000000 and
    // 9999999999, a leading dot, a non-digit in the milliseconds, a wrong separator, and the empty
    // name.
    EXPECT_EQ(SpoolFileMinute(name), 0u) << name;
  }
}

}  // namespace
}  // namespace hv::delivery
