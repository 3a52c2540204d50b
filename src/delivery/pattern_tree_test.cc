/*
 * Tests NextPart, matching against the tree built from the ranking table, the shape of that tree,
 * and how AddPattern shares wildcard children and replaces pattern names. Each test uses only the
 * public API. The matching test checks Find and Match against each other, so the two must keep
 * agreeing on every name.
 */
#include "delivery/pattern_tree.h"

#include <gtest/gtest.h>

#include "delivery/ranking.h"

namespace hv::delivery {
namespace {

// Only the first dot splits the name. So "a..b" gives "a" and ".b", and the rest keeps its leading
// dot; a leading or trailing dot gives two empty parts.
TEST(NextPartTest, SplitsAtTheFirstDot) {
  struct Case {
    std::string_view name, first, rest;
  } cases[] = {
      {"a.b.c", "a", "b.c"}, {"abc", "abc", ""}, {"", "", ""},        {".a", "", ""},
      {"a.", "", ""},        {".", "", ""},      {"a..b", "a", ".b"},
  };
  for (const Case& c : cases) {
    auto [first, rest] = NextPart(c.name);
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

// An empty expected pattern means Find returns an empty view and Match returns an error equal to
// ErrNoMatchingPattern().
TEST(PatternTreeTest, QueryFamiliesMatchByShape) {
  const PatternTree tree = CreateTree();
  struct Case {
    std::string_view name;
    std::string_view pattern;  // empty: no match
  } cases[] = {
      {"host.queries.abc.q1.tput", "queries"},
      {"host.queries.abc.q1.rows.affected", "queries_affected_rows"},
      {"host.queries.tagged.t1.t2.tput", "tags"},
      {"host.queries.tagged.t1.t2.rows.affected", "tags_affected_rows"},
      {"mysql.processlist.callers.c1.count", "processlist_callers"},
      // "tagged" is followed as a literal; no pattern ends at that depth of its branch and
      // the wildcard branch is not tried.
      {"host.queries.tagged.a.b", ""},
      // The node reached has no pattern.
      {"mysql.processlist.callers.c1", ""},
      {"host.queries.abc.q1", ""},
      {"host.queries.abc.q1.a.b.c", ""},
      {"host..queries.a.b.c", ""},
      {"host.queries.a.b.c.", ""},
      {".host.queries.a.b.c", ""},
      {"", ""},
      {"cpu.user", ""},
      {"host", ""},
  };
  for (const Case& c : cases) {
    // Find and Match must agree for every case, including malformed names with empty segments.
    EXPECT_EQ(tree.Find(c.name), c.pattern) << c.name;
    base::Result<std::string> m = tree.Match(c.name);
    if (c.pattern.empty()) {
      ASSERT_FALSE(m.ok()) << c.name;
      EXPECT_EQ(m.error().message(), "no matching pattern");
      EXPECT_EQ(m.error(), ErrNoMatchingPattern());
    } else {
      ASSERT_TRUE(m.ok()) << c.name;
      EXPECT_EQ(*m, c.pattern);
    }
  }
}

// The root has exactly two literal children, "host" and "mysql", and no wildcard child, because
// every row of the table starts with a literal segment.
TEST(PatternTreeTest, TreeOfTheTableHasTheDocumentedPaths) {
  const PatternTree tree = CreateTree();
  const PatternNode& root = tree.root();
  EXPECT_EQ(root.LiteralChildren(), 2u);
  EXPECT_EQ(root.WildcardChild(), nullptr);
  const PatternNode* queries = root.Child("host")->Child("queries");
  ASSERT_NE(queries, nullptr);
  // host -> queries -> tagged -> *ID -> *ID -> *Dimension [tags] -> *Dimension [...]
  const PatternNode* n = queries->Child("tagged");
  ASSERT_NE(n, nullptr);
  // From "tagged" the path is four wildcard levels deep, and each node keeps the text after its
  // star. The last node ends "tags_affected_rows".
  for (std::string_view want : {"ID", "ID", "Dimension", "Dimension"}) {
    n = n->WildcardChild();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->wildcard());
    EXPECT_EQ(n->name(), want);
  }
  EXPECT_EQ(n->pattern(), "tags_affected_rows");
  // host -> queries -> * -> *ID -> *Dimension [queries] -> *Dimension [...]
  n = queries->WildcardChild();
  ASSERT_NE(n, nullptr);
  // A bare "*" segment gives a wildcard node with an empty name. No pattern ends one level below
  // "queries".
  EXPECT_EQ(n->name(), "");
  EXPECT_EQ(n->pattern(), "");
  // Two more wildcard steps (*ID, then *Dimension) reach the node where "queries" ends.
  n = n->WildcardChild()->WildcardChild();
  EXPECT_EQ(n->pattern(), "queries");
  EXPECT_EQ(n->WildcardChild()->pattern(), "queries_affected_rows");
  // Six segments is the deepest "queries" pattern, so no wildcard continues below it.
  EXPECT_EQ(n->WildcardChild()->WildcardChild(), nullptr);
  const PatternNode* callers = root.Child("mysql")->Child("processlist")->Child("callers");
  ASSERT_NE(callers, nullptr);
  EXPECT_EQ(callers->WildcardChild()->WildcardChild()->pattern(), "processlist_callers");
}

// The three patterns share one wildcard child under "a". That child keeps the name "X" from the
// first AddPattern, and "third" overwrites "first" on the node reached by ".b".
TEST(PatternTreeTest, WildcardChildIsSharedAndLaterPatternNameReplacesEarlier) {
  PatternTree tree;
  tree.AddPattern("a.*X.b", "first");
  tree.AddPattern("a.*Y.c", "second");
  tree.AddPattern("a.*Z.b", "third");
  const PatternNode* star = tree.root().Child("a")->WildcardChild();
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->name(), "X");  // reused unchanged
  EXPECT_EQ(tree.Find("a.anything.b"), "third");
  EXPECT_EQ(tree.Find("a.anything.c"), "second");
  // A literal child wins and there is no backtracking into the wildcard branch.
  tree.AddPattern("a.lit", "literal");
  EXPECT_EQ(tree.Find("a.lit"), "literal");
  // "lit" is followed as a literal, that node has no child "b", and the wildcard branch is not
  // retried, so nothing matches.
  EXPECT_EQ(tree.Find("a.lit.b"), "");
  // "other" has no literal child, so the walk takes the wildcard branch and ends at "third".
  EXPECT_EQ(tree.Find("a.other.b"), "third");
}

}  // namespace
}  // namespace hv::delivery
