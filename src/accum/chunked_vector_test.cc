/*
 * Checks ChunkedVector with chunks of four strings: that elements keep their addresses as it
 * grows, that iteration runs in order, and how truncate, push_back and reserve change the chunk
 * count.
 */
#include "accum/chunked_vector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hv::accum {
namespace {

TEST(ChunkedVectorTest, GrowsWithoutMovingAndTruncates) {
  ChunkedVector<std::string, 2> v;  // chunks of 4
  EXPECT_TRUE(v.empty());
  std::vector<const std::string*> where;
  for (int i = 0; i < 10; ++i) where.push_back(&v.push_back(std::to_string(i)));
  ASSERT_EQ(v.size(), 10u);
  // Ten elements need three chunks of four, so 12.
  EXPECT_EQ(v.capacity(), 12u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(v[i], std::to_string(i));
    EXPECT_EQ(&v[i], where[i]) << "element " << i << " moved";
  }
  std::string joined;
  for (const std::string& s : v) joined += s;
  EXPECT_EQ(joined, "0123456789");

  v.truncate(5);
  EXPECT_EQ(v.size(), 5u);
  // Five elements keep two chunks (8); the third is freed.
  EXPECT_EQ(v.capacity(), 8u);
  EXPECT_EQ(v.back(), "4");
  v.truncate(7);  // longer than it is: nothing happens
  EXPECT_EQ(v.size(), 5u);
  v.push_back("x");
  v.push_back("y");
  v.push_back("z");
  EXPECT_EQ(v[7], "z");
  // Eight elements still fit the two chunks kept.
  EXPECT_EQ(v.capacity(), 8u);
  v.truncate(0);
  EXPECT_TRUE(v.empty());
  // Truncating to zero frees every chunk.
  EXPECT_EQ(v.capacity(), 0u);
  v.reserve(9);
  // Nine elements need three chunks.
  EXPECT_EQ(v.capacity(), 12u);
}

// Elements past the end are reset, so what they owned is freed at once.
TEST(ChunkedVectorTest, TruncateReleasesWhatElementsOwn) {
  ChunkedVector<std::shared_ptr<int>, 3> v;
  const auto shared = std::make_shared<int>(1);
  for (int i = 0; i < 6; ++i) v.push_back(std::shared_ptr<int>(shared));
  // The local plus six copies.
  EXPECT_EQ(shared.use_count(), 7);
  v.truncate(2);
  // The local plus the two kept copies.
  EXPECT_EQ(shared.use_count(), 3);
}

}  // namespace
}  // namespace hv::accum
