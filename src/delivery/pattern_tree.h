#pragma once

// A tree of dotted metric-name patterns. Each pattern is a list of segments separated by ".";
// a segment "*" (or "*ID", "*Dimension": the text after the star only names the part) matches
// any one non-empty segment, any other segment matches itself. Matching walks one node per
// segment of the name: a literal child always wins over the wildcard child, and once a literal
// segment has been followed the wildcard branch of that node is not tried again.
//
//   PatternTree tree = CreateTree();        // the query families of the ranking
//   tree.Match("host.queries.abc.q1.tput")  // -> "queries"
//   tree.Match("host.queries.tagged.a.b")   // -> ErrNoMatchingPattern()

#include <boost/unordered/unordered_flat_map.hpp>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace hv::delivery {

// "no matching pattern"
base::Error ErrNoMatchingPattern();
inline constexpr std::string_view kNoMatchingPattern = "no matching pattern";

// Splits a dotted name at its first ".": (name, "") when it has none; ("", "") when the dot is
// its first or last character; otherwise the text before and the text after the dot.
std::pair<std::string_view, std::string_view> NextPart(std::string_view name);

struct SegmentHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
struct SegmentEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

class PatternNode {
 public:
  using Children = boost::unordered_flat_map<std::string, PatternNode, SegmentHash, SegmentEqual>;

  PatternNode() = default;
  PatternNode(std::string name, bool wildcard) : name_(std::move(name)), wildcard_(wildcard) {}

  // Adds the pattern `segments` below this node; the node reached by the last segment ends
  // the pattern `pattern_name` (replacing any earlier name there). A wildcard segment reuses
  // an existing wildcard child whatever its name.
  // REQUIRES: !segments.empty() and no segment is empty.
  void AddPattern(std::span<const std::string_view> segments, std::string_view pattern_name);

  // The literal segment, or for a wildcard node the text after the "*".
  const std::string& name() const { return name_; }
  // The pattern ending at this node; empty when none does.
  const std::string& pattern() const { return pattern_; }
  bool wildcard() const { return wildcard_; }
  // The child for the literal `segment`, nullptr when absent.
  const PatternNode* Child(std::string_view segment) const;
  const PatternNode* WildcardChild() const { return wildcard_child_.get(); }
  size_t LiteralChildren() const { return children_ ? children_->size() : 0; }

 private:
  std::string name_;
  std::string pattern_;
  bool wildcard_ = false;
  std::unique_ptr<Children> children_;           // absent until the first literal child
  std::unique_ptr<PatternNode> wildcard_child_;  // at most one
};

class PatternTree {
 public:
  // Adds the dotted pattern (split at every ".") under the root.
  // REQUIRES: `dotted` holds no empty segment.
  void AddPattern(std::string_view dotted, std::string_view pattern_name);

  // The name of the pattern that `metric_name` matches, or ErrNoMatchingPattern().
  base::Result<std::string> Match(std::string_view metric_name) const;
  // The same without building an error: the pattern name, empty when nothing matches. The
  // view lives as long as the tree.
  std::string_view Find(std::string_view metric_name) const;

  const PatternNode& root() const { return root_; }

 private:
  PatternNode root_;
};

}  // namespace hv::delivery
