/*
 * Holds the table of query-family patterns and builds the pattern tree from it. It also splits
 * each matching metric name into an identifier and a dimension, using the row's segment spans.
 * FilterTop ties these together: Categorize matches each key with Find and groups it by its row's
 * category. RankCategory then ranks each category per dimension and moves the keys of the
 * surviving identifiers into the result, after the unmatched keys.
 */
#include "delivery/ranking.h"

#include <algorithm>
#include <array>

namespace hv::delivery {

namespace {

// Spans are zero-based segment indexes. For "host.queries.abc.q1.rows.affected",
// queries_affected_rows takes id {3,1}, which is "q1", and dimension {4,2}, which is
// "rows.affected".
constexpr std::array<PatternRow, 5> kPatterns = {{
    {"queries", "host.queries.*.*ID.*Dimension", "queries", {3, 1}, {4, 1}},
    {"queries_affected_rows",
     "host.queries.*.*ID.*Dimension.*Dimension",
     "queries",
     {3, 1},
     {4, 2}},
    {"tags", "host.queries.tagged.*ID.*ID.*Dimension", "tags", {3, 2}, {5, 1}},
    {"tags_affected_rows",
     "host.queries.tagged.*ID.*ID.*Dimension.*Dimension",
     "tags",
     {3, 2},
     {5, 2}},
    {"processlist_callers",
     "mysql.processlist.callers.*ID.*Dimension",
     "processlist_callers",
     {3, 1},
     {4, 1}},
}};

// A linear scan over the five rows. The first row whose name is equal wins, and nullptr means the
// name is not in the table.
const PatternRow* FindRow(std::string_view pattern_name) {
  for (const PatternRow& row : kPatterns) {
    if (row.name == pattern_name) return &row;
  }
  return nullptr;
}

// The segments `span` of the dotted name whose segments start at `starts` (with one more start
// one past the end), joined by ".".
std::string Join(std::string_view name, const std::vector<size_t>& starts, PatternRow::Span span) {
  // `last` indexes the start one past the span. For "a.bc.d", starts are {0,2,5,7}; span {1,2}
  // gives last 3, from 2, to 6, and the result is "bc.d".
  const size_t last = static_cast<size_t>(span.first) + span.count;
  // A zero-length span, or one reaching past the name's last segment, yields an empty string
  // instead of reading outside `starts`.
  if (span.count == 0 || last >= starts.size()) return {};
  const size_t from = starts[span.first];
  const size_t to = starts[last] - 1;  // the dot (or the end) after the last segment
  return std::string(name.substr(from, to - from));
}

// One place in a dimension's ranking list.
struct RankEntry {
  // Views into the KeyAndPattern strings of the category list. They stay valid because the list is
  // never resized while it is ranked.
  std::string_view id;
  double value;
};

// The series of one identifier within a category.
struct IdSlot {
  // Pointers into the category list, one for every series of the identifier, whatever its rank.
  // They are followed once the identifier is known to be kept.
  std::vector<telemetry::ObservationKey*> keys;
  bool kept = false;
};

// The sum of every point of the series. A key the matrix has no points for totals 0.
double SeriesTotal(const telemetry::ObservationMatrix& matrix, const telemetry::ObservationKey& k) {
  double sum = 0;
  if (const std::vector<telemetry::DataPoint>* points = matrix.GetPoints(k.View())) {
    for (const telemetry::DataPoint& p : *points) sum += p.Value;
  }
  return sum;
}

// Ranks one category's series and appends the kept keys (moved out of `list`) to `keep`.
void RankCategory(const telemetry::ObservationMatrix& matrix, std::vector<KeyAndPattern>& list,
                  size_t limit, std::vector<telemetry::ObservationKey>& keep) {
  // Both maps are keyed by views into the list's strings. This avoids a copy per series, but it
  // requires that `list` outlive the function's use of them.
  boost::unordered_flat_map<std::string_view, IdSlot> ids;
  boost::unordered_flat_map<std::string_view, std::vector<RankEntry>> ranks;
  for (KeyAndPattern& kp : list) {
    // Each series is recorded under its identifier before ranking, so a kept identifier keeps even
    // those series that ranked out.
    ids[kp.id].keys.push_back(&kp.key);
    const double sum = SeriesTotal(matrix, kp.key);
    const std::string_view id = kp.id;
    std::vector<RankEntry>& ranking = ranks[kp.dimension];
    // The first place whose entry the newcomer outranks: a greater total, or an equal total
    // and a greater identifier.
    auto place = std::partition_point(ranking.begin(), ranking.end(), [&](const RankEntry& e) {
      // This is true for entries that stay ahead: a greater total, or an equal total with an
      // identifier not less than the newcomer's. For [9(y), 5(z)], limit 2, a newcomer with total
      // 3 lands at 2 and is skipped.
      return !(sum > e.value || (sum == e.value && e.id < id));
    });
    const size_t p = static_cast<size_t>(place - ranking.begin());
    // With limit 0, every position is at least the limit, so no entry is ever placed and the
    // category keeps nothing.
    if (p >= limit) continue;
    // Below the limit, the newcomer is inserted. At the limit, the entries from `place` shift one
    // slot right, the last one drops out, and the newcomer takes `place`. For [5, 3] and a
    // newcomer of 9, the result is [9, 5].
    if (ranking.size() < limit) {
      ranking.insert(place, RankEntry{id, sum});
    } else {
      std::move_backward(place, ranking.end() - 1, ranking.end());
      *place = RankEntry{id, sum};
    }
  }
  for (const auto& [dimension, ranking] : ranks) {
    // An identifier is kept if it holds a place in any dimension of the category.
    for (const RankEntry& e : ranking) ids[e.id].kept = true;
  }
  for (auto& [id, slot] : ids) {
    if (!slot.kept) continue;
    // The keys are moved out, so the list's keys are left moved-from. They come out in the map's
    // iteration order.
    for (telemetry::ObservationKey* k : slot.keys) keep.push_back(std::move(*k));
  }
}

}  // namespace

std::span<const PatternRow> Patterns() { return kPatterns; }

std::string_view PatternCategory(std::string_view pattern_name) {
  const PatternRow* row = FindRow(pattern_name);
  // Names outside the table give an empty category.
  return row == nullptr ? std::string_view() : row->category;
}

PatternTree CreateTree() {
  PatternTree tree;
  for (const PatternRow& row : kPatterns) tree.AddPattern(row.dotted, row.name);
  return tree;
}

const PatternTree& QueryFilterTree() {
  // The tree is heap-allocated and never freed, so it stays usable during static destruction. The
  // function-local static is initialised only once, even with concurrent first callers.
  static const PatternTree* const tree = new PatternTree(CreateTree());
  return *tree;
}

KeyAndPattern NewKeyAndPattern(uint64_t host, std::string_view metric_name,
                               std::string_view pattern_name) {
  // The key is always filled. The identifier and dimension stay empty for an unknown pattern name.
  KeyAndPattern out{telemetry::ObservationKey{host, std::string(metric_name)}, {}, {}};
  const PatternRow* row = FindRow(pattern_name);
  if (row == nullptr) return out;
  // starts[i] is where segment i begins. The final entry, size+1, makes starts[i+1]-1 the dot or
  // the end after segment i for every segment.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < metric_name.size(); ++i) {
    if (metric_name[i] == '.') starts.push_back(i + 1);
  }
  starts.push_back(metric_name.size() + 1);
  out.id = Join(metric_name, starts, row->id);
  out.dimension = Join(metric_name, starts, row->dimension);
  return out;
}

Categories Categorize(const telemetry::ObservationMatrix& matrix, const PatternTree& tree) {
  Categories out;
  for (const auto& [key, series] : matrix.GetAll()) {
    // Find is used instead of Match so that an unmatched key does not build an error.
    const std::string_view pattern = tree.Find(key.Name);
    if (pattern.empty()) {
      out.unmatched.push_back(key);
      continue;
    }
    const std::string_view category = PatternCategory(pattern);
    // The transparent hash and equality let the lookup take the view directly. A std::string is
    // made only when a category is seen for the first time.
    auto it = out.by_category.find(category);
    if (it == out.by_category.end()) {
      it = out.by_category.emplace(std::string(category), std::vector<KeyAndPattern>()).first;
    }
    it->second.push_back(NewKeyAndPattern(key.Host, key.Name, pattern));
  }
  return out;
}

std::vector<telemetry::ObservationKey> FilterTop(const telemetry::ObservationMatrix& matrix,
                                                 const PatternTree& tree, int64_t limit) {
  Categories groups = Categorize(matrix, tree);
  std::vector<telemetry::ObservationKey> keep = std::move(groups.unmatched);
  // A limit of zero or below becomes zero places, so only the unmatched keys come back.
  const size_t places = limit > 0 ? static_cast<size_t>(limit) : 0;
  // The unmatched keys lead the result, and each category appends its kept keys after them.
  for (auto& [category, list] : groups.by_category) RankCategory(matrix, list, places, keep);
  return keep;
}

}  // namespace hv::delivery
