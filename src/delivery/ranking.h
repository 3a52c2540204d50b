#pragma once

// Query-metric ranking. Query metrics (the query, query-tag and process-list-caller families)
// come one series per identifier and measured dimension, so they can far outnumber the other
// series. FilterTop recognises the families by the shape of their dotted names, ranks the
// identifiers of every category per dimension by their totals over the snapshot, and keeps
// every series of an identifier that reaches the top `limit` of any dimension, together with
// every series that belongs to no family.

#include <boost/unordered/unordered_flat_map.hpp>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/pattern_tree.h"
#include "telemetry/observation.h"
#include "telemetry/observation_matrix.h"

namespace hv::delivery {

// One row of the pattern table.
struct PatternRow {
  std::string_view name;      // the pattern name
  std::string_view dotted;    // the dotted pattern
  std::string_view category;  // the category its series are ranked in
  // The segments of a matching name that form the identifier and the dimension: `count`
  // segments from `first`, joined by ".".
  struct Span {
    uint8_t first;
    uint8_t count;
  };
  Span id;
  Span dimension;
};

// The query families: "queries", "queries_affected_rows", "tags", "tags_affected_rows" and
// "processlist_callers".
std::span<const PatternRow> Patterns();
// The category of a pattern name; empty for a name that is not in the table.
std::string_view PatternCategory(std::string_view pattern_name);

// A tree holding every row of Patterns().
PatternTree CreateTree();
// The tree of the pattern table, built once on first use and never changed.
const PatternTree& QueryFilterTree();

// A series of a query family with the identifier and the dimension taken from its name.
struct KeyAndPattern {
  telemetry::ObservationKey key;
  std::string id;
  std::string dimension;

  const std::string& ID() const { return id; }
  const std::string& Dimension() const { return dimension; }
};

// Splits `metric_name` as the pattern `pattern_name` says: the identifier and the dimension
// are segments of the name (several joined by "."); a pattern name outside the table leaves
// both empty.
KeyAndPattern NewKeyAndPattern(uint64_t host, std::string_view metric_name,
                               std::string_view pattern_name);

struct Categories {
  // Category -> the series of that category, in the order the snapshot listed them.
  boost::unordered_flat_map<std::string, std::vector<KeyAndPattern>, SegmentHash, SegmentEqual>
      by_category;
  // Keys that match no pattern.
  std::vector<telemetry::ObservationKey> unmatched;
};

// Groups every series of the snapshot by the category of the pattern its name matches.
Categories Categorize(const telemetry::ObservationMatrix& matrix, const PatternTree& tree);

// The keys to upload: every unmatched key, and every series of an identifier that is among
// the first `limit` entries of any one dimension of its category. Entries are per series and
// ordered by total (descending; equal totals: the greater identifier in byte order first, an
// entry already listed staying ahead of an equal newcomer). Keys come in no particular order.
std::vector<telemetry::ObservationKey> FilterTop(const telemetry::ObservationMatrix& matrix,
                                                 const PatternTree& tree, int64_t limit);

}  // namespace hv::delivery
