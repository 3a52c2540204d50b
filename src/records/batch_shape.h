#pragma once

// The shape of a metrics upload body read without decoding its elements: the JSON text is fed
// piece by piece (as it comes out of gunzip), checked in one pass and counted, in memory that
// does not grow with the text (the nesting is bounded and no string or number is kept).
//
// The text must be one JSON array of host records: objects with a "host" member holding an
// unsigned 64-bit integer and, optionally, a "metrics" member holding an array of series
// objects (or null); a series' "startts", when present, is an unsigned 32-bit integer. Other
// members may hold any JSON value and are skipped. Keys match as the record reader's do:
// exactly or without regard to ASCII case; the last of a repeated member counts. Blanks may
// surround the array, nothing else.
//
//   BatchShape shape;
//   for (piece : pieces) if (base::Error e = shape.Feed(piece)) ...;
//   if (base::Error e = shape.Finish()) ...;
//   shape.Hosts(), shape.FirstStart()

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace hv::records {

// One host record of a batch as the log lines name it: its host and its number of series.
struct HostCount {
  uint64_t host = 0;
  size_t series = 0;
  bool operator==(const HostCount&) const = default;
};

class BatchShape {
 public:
  BatchShape();
  ~BatchShape();
  BatchShape(const BatchShape&) = delete;
  BatchShape& operator=(const BatchShape&) = delete;

  // The next piece of the text. After an error, every later call fails with it too.
  base::Error Feed(std::string_view piece);
  // The end of the text: fails when the array is not complete.
  base::Error Finish();

  // The host records in text order (complete once Finish succeeded).
  const std::vector<HostCount>& Hosts() const;
  std::vector<HostCount> TakeHosts();
  // The "startts" of the first series of the first host record whose first series has one
  // other than 0; 0 when none.
  uint32_t FirstStart() const;

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

// The error every text that is not such an array fails with.
inline constexpr std::string_view kNotHostRecords = "not a JSON array of host records";

}  // namespace hv::records
