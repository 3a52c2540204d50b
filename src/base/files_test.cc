/*
 * Tests the file helpers against a fresh temporary directory per test: directory creation with
 * modes, whole-file replacement that keeps either the old or the new content, opening without
 * following links, size-limited reads, and stream buffers over raw descriptors. The fixture makes
 * the directory and fixes the umask in SetUp, and TearDown undoes both. Small helpers write, read,
 * list and stat files directly, so each check does not depend on the code under test. Error checks
 * compare the exact message text, so any change to a message must be made here too.
 */
#include "base/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

namespace hv::base {
namespace {

namespace fs = std::filesystem;

class BaseFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX of the template in place, so the path is written through
    // tmpl.data(); each test gets its own new directory.
    std::string tmpl = (fs::temp_directory_path() / "hv-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // A umask of 022 leaves the modes these tests request unchanged (0750 & ~022 = 0750). The old
    // mask is saved so TearDown can restore it.
    old_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(old_umask_);
    std::error_code ec;
    // The error_code overload keeps a cleanup failure from throwing out of TearDown.
    fs::remove_all(root_, ec);
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  static void Write(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root_)) out.push_back(e.path().filename());
    // Sorted, so the listing can be compared with an expected vector whatever the directory order.
    std::sort(out.begin(), out.end());
    return out;
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    // lstat reports a link itself rather than its target, which the symlink checks rely on.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type.
    return st.st_mode & 07777;
  }

  std::string root_;
  mode_t old_umask_ = 0;
};

TEST(BaseDirNameTest, Forms) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/b/c", "a/b"}, {"/a", "/"},   {"a", "."},    {"", "."},
      {"/", "/"},       {"a//b", "a"}, {"a/b/", "a"}, {"/a/b", "/a"},
  };
  // Worked cases: "a/b/" gives "a" because the trailing slash is ignored before cutting, "a//b"
  // gives "a" because repeated slashes count as one, and "" gives ".".
  for (const auto& [path, want] : cases) EXPECT_EQ(DirName(path), want) << path;
}

TEST_F(BaseFilesTest, MakeDirs) {
  // A regular file where a directory is expected, for the "not a directory" cases.
  Write(Path("plain"), "x");
  struct Case {
    std::string path;
    std::string want_error;  // "" = success
  };
  const Case cases[] = {
      {Path("a/b/c"), ""},
      {Path("a/b/c"), ""},  // already there
      {Path("a/b/c/"), ""},
      {Path("a//d"), ""},
      {Path("plain"), "mkdir " + Path("plain") + ": not a directory"},
      {Path("plain/sub/deeper"), "mkdir " + Path("plain") + ": not a directory"},
      {"", "mkdir : no such file or directory"},
  };
  for (const Case& c : cases) {
    // An empty message means success. The repeated a/b/c case shows that directories that already
    // exist are fine. For "plain/sub/deeper" the error names "plain", the component that blocked
    // the walk, and not the full path.
    EXPECT_EQ(MakeDirs(c.path, 0750).message(), c.want_error) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(Path("a/d")));
  // Directories created on the way get the requested mode as well as the last one.
  EXPECT_EQ(Mode(Path("a")), 0750u);
  EXPECT_EQ(Mode(Path("a/b/c")), 0750u);
  // With write permission removed from a, the missing a/e cannot be created, so the error names
  // a/e.
  ASSERT_EQ(::chmod(Path("a").c_str(), 0500), 0);
  // Root ignores permission bits, so this check runs only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(MakeDirs(Path("a/e/f"), 0700).message(),
              "mkdir " + Path("a/e") + ": permission denied");
  }
  // Write permission is restored so that TearDown's remove_all can delete the tree.
  ASSERT_EQ(::chmod(Path("a").c_str(), 0700), 0);
}

TEST_F(BaseFilesTest, AtomicReplaceLeavesTheNewFileOrTheOld) {
  const std::string path = Path("state.dat");
  ASSERT_FALSE(AtomicReplace(path, "first", 0600));
  EXPECT_EQ(Read(path), "first");
  EXPECT_EQ(Mode(path), 0600u);
  // 3 << 20 = 3,145,728 bytes, so the second write is much larger than the first.
  const std::string big(3 << 20, 'b');
  ASSERT_FALSE(AtomicReplace(path, big, 0640));
  EXPECT_TRUE(Read(path) == big);
  EXPECT_EQ(Mode(path), 0640u);
  // After success, only the target is left in the directory; no temporary file remains.
  EXPECT_EQ(Names(), std::vector<std::string>{"state.dat"});

  // A failing writer leaves the old file and no new one.
  Error err = AtomicReplaceWith(path, 0600, [](std::ostream& out) {
    out << "half of it";
    return Error("encode: no space for the rest");
  });
  // The writer's own error comes back unchanged, and the "half of it" already written never
  // reaches the target.
  EXPECT_EQ(err.message(), "encode: no space for the rest");
  EXPECT_TRUE(Read(path) == big);
  EXPECT_EQ(Names(), std::vector<std::string>{"state.dat"});

  // A link at the path is replaced, not followed.
  Write(Path("target"), "keep");
  ASSERT_EQ(::symlink(Path("target").c_str(), Path("link").c_str()), 0);
  // Replacing through the link path swaps the link itself for a new regular file, so the target
  // keeps "keep".
  ASSERT_FALSE(AtomicReplace(Path("link"), "new", 0600));
  EXPECT_EQ(Read(Path("target")), "keep");
  EXPECT_EQ(Read(Path("link")), "new");
  EXPECT_FALSE(fs::is_symlink(Path("link")));
}

TEST_F(BaseFilesTest, AtomicReplaceFailures) {
  const std::string missing = Path("no/such/dir/f");
  Error err = AtomicReplace(missing, "x", 0600);
  ASSERT_TRUE(err);
  // rfind(prefix, 0) == 0 is a prefix test. The temporary name is the path plus ".tmp-" and a
  // suffix, and the open fails because the parent directories do not exist.
  EXPECT_EQ(err.message().rfind("open " + missing + ".tmp-", 0), 0u) << err.message();
  EXPECT_NE(err.message().find(": no such file or directory"), std::string::npos);

  // Renaming over a directory fails; the new file is gone afterwards.
  ASSERT_EQ(::mkdir(Path("dir").c_str(), 0700), 0);
  Write(Path("dir/inside"), "x");
  // The target is a directory that is not empty, so the final rename fails after the temporary
  // file has been written.
  err = AtomicReplace(Path("dir"), "x", 0600);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message().rfind("rename " + Path("dir.tmp-"), 0), 0u) << err.message();
  EXPECT_NE(err.message().find(" " + Path("dir") + ": is a directory"), std::string::npos)
      << err.message();
  // The temporary file is removed after the rename fails.
  EXPECT_EQ(Names(), std::vector<std::string>{"dir"});
}

TEST_F(BaseFilesTest, OpenNoFollowRegularFilesOnly) {
  Write(Path("file"), "content");
  ASSERT_EQ(::symlink(Path("file").c_str(), Path("link").c_str()), 0);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(Path("dir").c_str(), 0700), 0);
  struct Case {
    std::string path;
    int flags;
    std::string want_error;
  };
  const Case cases[] = {
      {Path("file"), O_RDONLY, ""},
      {Path("new"), O_WRONLY | O_CREAT | O_EXCL, ""},
      {Path("link"), O_RDONLY, "open " + Path("link") + ": too many levels of symbolic links"},
      {Path("fifo"), O_RDONLY, "open " + Path("fifo") + ": not a regular file"},  // no hang
      {Path("dir"), O_RDONLY, "open " + Path("dir") + ": not a regular file"},
      {Path("none"), O_RDONLY, "open " + Path("none") + ": no such file or directory"},
  };
  for (const Case& c : cases) {
    Result<int> fd = OpenNoFollow(c.path, c.flags, 0600);
    if (!c.want_error.empty()) {
      ASSERT_FALSE(fd.ok()) << c.path;
      EXPECT_EQ(fd.error().message(), c.want_error);
      continue;
    }
    ASSERT_TRUE(fd.ok()) << c.path << ": " << fd.error().message();
    // A successful open must return a blocking descriptor that is closed on exec, whatever flags
    // were passed.
    EXPECT_EQ(::fcntl(*fd, F_GETFL) & O_NONBLOCK, 0) << c.path;
    EXPECT_NE(::fcntl(*fd, F_GETFD) & FD_CLOEXEC, 0) << c.path;
    ::close(*fd);
  }
  // When the caller asks for O_NONBLOCK explicitly, it stays set.
  Result<int> nb = OpenNoFollow(Path("file"), O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(nb.ok());
  EXPECT_NE(::fcntl(*nb, F_GETFL) & O_NONBLOCK, 0);
  ::close(*nb);
}

TEST_F(BaseFilesTest, ReadFileLimited) {
  const std::string content(100000, 'c');
  Write(Path("f"), content);
  // A limit equal to the file size is accepted, so the bound is inclusive; one byte less fails and
  // the message names the limit (99999).
  EXPECT_TRUE(ReadFileLimited(Path("f"), content.size()).value() == content);
  EXPECT_EQ(ReadFileLimited(Path("f"), content.size() - 1).error().message(),
            "read " + Path("f") + ": file is larger than 99999 bytes");
  Write(Path("empty"), "");
  EXPECT_EQ(ReadFileLimited(Path("empty"), 0).value(), "");
  EXPECT_EQ(ReadFileLimited(Path("none"), 10).error().message(),
            "open " + Path("none") + ": no such file or directory");
  ASSERT_EQ(::mkdir(Path("dir").c_str(), 0700), 0);
  // Opening a directory read-only succeeds, so the failure is reported under "read", not "open".
  EXPECT_EQ(ReadFileLimited(Path("dir"), 10).error().message(),
            "read " + Path("dir") + ": is a directory");
}

TEST_F(BaseFilesTest, DescriptorStreams) {
  std::string content;
  // The content is 18,890 digits plus 5,000 commas, 23,890 bytes in all.
  for (int i = 0; i < 5000; ++i) content += std::to_string(i) + ",";
  const std::string path = Path("stream");
  // A 1-byte buffer flushes on every character, 7 divides none of the piece lengths evenly, and 64
  // KiB holds all 23,890 bytes at once.
  for (size_t buffer : {size_t{1}, size_t{7}, size_t{64 * 1024}}) {
    const int wfd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(wfd, 0);
    {
      // The inner scope destroys the buffer before the descriptor is closed.
      FdWriteBuf wbuf(wfd, buffer);
      std::ostream out(&wbuf);
      out << content.substr(0, 100);  // small pieces
      out.put(content[100]);
      out.write(content.data() + 101, static_cast<std::streamsize>(content.size() - 101));
      ASSERT_TRUE(out.flush()) << buffer;
      EXPECT_EQ(wbuf.error(), 0);
    }
    ::close(wfd);
    EXPECT_TRUE(Read(path) == content) << buffer;

    const int rfd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(rfd, 0);
    FdReadBuf rbuf(rfd, buffer);
    std::istream in(&rbuf);
    // The iterator pair reads until end of file, so every refill of the read buffer is exercised.
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(back == content) << buffer;
    EXPECT_EQ(rbuf.error(), 0);
    ::close(rfd);
  }

  // Failures are kept: writing to a read-only descriptor, reading from a write-only one.
  const int ro = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(ro, 0);
  FdWriteBuf wbad(ro, 16);
  std::ostream out(&wbad);
  // The content is far larger than the 16-byte buffer, so a write to the read-only descriptor is
  // tried before the flush.
  out << content;
  EXPECT_FALSE(out.flush());
  // The buffer keeps the errno of the failed write.
  EXPECT_EQ(wbad.error(), EBADF);
  ::close(ro);
  const int wo = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(wo, 0);
  FdReadBuf rbad(wo);
  std::istream in(&rbad);
  // A read from a write-only descriptor gives end of file at once, and the buffer keeps EBADF.
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
  EXPECT_EQ(rbad.error(), EBADF);
  ::close(wo);
}

}  // namespace
}  // namespace hv::base
