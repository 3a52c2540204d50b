#include "delivery/series_builder.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <cmath>
#include <limits>

#include "delivery/ranking.h"
#include "log/log.h"

namespace hv::delivery {

namespace {

// Collects the series of each host into one HostMetrics entry.
class BatchBuilder {
 public:
  void Add(telemetry::ObservationKeyView key, const std::vector<telemetry::DataPoint>& points) {
    if (points.empty()) {
      log::Debugln("zero-length vector arrived for", key.Name, "at host", key.Host);
      return;
    }
    const uint32_t t0 = points.front().Timestamp.Seconds();
    const uint32_t start = t0 - t0 % 60;
    records::MetricSeries series;
    series.Name = std::string(key.Name);
    series.StartTs = start;
    series.Points.reserve(kPointsPerSeries);
    for (const telemetry::DataPoint& p : points) {
      // Zero, negative values, NaN and the infinities are nothing the API can take: a single
      // infinite value would make the whole batch unencodable.
      if (!(p.Value >= std::numeric_limits<double>::denorm_min()) || std::isinf(p.Value)) continue;
      series.Points.push_back(records::MetricPoint{p.Timestamp.Seconds() - start, p.Value});
    }
    auto [it, added] = host_index_.try_emplace(key.Host, batch_.size());
    if (added) batch_.push_back(records::HostMetrics{key.Host, {}});
    batch_[it->second].Metrics.push_back(std::move(series));
  }

  Batch Take() { return std::move(batch_); }

 private:
  boost::unordered_flat_map<uint64_t, size_t> host_index_;  // host -> its entry in batch_
  Batch batch_;
};

}  // namespace

Batch BuildSeries(const telemetry::ObservationMatrix& matrix, const SeriesOptions& options) {
  BatchBuilder builder;
  if (options.max_query_metrics < 1) {
    for (const auto& [key, series] : matrix.GetAll()) builder.Add(key.View(), series.Points);
    return builder.Take();
  }
  const PatternTree& tree =
      options.query_filter_tree != nullptr ? *options.query_filter_tree : QueryFilterTree();
  for (const telemetry::ObservationKey& key : FilterTop(matrix, tree, options.max_query_metrics)) {
    const std::vector<telemetry::DataPoint>* points = matrix.GetPoints(key.View());
    static const std::vector<telemetry::DataPoint> kNone;
    builder.Add(key.View(), points != nullptr ? *points : kNone);
  }
  return builder.Take();
}

}  // namespace hv::delivery
