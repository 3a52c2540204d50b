#pragma once

// Reading a configuration file's JSON object.

#include <map>
#include <string>
#include <string_view>

#include "base/error.h"

namespace hv::config {

// The members of the JSON object in `contents`, each value turned into text: a string
// unchanged, true/false as "true"/"false", a number (as a 64-bit float) in its shortest form
// (12345678 gives "1.2345678e+07"), null as "<nil>", an array as "[a b]" and an object as
// "map[k:v]" (keys sorted). A name repeated within the object counts once, with its last
// value. Errors: text that is not JSON, a JSON value that is not an object, a number beyond the
// range of a 64-bit float, nesting deeper than 32 levels.
base::Result<std::map<std::string, std::string>> JsonObjectMembers(std::string_view contents);

}  // namespace hv::config
