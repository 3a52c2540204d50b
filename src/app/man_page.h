#pragma once

// The manual page hv-aggregator(8), written from the same option table that -help-secret
// prints, so the two cannot disagree.

#include <string>

namespace hv::app {

// The page in roff (man macros).
std::string ManPage();

}  // namespace hv::app
