/*
 * Checks that NameArena stores names intact and that compaction keeps live names equal, clears
 * dead bytes and frees old chunks.
 */
#include "accum/name_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::accum {
namespace {

TEST(NameArenaTest, StoresReleasesAndCompacts) {
  NameArena arena;
  EXPECT_TRUE(arena.Store("").empty());
  std::vector<std::string> want;
  std::vector<std::string_view> names;
  for (int i = 0; i < 10000; ++i) {
    want.push_back("name." + std::to_string(i) + std::string(static_cast<size_t>(i % 40), 'x'));
    names.push_back(arena.Store(want.back()));
  }
  // Over a quarter of a chunk, so it gets a chunk of its own.
  want.emplace_back(100000, 'L');  // longer than a chunk
  names.push_back(arena.Store(want.back()));
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(names[i], want[i]);

  // Release all but every hundredth name and the long one.
  std::vector<size_t> keep;
  for (size_t i = 0; i < want.size(); ++i) {
    if (i % 100 == 0 || i + 1 == want.size()) {
      keep.push_back(i);
    } else {
      arena.Release(names[i]);
    }
  }
  ASSERT_TRUE(arena.ShouldCompact());
  const size_t live = arena.LiveBytes();
  // The callback runs once for each kept name.
  arena.Compact([&](auto&& repoint) {
    for (size_t i : keep) repoint(names[i]);
  });
  EXPECT_EQ(arena.LiveBytes(), live);
  EXPECT_EQ(arena.DeadBytes(), 0u);
  EXPECT_FALSE(arena.ShouldCompact());
  for (size_t i : keep) EXPECT_EQ(names[i], want[i]);
  // The fresh arena holds one 65536-byte chunk for the hundred short names plus the long name's
  // 100000 bytes.
  EXPECT_LT(arena.CapacityBytes(), 300000u);
}

}  // namespace
}  // namespace hv::accum
