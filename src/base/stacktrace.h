#pragma once

// Stack traces for fault reports.

#include <string>

namespace hv::base {

// A readable stack trace of the calling thread, innermost frame first: one frame per line pair,
// the demangled function name, then a tab-indented location (file:line where debug information
// is present, else the binary and offset). The first line names the thread.
std::string CurrentStack();

}  // namespace hv::base
