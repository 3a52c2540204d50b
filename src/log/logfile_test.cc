/*
 * Tests the rotating log file writer against a real temporary directory: suffix parsing, the UTC
 * stamp, when rotation happens, numbering within a minute, pruning order, files changed from
 * outside, refusal of links, pipes and devices, and tolerance of failing hooks. The LogfileTest
 * fixture makes a fresh directory for each test and injects a clock through hooks_.now that
 * returns now_, so every backup stamp is known in advance and a test moves time by assigning now_.
 * The helpers create and read files by name and list every other entry, so that each test can
 * assert the exact set of backups left.
 */
#include "log/logfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hv::log::logfile {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// 2016-05-19 12:35:00 UTC
const auto kBase = std::chrono::system_clock::from_time_t(1463661300);

class LogfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/hv-logfile-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // root_ keeps the created directory for TearDown even after a test moves dir_ into a
    // subdirectory.
    dir_ = root_ = dir;
    path_ = dir_ + "/hv-aggregator.log";
    hooks_ = Hooks::Default();
    // Captures this, so each call reads now_ at the time of the call.
    hooks_.now = [this] { return now_; };
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0); }

  // Returns null when New fails, after recording the error message.
  std::unique_ptr<Writer> Open(Options opts) {
    auto w = Writer::New(path_, opts, hooks_);
    EXPECT_TRUE(w.ok()) << w.error().message();
    return w.ok() ? std::move(w).value() : nullptr;
  }

  void Make(const std::string& name, const std::string& content = "") {
    std::ofstream(dir_ + "/" + name) << content;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in the directory other than the log file itself, sorted.
  std::vector<std::string> Others() {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    // readdir order is unspecified, hence the sort below.
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != ".." && n != "hv-aggregator.log") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;  // removed at the end
  std::string dir_;
  std::string path_;
  Hooks hooks_;
  std::chrono::system_clock::time_point now_ = kBase;
};

// Checks both that the write succeeded and that it reported the whole length.
void MustWrite(Writer& w, const std::string& data) {
  auto n = w.Write(data);
  ASSERT_TRUE(n.ok()) << n.error().message();
  EXPECT_EQ(*n, data.size());
}

TEST(BackupSuffixTest, MatchesOnlyStampAndOptionalNumber) {
  struct Case {
    const char* suffix;
    bool backup;
  };
  // A number may have leading zeros. An empty or non-digit number, a second number, or a dot in
  // the wrong place is rejected.
  const Case cases[] = {{"20160519.1235", true},
                        {"20160519.1235.1", true},
                        {"20160519.1235.0042", true},
                        {"20160519.1235.", false},
                        {"20160519.1235.x", false},
                        {"20160519.1235.1.2", false},
                        {"2016-05-19", false},
                        {"2016051.12355", false},
                        {"20160519.12350", false},
                        {"20160519_1235", false},
                        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsBackupSuffix(c.suffix), c.backup) << c.suffix;
}

TEST(BackupStampTest, IsTheUtcMinute) {
  // Seconds are dropped: 12:35:59 still stamps as 1235.
  EXPECT_EQ(BackupStamp(kBase + std::chrono::seconds(59)), "20160519.1235");
  EXPECT_EQ(BackupStamp(std::chrono::system_clock::from_time_t(0)), "19700101.0000");
}

// max_size 0 disables rotation, so all 200000 bytes land in one file.
TEST_F(LogfileTest, NoRotationWithoutMaxSize) {
  auto w = Open({.max_size = 0, .max_backups = 0});
  const std::string chunk(10000, 'x');
  for (int i = 0; i < 20; ++i) MustWrite(*w, chunk);
  EXPECT_EQ(Read("hv-aggregator.log").size(), 200000u);
  EXPECT_THAT(Others(), IsEmpty());
}

TEST_F(LogfileTest, RotatesOnlyWhenTheWriteWouldPassTheMaximum) {
  struct Case {
    size_t existing;
    size_t write;
    bool rotates;
  };
  // With max_size 100, 95+5 equals the limit and stays, while 95+6 rotates. An empty file plus 150
  // rotates the empty file into a backup, and a 0-byte write to a 100-byte file does not rotate.
  for (const Case& c : {Case{95, 5, false}, Case{95, 6, true}, Case{0, 100, false},
                        Case{0, 150, true}, Case{100, 0, false}}) {
    // Each case starts from an empty directory; the writer opened next counts the file made just
    // before it.
    ASSERT_EQ(system(("rm -f '" + dir_ + "'/*").c_str()), 0);
    Make("hv-aggregator.log", std::string(c.existing, 'o'));
    auto w = Open({.max_size = 100, .max_backups = 0});
    MustWrite(*w, std::string(c.write, 'n'));
    if (c.rotates) {
      EXPECT_THAT(Others(), ElementsAre("hv-aggregator.log.20160519.1235"));
      EXPECT_EQ(Read("hv-aggregator.log.20160519.1235"), std::string(c.existing, 'o'));
      EXPECT_EQ(Read("hv-aggregator.log"), std::string(c.write, 'n'));
    } else {
      EXPECT_THAT(Others(), IsEmpty());
      EXPECT_EQ(Read("hv-aggregator.log"),
                std::string(c.existing, 'o') + std::string(c.write, 'n'));
    }
  }
}

TEST_F(LogfileTest, RotationsWithinOneMinuteAreNumbered) {
  auto w = Open({.max_size = 10, .max_backups = 0});
  // With max_size 10, every 8-byte write after the first overflows: a, b and c go to 1235, 1235.1
  // and 1235.2, d goes to 1236 once the clock moves on, and e stays in the live file.
  for (int i = 0; i < 4; ++i) MustWrite(*w, std::string(8, static_cast<char>('a' + i)));
  now_ = kBase + std::chrono::minutes(1);
  MustWrite(*w, std::string(8, 'e'));
  EXPECT_THAT(Others(),
              ElementsAre("hv-aggregator.log.20160519.1235", "hv-aggregator.log.20160519.1235.1",
                          "hv-aggregator.log.20160519.1235.2", "hv-aggregator.log.20160519.1236"));
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235"), "aaaaaaaa");
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235.2"), "cccccccc");
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1236"), "dddddddd");
  EXPECT_EQ(Read("hv-aggregator.log"), "eeeeeeee");
}

TEST_F(LogfileTest, BackupsAreListedNewestFirstAndTheOldestDeleted) {
  Make("hv-aggregator.log.20160101.1000", "old");
  Make("hv-aggregator.log.20160101.1000.2", "mid");
  Make("hv-aggregator.log.20160102.0900", "new");
  Make("hv-aggregator.log", "current!");
  // With max_backups 2, rotation keeps one listed backup, so both 20160101 files go and 20160102
  // remains beside the new one; writing "next" to the 8-byte file gives 12 bytes, past 10.
  auto w = Open({.max_size = 10, .max_backups = 2});
  std::vector<std::string> order;
  for (const BackupInfo& b : w->Backups()) order.push_back(b.ts + "/" + std::to_string(b.index));
  EXPECT_THAT(order, ElementsAre("20160102.0900/0", "20160101.1000/2", "20160101.1000/0"));

  MustWrite(*w, "next");
  EXPECT_THAT(Others(),
              ElementsAre("hv-aggregator.log.20160102.0900", "hv-aggregator.log.20160519.1235"));
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235"), "current!");
}

TEST_F(LogfileTest, OneBackupMeansEveryRotationDeletesTheRest) {
  Make("hv-aggregator.log.20150101.0000");
  Make("hv-aggregator.log.20150101.0000.3");
  // Writing "12345" fits exactly; "6" overflows, so both old backups are deleted and "12345"
  // becomes 1235. Then "7890a" overflows again: 1235 is deleted and "6" becomes 1235.1, numbered
  // from the backup held in memory.
  auto w = Open({.max_size = 5, .max_backups = 1});
  MustWrite(*w, "12345");
  MustWrite(*w, "6");
  EXPECT_THAT(Others(), ElementsAre("hv-aggregator.log.20160519.1235"));
  MustWrite(*w, "7890a");
  EXPECT_THAT(Others(), ElementsAre("hv-aggregator.log.20160519.1235.1"));
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235.1"), "6");
}

TEST_F(LogfileTest, UnlimitedBackupsContinueTheNumberingFoundOnDisk) {
  Make("hv-aggregator.log.20160519.1235.4");
  Make("hv-aggregator.log.20100101.0000");
  // max_backups 0 skips pruning, so the first rotation reads the newest backup from disk: 1235.4
  // sorts ahead of the 2010 one, and the new backup takes 1235.5.
  auto w = Open({.max_size = 1, .max_backups = 0});
  MustWrite(*w, "a");
  MustWrite(*w, "b");
  EXPECT_THAT(Others(),
              ElementsAre("hv-aggregator.log.20100101.0000", "hv-aggregator.log.20160519.1235.4",
                          "hv-aggregator.log.20160519.1235.5"));
}

TEST_F(LogfileTest, NamesThatAreNotBackupsAreNeverDeleted) {
  const std::vector<std::string> strangers = {
      "hv-aggregator.log.20160519.1235.x", "hv-aggregator.log.2016-05-19",
      "hv-aggregator.log.20160519.1235.99999999999999999999", "other.log.20160519.1235"};
  for (const auto& s : strangers) Make(s);
  // Each 2-byte write exceeds max_size 1, so 1235, 1235.1 and 1235.2 are made in turn and each
  // rotation deletes the one before. The four strangers survive: a non-digit number, a non-stamp
  // suffix, a number too long for int64_t and another file's name.
  auto w = Open({.max_size = 1, .max_backups = 1});
  for (int i = 0; i < 3; ++i) MustWrite(*w, "zz");
  std::vector<std::string> want = strangers;
  want.push_back("hv-aggregator.log.20160519.1235.2");
  std::sort(want.begin(), want.end());
  EXPECT_THAT(Others(), ElementsAreArray(want));
}

TEST_F(LogfileTest, AFileRemovedOrReplacedFromOutsideIsReopened) {
  auto w = Open({.max_size = 100, .max_backups = 0});
  MustWrite(*w, "one\n");
  // After the unlink, the next write finds the name gone and creates a new file, so "one" is lost
  // along with the removed file.
  ASSERT_EQ(unlink(path_.c_str()), 0);
  MustWrite(*w, "two\n");
  EXPECT_EQ(Read("hv-aggregator.log"), "two\n");

  // Renamed away and replaced by a new file: the writes follow the name, and the size that
  // counts is the new file's.
  ASSERT_EQ(rename(path_.c_str(), (path_ + ".moved").c_str()), 0);
  Make("hv-aggregator.log", "r\n");
  MustWrite(*w, "three\n");
  EXPECT_EQ(Read("hv-aggregator.log.moved"), "two\n");
  EXPECT_EQ(Read("hv-aggregator.log"), "r\nthree\n");

  ASSERT_EQ(rename(path_.c_str(), (path_ + ".moved2").c_str()), 0);
  // The replacement already holds 98 bytes, so 98 plus 5 passes 100 and rotates it, whatever the
  // writer itself has written.
  Make("hv-aggregator.log", std::string(98, 'r'));
  MustWrite(*w, "four\n");
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235"), std::string(98, 'r'));
  EXPECT_EQ(Read("hv-aggregator.log"), "four\n");
}

TEST_F(LogfileTest, CreatesTheFileOwnerWritableGroupReadable) {
  // umask 022 does not remove group read, so the 0640 seen below is the mode the writer asked for.
  mode_t old = umask(022);
  auto w = Open({});
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(LogfileTest, NeverWritesThroughAPlantedSymlink) {
  Make("target", "precious");
  ASSERT_EQ(symlink((dir_ + "/target").c_str(), path_.c_str()), 0);
  auto failed = Writer::New(path_, {}, hooks_);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "open " + path_ + ": too many levels of symbolic links");

  ASSERT_EQ(unlink(path_.c_str()), 0);
  auto w = Open({});
  MustWrite(*w, "mine\n");
  ASSERT_EQ(unlink(path_.c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "/target").c_str(), path_.c_str()), 0);
  // The old descriptor still points at the unlinked file, but the changed name makes CheckFile
  // close it, and the reopen refuses the link.
  auto n = w->Write("stolen\n");
  EXPECT_FALSE(n.ok());
  EXPECT_EQ(Read("target"), "precious");
}

// Anything but a regular file at the log's name is refused at once: a pipe (with or without a
// reader) would otherwise block every task that logs, a device would receive the log.
TEST_F(LogfileTest, APipeOrDeviceAtTheNameIsRefusedWithoutWaiting) {
  // With no reader, the open must fail with "no such device or address" rather than wait for one.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  auto no_reader = Writer::New(path_, {}, hooks_);
  ASSERT_FALSE(no_reader.ok());
  EXPECT_EQ(no_reader.error().message(), "open " + path_ + ": no such device or address");

  // With a reader attached, the refusal must come from the regular-file check instead.
  const int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto with_reader = Writer::New(path_, {}, hooks_);
  close(reader);
  ASSERT_FALSE(with_reader.ok());
  EXPECT_EQ(with_reader.error().message(), "open " + path_ + ": not a regular file");

  ASSERT_EQ(unlink(path_.c_str()), 0);
  // A link to a device is refused as well.
  ASSERT_EQ(symlink("/dev/null", path_.c_str()), 0);
  EXPECT_FALSE(Writer::New(path_, {}, hooks_).ok());
}

TEST_F(LogfileTest, OpenFailureIsReported) {
  const std::string missing = dir_ + "/no/dir/x.log";
  auto w = Writer::New(missing, {}, hooks_);
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.error().message(), "open " + missing + ": no such file or directory");
}

TEST_F(LogfileTest, AFailedRenameKeepsTheFileAndRetriesAtTheNextWrite) {
  int renames = 0;
  hooks_.rename = [&](const std::string&, const std::string&) {
    ++renames;
    return base::Error("rename: denied");
  };
  // "abc" fits in 4. "de" overflows, the rename fails and the data is appended, giving 5 bytes.
  // "fg" overflows again and retries, so there are two attempts and a single file.
  auto w = Open({.max_size = 4, .max_backups = 3});
  MustWrite(*w, "abc");
  MustWrite(*w, "de");
  MustWrite(*w, "fg");
  EXPECT_EQ(renames, 2);
  EXPECT_EQ(Read("hv-aggregator.log"), "abcdefg");
  EXPECT_THAT(Others(), IsEmpty());
}

TEST_F(LogfileTest, FailedListingOrDeletionIsIgnored) {
  Make("hv-aggregator.log.20160519.1235");
  int removes = 0;
  hooks_.glob = [](const std::string&) -> base::Result<std::vector<std::string>> {
    return base::Error("glob: broken");
  };
  hooks_.remove = [&](const std::string&) {
    ++removes;
    return base::Error("remove: denied");
  };
  // The failing glob leaves both the pruning listing and the newest-backup lookup empty, so the
  // numbering starts at 0 and the lstat loop steps past the existing 1235 to 1235.1.
  auto w = Open({.max_size = 1, .max_backups = 1});
  MustWrite(*w, "a");
  MustWrite(*w, "b");
  // Nothing listed, so nothing deleted; the existing backup of this minute is not replaced.
  EXPECT_EQ(removes, 0);
  EXPECT_THAT(Others(),
              ElementsAre("hv-aggregator.log.20160519.1235", "hv-aggregator.log.20160519.1235.1"));
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235.1"), "a");

  hooks_.glob = Hooks::Default().glob;
  // The new writer lists both backups and tries to delete both. Its pruned listing is then empty,
  // so the numbering restarts at 0 and lstat skips the two that survived, landing on 1235.2.
  auto w2 = Writer::New(path_, {.max_size = 1, .max_backups = 1}, hooks_);
  ASSERT_TRUE(w2.ok());
  MustWrite(**w2, "c");
  EXPECT_EQ(removes, 2);  // both tried, both failed, rotation went on
  EXPECT_THAT(Others(),
              ElementsAre("hv-aggregator.log.20160519.1235", "hv-aggregator.log.20160519.1235.1",
                          "hv-aggregator.log.20160519.1235.2"));
}

TEST_F(LogfileTest, AClockThatWentBackNeverOverwritesABackup) {
  Make("hv-aggregator.log.20160519.1236", "later");
  Make("hv-aggregator.log.20160519.1235", "earlier");
  // The newest backup on disk, 1236, is ahead of the clock. Its stamp differs, so the numbering
  // restarts at 0 for 1235, and lstat moves the name on to 1235.1 instead of replacing "earlier".
  auto w = Open({.max_size = 1, .max_backups = 0});
  MustWrite(*w, "x");
  MustWrite(*w, "y");
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235"), "earlier");
  EXPECT_EQ(Read("hv-aggregator.log.20160519.1235.1"), "x");
}

TEST_F(LogfileTest, WildcardCharactersInTheDirectoryDoNotHideBackups) {
  // The directory name holds [, ], * and ?; once escaped, the pattern matches it literally, so the
  // 2015 backup is listed and pruned at the second write.
  dir_ += "/a[1]*?";
  ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  path_ = dir_ + "/hv-aggregator.log";
  Make("hv-aggregator.log.20150101.0000");
  auto w = Open({.max_size = 1, .max_backups = 1});
  MustWrite(*w, "a");
  MustWrite(*w, "b");
  EXPECT_THAT(Others(), ElementsAre("hv-aggregator.log.20160519.1235"));
}

TEST_F(LogfileTest, CloseForgetsTheFileAndTheNextWriteReopensIt) {
  auto w = Open({});
  MustWrite(*w, "a");
  // Closing twice is not an error, and the next write reopens in append mode, so "a" is kept.
  EXPECT_FALSE(w->Close());
  EXPECT_FALSE(w->Close());
  MustWrite(*w, "b");
  EXPECT_EQ(Read("hv-aggregator.log"), "ab");
}

}  // namespace
}  // namespace hv::log::logfile
