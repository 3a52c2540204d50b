#include "delivery/series_builder.h"

#include <algorithm>
#include <boost/unordered/unordered_flat_map.hpp>
#include <cmath>
#include <limits>

#include "delivery/ranking.h"
#include "log/log.h"

namespace hv::delivery {

namespace {

// The points of a series relative to `start`, leaving out zero, negative values, NaN and the
// infinities: nothing the API can take (a single infinite value would make the whole batch
// unencodable). A StatsD series keeps its finite values of 0 and below. Room is made for a
// minute of points at least.
std::vector<records::MetricPoint> KeptPoints(const std::vector<telemetry::DataPoint>& points,
                                             uint32_t start, telemetry::Origin source) {
  if (source == telemetry::Origin::kStatsd) {
    std::vector<records::MetricPoint> out;
    out.reserve(std::max(points.size(), kPointsPerSeries));
    for (const telemetry::DataPoint& p : points) {
      if (std::isfinite(p.Value)) out.push_back({p.Timestamp.Seconds() - start, p.Value});
    }
    return out;
  }
  std::vector<records::MetricPoint> out;
  out.reserve(std::max(points.size(), kPointsPerSeries));
  out.resize(points.size());
  records::MetricPoint* kept = out.data();
  for (const telemetry::DataPoint& p : points) {
    kept->X = p.Timestamp.Seconds() - start;
    kept->Y = p.Value;
    // Written in place and counted only when the value is kept: no branch to mispredict.
    kept += p.Value >= std::numeric_limits<double>::denorm_min() &&
            p.Value <= std::numeric_limits<double>::max();
  }
  out.resize(static_cast<size_t>(kept - out.data()));
  return out;
}

// Collects the series of each host into one HostMetrics entry.
class BatchBuilder {
 public:
  // Counts a series of `host` that will be added, so that each host's list is made with room
  // for all of its series and never grows by copying. Called for every series before Add.
  void Expect(uint64_t host) { ++expected_[host]; }

  void Add(telemetry::ObservationKeyView key, const std::vector<telemetry::DataPoint>& points,
           telemetry::Origin source) {
    if (points.empty()) {
      log::Debugln("zero-length vector arrived for", key.Name, "at host", key.Host);
      return;
    }
    const uint32_t t0 = points.front().Timestamp.Seconds();
    const uint32_t start = t0 - t0 % 60;
    auto [it, added] = host_index_.try_emplace(key.Host, batch_.size());
    if (added) {
      batch_.push_back(records::HostMetrics{key.Host, {}});
      batch_.back().Metrics.reserve(expected_[key.Host]);
    }
    batch_[it->second].Metrics.push_back(
        records::MetricSeries{std::string(key.Name), start, KeptPoints(points, start, source)});
  }

  HostMetricsList Take() { return std::move(batch_); }

 private:
  boost::unordered_flat_map<uint64_t, size_t> expected_;    // host -> series announced
  boost::unordered_flat_map<uint64_t, size_t> host_index_;  // host -> its entry in batch_
  HostMetricsList batch_;
};

}  // namespace

HostMetricsList BuildSeries(const telemetry::ObservationMatrix& matrix,
                            const SeriesOptions& options) {
  BatchBuilder builder;
  if (options.max_query_metrics < 1) {
    for (const auto& entry : matrix.GetAll()) builder.Expect(entry.first.Host);
    for (const auto& [key, series] : matrix.GetAll()) {
      builder.Add(key.View(), series.Points, series.Source);
    }
    return builder.Take();
  }
  const PatternTree& tree =
      options.query_filter_tree != nullptr ? *options.query_filter_tree : QueryFilterTree();
  const std::vector<telemetry::ObservationKey> keys =
      FilterTop(matrix, tree, options.max_query_metrics);
  for (const telemetry::ObservationKey& key : keys) builder.Expect(key.Host);
  for (const telemetry::ObservationKey& key : keys) {
    const auto it = matrix.GetAll().find(key);
    static const telemetry::ObservationMatrix::Series kNone;
    const telemetry::ObservationMatrix::Series& series =
        it != matrix.GetAll().end() ? it->second : kNone;
    builder.Add(key.View(), series.Points, series.Source);
  }
  return builder.Take();
}

}  // namespace hv::delivery
