#pragma once

// Locale-independent, allocation-free scanning of the text line protocol's fields.

#include <cstdint>
#include <string_view>

namespace hv::ingest {

// Parses plain decimal text: an optional sign, digits with an optional fraction part (at least
// one digit in all) and an optional exponent (e or E, optional sign, digits). The whole text
// must be consumed; blanks, hexadecimal forms and the words for infinity and not-a-number are
// refused. A value too large for a double is refused; one too small for it becomes zero.
bool ParseDecimal(std::string_view s, double* out);

// Parses an unsigned 64-bit decimal integer made of digits only (no sign, no blanks).
bool ParseHostNumber(std::string_view s, uint64_t* out);

// The metric name rule of telemetry::ValidMetricName, table-driven for the decoding hot path:
// 1 to 255 bytes, an ASCII letter first, then ASCII letters, digits, '_', '-', '.', '?', no
// two adjacent dots, no dot at the end.
bool LegalMetricName(std::string_view name);

// Scans a name field from p[0] up to the first space or p[n], in the same pass checking it
// against the rule of LegalMetricName. Returns the field's length; *legal tells whether the
// field is a legal name. REQUIRES: n >= 1.
size_t ScanMetricName(const char* p, size_t n, bool* legal);

// Like ScanMetricName for a name that ends at the first ':' (a StatsD line's name).
size_t ScanMetricNameUntilColon(const char* p, size_t n, bool* legal);

}  // namespace hv::ingest
