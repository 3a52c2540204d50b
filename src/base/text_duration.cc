// Durations as text. Below a second, one unit: whole nanoseconds ("999ns"), or microseconds
// ("12.3µs") or milliseconds ("250ms") with up to 3 or 6 decimals. From a second on, hours
// and minutes as whole numbers and seconds with up to 9 decimals, leading zero units left out
// ("1h0m0s", "1m2.5s", "1.5s"). Decimals never end in zero; zero is "0s"; a negative duration
// starts with '-'.

#include <charconv>
#include <cstdint>
#include <string>

#include "base/text.h"
#include "base/text_parts.h"

namespace hv::base {
namespace textparts {
namespace {

constexpr uint64_t kNanosPerSecond = 1000000000;

void AppendWhole(std::string& out, uint64_t v) {
  char digits[24];
  std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), v);
  out.append(digits, written.ptr);
}

// Appends v / 10^decimals with the decimals that are not trailing zeros (and no point when
// there are none).
void AppendScaled(std::string& out, uint64_t v, int decimals) {
  uint64_t scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  AppendWhole(out, v / scale);
  uint64_t fraction = v % scale;
  if (fraction == 0) return;
  int kept = decimals;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --kept;
  }
  // The kept decimals, with the zeros that lead them.
  char digits[24];
  for (int k = kept - 1; k >= 0; --k) {
    digits[k] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.push_back('.');
  out.append(digits, static_cast<size_t>(kept));
}

}  // namespace

void AppendDuration(std::string& out, std::chrono::nanoseconds d) {
  const int64_t count = d.count();
  if (count == 0) {
    out += "0s";
    return;
  }
  // The magnitude as unsigned, so that the most negative count has one too.
  uint64_t nanos = static_cast<uint64_t>(count);
  if (count < 0) {
    out.push_back('-');
    nanos = 0 - nanos;
  }
  if (nanos < 1000) {
    AppendWhole(out, nanos);
    out += "ns";
  } else if (nanos < 1000000) {
    AppendScaled(out, nanos, 3);
    out += "\u00B5s";
  } else if (nanos < kNanosPerSecond) {
    AppendScaled(out, nanos, 6);
    out += "ms";
  } else {
    const uint64_t whole_seconds = nanos / kNanosPerSecond;
    const uint64_t hours = whole_seconds / 3600;
    const uint64_t minutes = whole_seconds / 60 % 60;
    if (hours > 0) {
      AppendWhole(out, hours);
      out.push_back('h');
    }
    if (hours > 0 || minutes > 0) {
      AppendWhole(out, minutes);
      out.push_back('m');
    }
    AppendScaled(out, nanos % (60 * kNanosPerSecond), 9);
    out.push_back('s');
  }
}

}  // namespace textparts

std::string FormatDuration(std::chrono::nanoseconds d) {
  std::string out;
  textparts::AppendDuration(out, d);
  return out;
}

}  // namespace hv::base
