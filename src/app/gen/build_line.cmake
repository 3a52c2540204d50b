# Writes the header OUT with the build line of the program:
#   # Built <UTC date>T<time> with <TOOLCHAIN> at <40-hex source revision>
# The revision comes from git in SRC; a tree without git history gets forty zeros. The header is
# rewritten only when the revision or the toolchain changes, so an unchanged tree does not
# rebuild; SOURCE_DATE_EPOCH fixes the date for reproducible builds.
set(rev "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SRC}" rev-parse HEAD
    OUTPUT_VARIABLE rev RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    set(rev "")
  endif()
endif()
if(NOT rev MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
  string(REPEAT "0" 40 rev)
endif()

set(tail "with ${TOOLCHAIN} at ${rev}")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  string(FIND "${old}" "${tail}\"" same)
  if(NOT same EQUAL -1)
    return()
  endif()
endif()

string(TIMESTAMP when "%Y-%m-%dT%H:%M:%S" UTC)
file(WRITE "${OUT}.tmp"
  "// Generated at build time by src/app/gen/build_line.cmake; do not edit.\n"
  "#pragma once\n\n"
  "#include <string_view>\n\n"
  "namespace hv::app::build_info {\n\n"
  "inline constexpr char kBuildLine[] = \"# Built ${when} ${tail}\";\n\n"
  "// Defined in the generated license_text.cc.\n"
  "std::string_view LicenseText();\n\n"
  "}  // namespace hv::app::build_info\n")
file(RENAME "${OUT}.tmp" "${OUT}")
