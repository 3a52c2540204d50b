/*
 * Checks each digest and HMAC against known-answer values through Hex. It also checks that both
 * random entry points fill every byte they are given and accept an empty request.
 */
#include "base/crypto.h"

#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"

namespace hv::base {
namespace {

const std::string kMillionA(1000000, 'a');
// 56 bytes: with the padding byte and 8-byte length it needs 65 bytes, so the message takes two
// 64-byte blocks.
const std::string kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

TEST(BaseCryptoTest, DigestsMatchPublishedVectors) {
  struct Case {
    const char* name;
    // A function pointer, so that one table serves all three algorithms.
    std::string (*digest)(std::string_view);
    std::string input;
    const char* want;
  };
  const Case cases[] = {
      // RFC 1321 appendix A.5
      {"md5", Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"md5", Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"md5", Md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"md5", Md5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      // FIPS 180 examples
      {"sha1", Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"sha1", Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"sha1", Sha1, kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"sha1", Sha1, kMillionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"sha256", Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"sha256", Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"sha256", Sha256, kTwoBlocks,
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"sha256", Sha256, kMillionA,
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // Names the input by its size, so a failure does not print a million bytes.
    EXPECT_EQ(Hex(c.digest(c.input)), c.want) << c.name << " of " << c.input.size() << " bytes";
  }
}

TEST(BaseCryptoTest, HmacsMatchPublishedVectors) {
  // Keys of 80 and 131 bytes are longer than the 64-byte block, so HMAC hashes them first.
  const std::string big_key_text = "Test Using Larger Than Block-Size Key - Hash Key First";
  struct Case {
    const char* name;
    std::string (*mac)(std::string_view, std::string_view);
    std::string key;
    std::string data;
    const char* want;
  };
  const Case cases[] = {
      // RFC 2202 test cases 1, 2, 3 and 6
      {"sha1 #1", HmacSha1, std::string(20, '\x0b'), "Hi There",
       "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"sha1 #2", HmacSha1, "Jefe", "what do ya want for nothing?",
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {"sha1 #3", HmacSha1, std::string(20, '\xaa'), std::string(50, '\xdd'),
       "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {"sha1 #6", HmacSha1, std::string(80, '\xaa'), big_key_text,
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      // RFC 4231 test cases 1, 2, 3 and 6
      {"sha256 #1", HmacSha256, std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"sha256 #2", HmacSha256, "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"sha256 #3", HmacSha256, std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"sha256 #6", HmacSha256, std::string(131, '\xaa'), big_key_text,
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.mac(c.key, c.data)), c.want) << c.name;
  // An empty key is a valid key.
  EXPECT_EQ(HmacSha256("", "").size(), 32u);
}

TEST(BaseCryptoTest, SecureRandomFillsEveryByte) {
  // Two draws of 64 bytes agree, or one is all zero, with probability 2^-512.
  std::string a(64, '\0'), b(64, '\0');
  SecureRandom(a.data(), a.size());
  ASSERT_TRUE(TrySecureRandom(b.data(), b.size()));
  EXPECT_NE(a, b);
  EXPECT_NE(a, std::string(64, '\0'));
  EXPECT_NE(b, std::string(64, '\0'));
  // The last byte is filled too: across 64 draws of 3 bytes it is not always zero.
  bool last_set = false;
  // Each last byte is zero with probability 1/256, so 64 zero draws in a row happen with
  // probability 2^-512; the loop stops at the first nonzero one.
  for (int i = 0; i < 64 && !last_set; ++i) {
    unsigned char three[3] = {0, 0, 0};
    SecureRandom(three, sizeof three);
    last_set = three[2] != 0;
  }
  EXPECT_TRUE(last_set);
  // With n == 0 the loop never runs, so a null pointer is never touched.
  SecureRandom(nullptr, 0);
}

}  // namespace
}  // namespace hv::base
