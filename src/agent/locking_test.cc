/*
 * Tests LockProcess and LockFile_NoBlock in a fresh temporary directory per test: creation of
 * directories and file with their modes, reuse of a leftover file, a lock held by a forked child,
 * refusal of links, fifos and directories at the lock path, an unwritable directory, and a
 * directory that cannot be created. The fixture sets umask 022 so the 0755 and 0400 modes come out
 * unmasked, and it restores the umask and deletes the tree afterwards. Tests that drop root or end
 * in a fatal log run that work in a child process.
 */
#include "agent/locking.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace hv::agent {
namespace {

namespace fs = std::filesystem;

class LockingTest : public testing::Test {
 protected:
  void SetUp() override {
    // A stricter umask would clear bits from the 0755 directories and fail the mode checks. The
    // old value is kept for TearDown.
    old_umask_ = ::umask(022);
    // mkdtemp replaces the XXXXXX in place, so tmpl then holds the path it created.
    char tmpl[] = "/tmp/hv-locking-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    ::umask(old_umask_);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(root_, ec);
  }

  // lstat reports a link as a link rather than as its target. EXPECT is used because ASSERT cannot
  // appear in a function that returns a value.
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
  }

  std::string root_;
  mode_t old_umask_ = 0;
};

TEST_F(LockingTest, CreatesMissingDirectoriesAndAnEmptyReadOnlyFile) {
  // Three levels are missing under root_, so MakeDirs has to create the parents too.
  const std::string dir = root_ + "/var/lock/halvory";
  ASSERT_EQ(LockProcess(dir, "hv-aggregator_42"), base::Error());
  for (const std::string& d : {root_ + "/var", root_ + "/var/lock", dir}) {
    EXPECT_TRUE(S_ISDIR(Mode(d))) << d;
    // Masking with 07777 drops the file-type bits and leaves only the permission bits.
    EXPECT_EQ(Mode(d) & 07777, 0755u) << d;
  }
  const std::string file = dir + "/hv-aggregator_42";
  EXPECT_TRUE(S_ISREG(Mode(file)));
  EXPECT_EQ(Mode(file) & 07777, 0400u);
  EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(LockingTest, LeftoverFileIsOpenedAndLockedAgain) {
  const std::string file = root_ + "/hv-aggregator_7";
  { std::ofstream(file).put('\n'); }
  ::chmod(file.c_str(), 0400);
  // The file was left by an earlier run with one byte in it. O_CREAT without O_TRUNC opens it as
  // it is.
  ASSERT_EQ(LockProcess(root_, "hv-aggregator_7"), base::Error());
  EXPECT_EQ(fs::file_size(file), 1u);  // read-only: never truncated
}

// Another process holds the lock: "Cannot lock file" until that process ends.
TEST_F(LockingTest, LockHeldByAnotherProcess) {
  // The child writes one byte on result: 'L' if it locked, 'E' if it got an error. It then reads
  // release until the parent closes the write end and the read returns 0, which holds the lock for
  // as long as the parent needs.
  int result[2], release[2];
  ASSERT_EQ(::pipe(result), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(result[0]);
    ::close(release[1]);
    const char ok = LockProcess(root_, "hv-aggregator_1") ? 'E' : 'L';
    // Exit status 3 marks a failed write, and the WEXITSTATUS check below catches it.
    if (::write(result[1], &ok, 1) != 1) ::_exit(3);
    char c;
    while (::read(release[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(result[1]);
  ::close(release[0]);
  char got = 0;
  ASSERT_EQ(::read(result[0], &got, 1), 1);
  EXPECT_EQ(got, 'L') << "the child could not take the lock";

  // flock locks belong to open files, so the parent's own fresh open conflicts with the child's
  // lock.
  EXPECT_EQ(LockProcess(root_, "hv-aggregator_1"), base::Error("Cannot lock file"));
  // A different name is a different lock.
  EXPECT_EQ(LockProcess(root_, "hv-aggregator_2"), base::Error());

  ::close(release[1]);
  int status = 0;
  // Waiting for the child means its descriptor is closed, so the kernel has released the lock
  // before the retry.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(result[0]);
  EXPECT_EQ(LockProcess(root_, "hv-aggregator_1"), base::Error());
}

// a and b are two separate opens of one file, so they conflict inside a single process. A bad
// descriptor gives the same message, and b gets the lock once a is closed.
TEST_F(LockingTest, LockFileNoBlockIsExclusivePerOpenFile) {
  const std::string file = root_ + "/f";
  const int a = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0400);
  const int b = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(LockFile_NoBlock(a), base::Error());
  EXPECT_EQ(LockFile_NoBlock(b), base::Error("Cannot lock file"));
  EXPECT_EQ(LockFile_NoBlock(-1), base::Error("Cannot lock file"));
  ::close(a);
  EXPECT_EQ(LockFile_NoBlock(b), base::Error());
  ::close(b);
}

// Something other than a plain file at the lock path: an error, nothing created or locked
// elsewhere, and no hang.
struct BadPathCase {
  std::string name;
  std::function<void(const std::string& root, const std::string& path)> plant;
  // The expected error is "open " + path + ": " + want_suffix.
  std::string want_suffix;  // of "open <path>: ..."
};

// gtest prints the case by its name instead of dumping the struct's bytes.
void PrintTo(const BadPathCase& c, std::ostream* os) { *os << c.name; }

class LockPathTest : public LockingTest, public testing::WithParamInterface<BadPathCase> {};

TEST_P(LockPathTest, IsRefused) {
  const std::string path = root_ + "/lock";
  // The entry is planted before LockProcess runs, so the lock path already holds the wrong kind of
  // file.
  GetParam().plant(root_, path);
  EXPECT_EQ(LockProcess(root_, "lock"),
            base::Error("open " + path + ": " + GetParam().want_suffix));
  // Had the open followed the dangling link with O_CREAT, it would have created the target.
  EXPECT_FALSE(fs::exists(root_ + "/target")) << "followed the symlink";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockPathTest,
    testing::Values(BadPathCase{"dangling_symlink",
                                [](const std::string& root, const std::string& path) {
                                  // Even a link whose target does not exist is refused with ELOOP,
                                  // because the open does not follow links.
                                  fs::create_symlink(root + "/target", path);
                                },
                                "too many levels of symbolic links"},
                    BadPathCase{"symlink_to_file",
                                [](const std::string& root, const std::string& path) {
                                  fs::create_symlink(root + "/elsewhere", path);
                                  std::ofstream(root + "/elsewhere").put('x');
                                },
                                "too many levels of symbolic links"},
                    BadPathCase{"fifo",
                                [](const std::string&, const std::string& path) {
                                  // A read-only open of a fifo would wait for a writer. The
                                  // expected error shows the call returns at once.
                                  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                                },
                                "not a regular file"},
                    BadPathCase{"directory",
                                [](const std::string&, const std::string& path) {
                                  fs::create_directory(path);
                                },
                                "is a directory"}),
    [](const testing::TestParamInfo<BadPathCase>& param_info) { return param_info.param.name; });

// Runs in a child process that gives up root first, so that permissions apply.
TEST_F(LockingTest, UnwritableDirectoryReturnsTheOpenError) {
  const std::string dir = root_ + "/ro";
  fs::create_directory(dir);
  ::chmod(root_.c_str(), 0755);
  ::chmod(dir.c_str(), 0555);
  auto try_lock = [&] {
    constexpr uid_t kNobody = 65534;
    // setgid comes first because once setuid has given up root, the group can no longer be
    // changed. Exit 3 fails the ExitedWithCode(0) check.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    // dir is owned by root, or by the effective user when not running as root, and is not writable
    // by others. UnsafeLockDir accepts it, so the failure comes from the open.
    const base::Error err = LockProcess(dir, "x");
    // The result goes to stderr because EXPECT_EXIT matches its pattern against stderr.
    std::fprintf(stderr, "result: %s\n", err.String().c_str());
    ::_exit(0);
  };
  EXPECT_EXIT(try_lock(), testing::ExitedWithCode(0),
              "result: open " + dir + "/x: permission denied");
}

TEST_F(LockingTest, DirectoryThatCannotBeCreatedIsFatal) {
  const std::string file = root_ + "/plain";
  std::ofstream(file).put('x');
  // dir lies under a regular file, so mkdir fails with "not a directory".
  const std::string dir = file + "/halvory";
  // Ignore() discards the result, which is never reached because Fatalf exits with status 1 first.
  // The pattern escapes brackets and parentheses as regex characters.
  EXPECT_EXIT(LockProcess(dir, "x").Ignore(), testing::ExitedWithCode(1),
              "\\[FATAL\\] pid\\[[0-9]+\\] error creating locking directory \\(" + dir +
                  "\\): mkdir " + file + ": not a directory");
}

}  // namespace
}  // namespace hv::agent
