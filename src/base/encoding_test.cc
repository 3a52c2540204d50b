/*
 * Checks that both codecs round trip, and that each decoder rejects malformed text with the exact
 * message and offset it promises.
 */
#include "base/encoding.h"

#include <gtest/gtest.h>

namespace hv::base {
namespace {

// The last case encodes as sextets 0, 15, 63, 62 and then 62, 62, 60 with one '=', so 'A', '/' and
// '+' are all exercised along with a two-byte tail.
TEST(BaseEncodingTest, Base64BothWays) {
  // RFC 4648 section 10, and bytes from both ends of the alphabet.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xff\xfe\xfb\xef", 5), "AP/+++8="},
  };
  for (const auto& [raw, text] : cases) {
    EXPECT_EQ(Base64(raw), text);
    Result<std::string> back = Base64Decode(text);
    ASSERT_TRUE(back.ok()) << text << ": " << back.error().message();
    EXPECT_EQ(back.value(), raw);
  }
}

TEST(BaseEncodingTest, Base64DecodeRefusesAnythingButPaddedStandardText) {
  // A bad length is reported at the start of the incomplete group, so "Zm9v\n" fails at 4 for its
  // length, not for its newline. An '=' outside the last group fails as a non-alphabet character.
  const std::pair<const char*, const char*> cases[] = {
      {"Zg=", "base64: invalid input at byte 0"},       // not a multiple of four
      {"Zm9vY", "base64: invalid input at byte 4"},     // ditto, after a whole group
      {"Z===", "base64: invalid input at byte 1"},      // too much padding
      {"Zm9v!A==", "base64: invalid input at byte 4"},  // outside the alphabet
      {"Zg==Zg==", "base64: invalid input at byte 2"},  // padding before the end
      {"Zm=v", "base64: invalid input at byte 2"},
      {"-_8=", "base64: invalid input at byte 0"},  // the URL alphabet
      {"Zm9v\n", "base64: invalid input at byte 4"},
  };
  for (const auto& [text, want] : cases) {
    Result<std::string> got = Base64Decode(text);
    ASSERT_FALSE(got.ok()) << text;
    EXPECT_EQ(got.error().message(), want) << text;
  }
}

TEST(BaseEncodingTest, HexBothWays) {
  // Every byte value from 0 to 255, so the round trip covers bytes above 0x7f, which are negative
  // as plain char.
  const std::string all = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  const std::string hex = Hex(all);
  EXPECT_EQ(hex.substr(0, 8), "00010203");
  EXPECT_EQ(hex.substr(hex.size() - 8), "fcfdfeff");
  Result<std::string> back = HexDecode(hex);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), all);
  // Upper- and lower-case digits decode alike.
  EXPECT_EQ(HexDecode("DEADbeef").value(), "\xde\xad\xbe\xef");
  EXPECT_EQ(HexDecode("").value(), "");
}

TEST(BaseEncodingTest, HexDecodeErrors) {
  // "00 1" has an even length and fails on the space, read as a high digit at 2; "0g" fails on its
  // low digit at 1.
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "hex: odd length"},
      {"0g", "hex: invalid byte at 1"},
      {"00 1", "hex: invalid byte at 2"},
      {"g0", "hex: invalid byte at 0"},
  };
  for (const auto& [text, want] : cases) {
    Result<std::string> got = HexDecode(text);
    ASSERT_FALSE(got.ok()) << text;
    EXPECT_EQ(got.error().message(), want) << text;
  }
}

}  // namespace
}  // namespace hv::base
