#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace hv::base {
namespace {

// Every length up to a few blocks, each in an allocation of exactly its size, so that a read or
// write beyond either buffer fails under ASan; the bytes cover the whole byte range.
std::vector<char> RandomBytes(size_t n, std::mt19937& random) {
  std::vector<char> v(n);
  for (char& c : v) c = static_cast<char>(random());
  return v;
}

TEST(BytesTest, CopyBytesCopiesExactlyTheBytes) {
  std::mt19937 random(7);
  for (size_t n = 0; n <= 80; ++n) {
    const std::vector<char> from = RandomBytes(n, random);
    std::vector<char> to(n, 0);
    CopyBytes(to.data(), from.data(), n);
    EXPECT_EQ(to, from) << n;
  }
}

TEST(BytesTest, EqualBytesFindsEveryDifferingByte) {
  std::mt19937 random(11);
  for (size_t n = 0; n <= 80; ++n) {
    const std::vector<char> a = RandomBytes(n, random);
    std::vector<char> b = a;
    EXPECT_TRUE(EqualBytes(a.data(), b.data(), n)) << n;
    for (size_t i = 0; i < n; ++i) {
      b[i] = static_cast<char>(b[i] ^ 0x80);
      EXPECT_FALSE(EqualBytes(a.data(), b.data(), n)) << n << " at " << i;
      b[i] = static_cast<char>(b[i] ^ 0x81);
      EXPECT_FALSE(EqualBytes(a.data(), b.data(), n)) << n << " at " << i;
      b[i] = a[i];
    }
  }
}

}  // namespace
}  // namespace hv::base
