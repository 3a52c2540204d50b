#pragma once

// The texts that system call failures reach the user with: "no such file or directory",
// "open /var/lib/x: permission denied".

#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::base {

// The system's text for an errno value with its first letter in lower case. A leading
// abbreviation keeps its capitals: the first letter is lowered only when the second character
// is not itself a capital, a digit or punctuation below 'Z' ("I/O error" stays as it is).
std::string ErrnoText(int err);

// "<op> <path>: <errno text>", the form of a failed operation on one file.
Error PathError(std::string_view op, std::string_view path, int err);

// "<op> <from> <to>: <errno text>", the form of a failed operation on two names (rename).
Error PathPairError(std::string_view op, std::string_view from, std::string_view to, int err);

}  // namespace hv::base
