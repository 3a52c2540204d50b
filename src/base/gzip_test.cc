/*
 * Round-trip and format tests for the in-memory gzip helpers. Each level is compressed and
 * decompressed back, the fixed header fields are checked, several members are joined, the content
 * limit is enforced, and damaged streams produce their exact messages.
 */
#include "base/gzip.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::base {
namespace {

// Text that compresses somewhat but not trivially.
std::string Mixed(size_t n) {
  std::string s;
  s.reserve(n);
  // A fixed seed means the same text is produced on every run.
  uint32_t x = 12345;
  while (s.size() < n) {
    x = x * 1103515245 + 12345;
    // About one character in four is an arbitrary byte. The rest repeat the 12-character phrase by
    // position, which gives text that compresses only partly.
    s += (x >> 16) % 4 == 0 ? static_cast<char>(x >> 8) : "metric.name "[s.size() % 12];
  }
  return s;
}

TEST(BaseGzipTest, RoundTripsAtEveryLevel) {
  // An empty input, a short repetitive one, a large mixed one and 1 MiB of zeros.
  const std::string inputs[] = {"", "hello hello hello", Mixed(300000), std::string(1 << 20, 0)};
  for (int level : {-1, 0, 1, 6, 9}) {
    for (const std::string& in : inputs) {
      Result<std::string> gz = Gzip(in, level);
      ASSERT_TRUE(gz.ok()) << level << ": " << gz.error().message();
      // The limit is exactly the input size, so the limit must be inclusive.
      Result<std::string> back = Gunzip(gz.value(), in.size());
      ASSERT_TRUE(back.ok()) << level << ", " << in.size() << ": " << back.error().message();
      EXPECT_TRUE(back.value() == in) << level << ", " << in.size() << " bytes";
    }
  }
}

// The streaming compressor Gzip falls back to writes the same format.
TEST(BaseGzipTest, ZlibStreamRoundTrips) {
  const std::string in = Mixed(200000);
  for (int level : {-1, 0, 9}) {
    Result<std::string> gz = ZlibGzip(in, level);
    ASSERT_TRUE(gz.ok()) << level;
    // Byte 3 is the gzip flag byte; zero means no name, comment, extra field or header CRC.
    EXPECT_EQ(gz.value()[3], '\0');
    EXPECT_TRUE(Gunzip(gz.value(), in.size()).value() == in) << level;
  }
  EXPECT_EQ(ZlibGzip("x", 10).error().message(), "gzip: invalid compression level: 10");
}

TEST(BaseGzipTest, OneMemberWithoutNameCommentOrTime) {
  Result<std::string> gz = Gzip("x");
  ASSERT_TRUE(gz.ok());
  const std::string& b = gz.value();
  // 18 bytes is the smallest possible member: a 10-byte header and an 8-byte trailer.
  ASSERT_GE(b.size(), 18u);
  EXPECT_EQ(b.substr(0, 3), "\x1f\x8b\x08");        // gzip, deflate
  EXPECT_EQ(b[3], '\0');                            // no name, comment, extra field or header CRC
  EXPECT_EQ(b.substr(4, 4), std::string(4, '\0'));  // no modification time
  // Same input, same bytes.
  EXPECT_EQ(Gzip("x").value(), b);
}

TEST(BaseGzipTest, InvalidLevels) {
  for (int level : {-2, 10, 100}) {
    Result<std::string> gz = Gzip("x", level);
    ASSERT_FALSE(gz.ok());
    EXPECT_EQ(gz.error().message(), "gzip: invalid compression level: " + std::to_string(level));
  }
}

TEST(BaseGzipTest, MembersAreJoined) {
  // The empty member in the middle adds nothing to the joined content.
  const std::string joined = Gzip("first ").value() + Gzip("").value() + Gzip("second").value();
  Result<std::string> back = Gunzip(joined, 100);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back.value(), "first second");
}

TEST(BaseGzipTest, ContentLimit) {
  const std::string content = Mixed(100000);
  // 100,001 bytes of content across two members, the second holding a single byte.
  const std::string gz = Gzip(content).value() + Gzip("!").value();
  EXPECT_TRUE(Gunzip(gz, content.size() + 1).ok());
  // A limit of content.size() fails only because of the second member's one byte; limit 0 fails on
  // the first byte.
  for (size_t limit : {content.size(), size_t{0}, size_t{1000}}) {
    Result<std::string> back = Gunzip(gz, limit);
    ASSERT_FALSE(back.ok()) << limit;
    EXPECT_EQ(back.error().message(),
              "gzip: content larger than " + std::to_string(limit) + " bytes");
  }
  // A small stream of a large content is refused without inflating all of it.
  const std::string bomb = Gzip(std::string(size_t{16} << 20, 'z'), 9).value();
  ASSERT_LT(bomb.size(), 100000u);
  EXPECT_EQ(Gunzip(bomb, 1 << 20).error().message(), "gzip: content larger than 1048576 bytes");
}

TEST(BaseGzipTest, DamagedStreams) {
  const std::string good = Gzip(Mixed(5000)).value();
  std::string bad_crc = good;
  bad_crc[bad_crc.size() - 6] ^= 1;  // inside the CRC of the content
  std::string bad_size = good;
  bad_size[bad_size.size() - 1] ^= 1;  // the content length
  std::string bad_data = good;
  // Byte 12 lies in the deflate data after the 10-byte header. zlib's wording for this damage
  // varies, so only the prefix is checked.
  bad_data[12] ^= 0x7f;
  struct Case {
    const char* name;
    std::string data;
    const char* want;
  };
  const Case cases[] = {
      {"empty", "", "gzip: EOF"},
      {"cut in the header", good.substr(0, 5), "gzip: unexpected EOF"},
      {"cut in the content", good.substr(0, good.size() / 2), "gzip: unexpected EOF"},
      {"cut in the trailer", good.substr(0, good.size() - 2), "gzip: unexpected EOF"},
      {"not gzip", "plain text, not gzip", "gzip: incorrect header check"},
      {"checksum", bad_crc, "gzip: incorrect data check"},
      {"length", bad_size, "gzip: incorrect length check"},
      {"junk after the member", good + "junk", "gzip: incorrect header check"},
  };
  for (const Case& c : cases) {
    Result<std::string> back = Gunzip(c.data, 1 << 20);
    ASSERT_FALSE(back.ok()) << c.name;
    EXPECT_EQ(back.error().message(), c.want) << c.name;
  }
  Result<std::string> corrupt = Gunzip(bad_data, 1 << 20);
  ASSERT_FALSE(corrupt.ok());
  EXPECT_EQ(corrupt.error().message().rfind("gzip: ", 0), 0u) << corrupt.error().message();
}

}  // namespace
}  // namespace hv::base
