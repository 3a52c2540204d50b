/*
 * Checks the writer against fixed encodings and feeds those encodings back to the reader. It
 * covers float round trips in the shortest exact width, integer, string and container heads that
 * Skip must consume completely, and the type entry of records. It also checks that malformed or
 * oversized input fails with a "cbor: "-prefixed message instead of reading out of bounds or
 * recursing without limit.
 */
#include "telemetry/cbor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/encoding.h"

namespace hv::telemetry::cbor {
namespace {

using base::Hex;

// The bytes of hexadecimal test text.
std::string Unhex(std::string_view h) { return base::HexDecode(h).value(); }

// Encodings from the examples appendix of RFC 8949.
TEST(CborTest, FloatsUseShortestExactForm) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    const char* hex;
  } cases[] = {
      {0.0, "f90000"},
      {-0.0, "f98000"},
      {1.0, "f93c00"},
      {1.1, "fb3ff199999999999a"},
      {1.5, "f93e00"},
      {65504.0, "f97bff"},
      {100000.0, "fa47c35000"},
      {3.4028234663852886e+38, "fa7f7fffff"},
      {1.0e+300, "fb7e37e43c8800759c"},
      {5.960464477539063e-8, "f90001"},
      {0.00006103515625, "f90400"},
      {-4.0, "f9c400"},
      {-4.1, "fbc010666666666666"},
      {inf, "f97c00"},
      {-inf, "f9fc00"},
      {std::numeric_limits<double>::quiet_NaN(), "f97e00"},
      {1e-300, "fb01a56e1fc2f8f359"},
  };
  // Each value is encoded, compared with its expected hex and decoded again. The reader must then
  // be exactly at the end, which shows that no extra byte was written.
  for (const Case& c : cases) {
    std::string out;
    Writer(out).Double(c.v);
    EXPECT_EQ(Hex(out), c.hex) << c.v;
    Reader r(out);
    base::Result<double> back = r.Double();
    ASSERT_TRUE(back.ok()) << c.hex;
    if (std::isnan(c.v)) {
      EXPECT_TRUE(std::isnan(*back));
    } else {
      // The sign is compared separately because -0.0 == 0.0, so EXPECT_EQ alone would pass even if
      // the sign were lost. For NaN only NaN-ness is checked, since NaN never compares equal.
      EXPECT_EQ(std::signbit(*back), std::signbit(c.v));
      EXPECT_EQ(*back, c.v) << c.hex;
    }
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(CborTest, IntegersStringsAndContainers) {
  struct Case {
    void (*write)(Writer&);
    const char* hex;
    bool complete = true;  // a whole item, not just the head of one
  } cases[] = {
      {[](Writer& w) { w.Unsigned(0); }, "00"},
      {[](Writer& w) { w.Unsigned(23); }, "17"},
      {[](Writer& w) { w.Unsigned(24); }, "1818"},
      {[](Writer& w) { w.Unsigned(1000); }, "1903e8"},
      {[](Writer& w) { w.Unsigned(1000000); }, "1a000f4240"},
      {[](Writer& w) { w.Unsigned(18446744073709551615u); }, "1bffffffffffffffff"},
      {[](Writer& w) { w.Signed(-1); }, "20"},
      {[](Writer& w) { w.Signed(-1000); }, "3903e7"},
      {[](Writer& w) { w.Signed(std::numeric_limits<int64_t>::min()); }, "3b7fffffffffffffff"},
      {[](Writer& w) { w.Text("IETF"); }, "6449455446"},
      {[](Writer& w) { w.Bytes("\x01\x02"); }, "420102"},
      {[](Writer& w) { w.String("\xc3\xbc"); }, "62c3bc"},        // valid UTF-8: text
      {[](Writer& w) { w.String("\xff\x41"); }, "42ff41"},        // not UTF-8: bytes
      {[](Writer& w) { w.String("\xed\xa0\x80"); }, "43eda080"},  // a surrogate: bytes
      {[](Writer& w) { w.ArrayHeader(25); }, "9819", false},
      {[](Writer& w) { w.MapHeader(1); }, "a1", false},
      {[](Writer& w) { w.BeginStream(); }, "d9d9f7", false},
      {[](Writer& w) { w.Embedded("\xa0"); }, "d81841a0"},
      {[](Writer& w) { w.Bool(true); }, "f5"},
      {[](Writer& w) { w.Null(); }, "f6"},
  };
  for (const Case& c : cases) {
    std::string out;
    Writer w(out);
    c.write(w);
    EXPECT_EQ(Hex(out), c.hex);
    // Head-only cases are not skipped. The array of 25 and the map of 1 lack their contents and
    // the self-describe tag lacks its item, so Skip would fail on them.
    if (c.complete) {
      Reader r(out);
      EXPECT_FALSE(r.Skip()) << c.hex;
      EXPECT_TRUE(r.AtEnd()) << c.hex;
    }
  }

  const std::string ints = Unhex(
      "3903e7"
      "1bffffffffffffffff");
  // The first read consumes the three-byte negative item, so the second read starts at the 8-byte
  // unsigned head.
  Reader r(ints);
  EXPECT_EQ(*r.Signed(), -1000);
  EXPECT_FALSE(r.Signed().ok());  // 2^64-1 does not fit a signed 64-bit integer
}

TEST(CborTest, RecordsNameTheirType) {
  std::string out;
  Writer w(out);
  w.BeginRecord("DataPoint", 1);
  w.Key("Value");
  w.Double(2);

  Reader ok(out);
  base::Result<uint64_t> fields = ok.BeginRecord("DataPoint");
  ASSERT_TRUE(fields.ok()) << fields.error().message();
  // One field is expected because BeginRecord subtracts the "@type" entry from the map's two
  // pairs.
  EXPECT_EQ(*fields, 1u);

  Reader wrong(out);
  // A type-name mismatch fails after the name is read, and the message carries both the expected
  // name and the quoted name found.
  base::Result<uint64_t> other = wrong.BeginRecord("Deriver");
  ASSERT_FALSE(other.ok());
  EXPECT_NE(other.error().message().find("expected record Deriver"), std::string::npos)
      << other.error().message();
}

TEST(CborTest, HostileInputFailsCleanly) {
  // Both inputs are far deeper than kMaxDepth. SkipItem counts one level per array or tag and must
  // fail once the depth passes the limit, instead of recursing a hundred thousand times.
  const std::string deep(100000, '\x81');  // arrays nested a hundred thousand deep
  const std::string tags(100000, '\xc6');  // a chain of tags
  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "unexpected end of data"},
      {Unhex("19"), "unexpected end of data"},
      {Unhex("1a0102"), "unexpected end of data"},
      {Unhex("5bffffffffffffffff00"), "string length beyond end of data"},
      {Unhex("7a7fffffff61"), "string length beyond end of data"},
      {Unhex("9bffffffffffffffff00"), "container length beyond end of data"},
      {Unhex("bb7fffffffffffffff0000"), "container length beyond end of data"},
      {Unhex("9f00ff"), "indefinite length item not supported"},
      {Unhex("1c"), "reserved additional information"},
      {Unhex("f800"), "malformed simple value"},
      {Unhex("ff"), "indefinite length item not supported"},
      {deep, "items nested too deeply"},
      {tags, "items nested too deeply"},
  };
  // Every case must fail through Skip with a message that contains the expected phrase and starts
  // with "cbor: ", the prefix that Fail adds.
  for (const Case& c : cases) {
    Reader r(c.bytes);
    const base::Error err = r.Skip();
    ASSERT_TRUE(err) << Hex(c.bytes.substr(0, 16));
    EXPECT_NE(err.message().find(c.message), std::string::npos) << err.message();
    EXPECT_EQ(err.message().rfind("cbor: ", 0), 0u) << err.message();
  }

  // Typed reads check declared lengths before they hand anything out.
  const std::string array = Unhex("9a0000ffff00");
  // The declared element count far exceeds the single byte left, so ArrayHeader fails before any
  // element is read.
  EXPECT_FALSE(Reader(array).ArrayHeader().ok());
  const std::string map = Unhex("a3000000");
  EXPECT_FALSE(Reader(map).MapHeader().ok());  // three pairs need at least six bytes
  const std::string wide = Unhex("1b0000000100000000");
  // The 8-byte argument here is 2^32, one past the 32-bit range, so Unsigned32 rejects it even
  // though Unsigned succeeds.
  EXPECT_FALSE(Reader(wide).Unsigned32().ok());
  const std::string text = Unhex("6161");
  // A text string where an unsigned integer is expected fails in Expect with a type mismatch.
  EXPECT_FALSE(Reader(text).Unsigned().ok());
}

}  // namespace
}  // namespace hv::telemetry::cbor
