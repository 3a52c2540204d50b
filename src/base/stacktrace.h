#pragma once

// Stack traces for fault reports.

#include <cstdint>
#include <string>
#include <vector>

namespace hv::base {

// A readable stack trace of the calling thread, innermost frame first: one frame per line pair,
// the demangled function name, then a tab-indented location (file:line where debug information
// is present, else the binary and offset). The first line names the thread.
std::string CurrentStack();

// One source position at a code address: the demangled function name, the source file and line
// (empty and 0 where unknown).
struct PcFrame {
  std::string function;
  std::string file;
  int line = 0;
};
// The positions at `pc`, innermost inlined frame first; one frame with only the function (or
// none) where no debug information is present.
std::vector<PcFrame> DescribePc(uintptr_t pc);

}  // namespace hv::base
