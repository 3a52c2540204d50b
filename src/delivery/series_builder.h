#pragma once

// The series builder: turns one snapshot of accumulated observations into one upload batch, a
// list of HostMetrics. Series are grouped by host; every point is placed relative to the start
// of the minute of the series' first point; only points with a finite value greater than zero
// are kept (for a series received over StatsD, every finite value). With ranking on (max_query_metrics >= 1) only the series chosen by FilterTop are
// built.

#include <cstdint>
#include <vector>

#include "delivery/batch.h"
#include "delivery/pattern_tree.h"
#include "telemetry/observation_matrix.h"

namespace hv::delivery {

// Room made for the points of one series: one minute of one-second points.
inline constexpr size_t kPointsPerSeries = 60;

struct SeriesOptions {
  // Below 1: every series is built; 1 or more: only the keys FilterTop keeps with this limit.
  int64_t max_query_metrics = -1;
  // The tree handed to FilterTop; nullptr means QueryFilterTree().
  const PatternTree* query_filter_tree = nullptr;
};

// Builds the batch of `matrix`, which is only read. A series without points is left out with
// the DEBUG line "zero-length vector arrived for <name> at host <host>"; a series whose points
// are all left out is still built, with no points. Hosts and the series within a host come in
// no particular order.
HostMetricsList BuildSeries(const telemetry::ObservationMatrix& matrix,
                            const SeriesOptions& options = {});

}  // namespace hv::delivery
