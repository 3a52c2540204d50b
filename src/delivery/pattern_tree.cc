/*
 * Builds a tree of dotted metric-name patterns and looks names up in it. PatternTree::AddPattern
 * splits a pattern at each dot and the root node walks down, making a plain child per segment or
 * the node's one wildcard child for a segment starting with '*', and stores the pattern name on
 * the last node. Find walks a metric name segment by segment; Match turns an empty result into the
 * no-matching-pattern error.
 */
#include "delivery/pattern_tree.h"

#include <vector>

namespace hv::delivery {

base::Error ErrNoMatchingPattern() { return base::Error(std::string(kNoMatchingPattern)); }

// "a.b.c" gives {"a", "b.c"} and "a" gives {"a", ""}; a leading or trailing dot gives two empty
// parts, which Find treats as no match.
std::pair<std::string_view, std::string_view> NextPart(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  if (dot == 0 || dot + 1 == name.size()) return {{}, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

void PatternNode::AddPattern(std::span<const std::string_view> segments,
                             std::string_view pattern_name) {
  PatternNode* node = this;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string_view segment = segments[i];
    PatternNode* target;
    // Every '*' segment under a node shares one wildcard child, named after the first such segment
    // with the '*' removed.
    if (!segment.empty() && segment.front() == '*') {
      if (!node->wildcard_child_) {
        node->wildcard_child_ =
            std::make_unique<PatternNode>(std::string(segment.substr(1)), /*wildcard=*/true);
      }
      target = node->wildcard_child_.get();
    } else {
      if (!node->children_) node->children_ = std::make_unique<Children>();
      auto it = node->children_->find(segment);
      if (it == node->children_->end()) {
        it =
            node->children_->emplace(std::string(segment), PatternNode(std::string(segment), false))
                .first;
      }
      target = &it->second;
    }
    // Only the last node gets the name; adding the same path again overwrites it.
    if (i + 1 == segments.size()) target->pattern_ = std::string(pattern_name);
    node = target;
  }
}

const PatternNode* PatternNode::Child(std::string_view segment) const {
  if (!children_) return nullptr;
  auto it = children_->find(segment);
  return it == children_->end() ? nullptr : &it->second;
}

void PatternTree::AddPattern(std::string_view dotted, std::string_view pattern_name) {
  std::vector<std::string_view> segments;
  size_t from = 0;
  for (;;) {
    const size_t dot = dotted.find('.', from);
    // Empty segments are kept: "a..b" gives "a", "", "b".
    segments.push_back(dotted.substr(from, dot == std::string_view::npos ? dot : dot - from));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  root_.AddPattern(segments, pattern_name);
}

std::string_view PatternTree::Find(std::string_view metric_name) const {
  const PatternNode* node = &root_;
  std::string_view rest = metric_name;
  while (!rest.empty()) {
    auto [segment, after] = NextPart(rest);
    if (segment.empty()) return {};
    const PatternNode* next = node->Child(segment);
    // The wildcard is tried only when no exact child exists, with no backtracking if the exact
    // branch fails further down.
    if (next == nullptr) next = node->WildcardChild();
    if (next == nullptr) return {};
    node = next;
    rest = after;
  }
  // A name ending at a node where no pattern ended yields an empty result.
  return node->pattern();
}

base::Result<std::string> PatternTree::Match(std::string_view metric_name) const {
  std::string_view found = Find(metric_name);
  if (found.empty()) return ErrNoMatchingPattern();
  return std::string(found);
}

}  // namespace hv::delivery
