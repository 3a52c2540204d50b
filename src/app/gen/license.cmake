# Writes the C++ source OUT defining hv::app::build_info::LicenseText(): the program's own terms
# (the file TERMS) followed by the licence notice of every library built into the program, read
# from the installed Debian packages' copyright files. NOTICES is a list of "Title|package"
# entries; packages whose copyright files are identical are given once under every title.
# A machine-readable copyright file larger than 256 KiB (Boost's lists every source file) is
# condensed by condense_copyright.py when PYTHON names an interpreter: its lists of files are
# left out, every copyright line and licence text is kept.
file(READ "${TERMS}" text)
set(seen_hashes "")
set(body "")
set(index 0)
string(REPLACE "@@" ";" NOTICES "${NOTICES}")
foreach(entry IN LISTS NOTICES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 title)
  list(GET parts 1 pkg)
  set(path "/usr/share/doc/${pkg}/copyright")
  if(NOT EXISTS "${path}")
    message(WARNING "licence notice of ${title} not found: ${path}")
    string(APPEND text "  ${title} (Debian package ${pkg}): notice not installed on the build machine\n")
    continue()
  endif()
  file(SHA256 "${path}" hash)
  list(FIND seen_hashes "${hash}" at)
  if(NOT at EQUAL -1)
    string(APPEND text "  ${title} (Debian package ${pkg}): the same notice as notice ${at} below\n")
    continue()
  endif()
  list(APPEND seen_hashes "${hash}")
  file(SIZE "${path}" size)
  set(source "${path}")
  if(PYTHON AND size GREATER 262144)
    get_filename_component(condensed "${OUT}" DIRECTORY)
    set(condensed "${condensed}/copyright-${pkg}.txt")
    execute_process(
      COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/condense_copyright.py" "${path}" "${condensed}"
      RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      set(source "${condensed}")
      set(path "${path} (condensed)")
    else()
      message(WARNING "licence notice of ${title}: condensing ${path} failed; kept whole")
    endif()
  endif()
  file(READ "${source}" notice)
  string(APPEND body
    "\n======================================================================\n"
    "Notice ${index}: ${title}\n"
    "Debian package ${pkg}, ${path}\n"
    "======================================================================\n\n"
    "${notice}")
  string(APPEND text "  ${title} (Debian package ${pkg}): notice ${index} below\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "${body}")
string(REGEX REPLACE "\n+$" "" text "${text}")

string(FIND "${text}" ")hvterms" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "the licence text cannot be embedded: it contains the literal delimiter")
endif()
# Very long literals are split into pieces that every compiler accepts.
string(LENGTH "${text}" len)
set(pieces "")
set(pos 0)
while(pos LESS len)
  string(SUBSTRING "${text}" ${pos} 60000 piece)
  string(APPEND pieces "R\"hvterms(${piece})hvterms\"\n")
  math(EXPR pos "${pos} + 60000")
endwhile()
file(WRITE "${OUT}.tmp"
  "// Generated at build time by src/app/gen/license.cmake; do not edit.\n"
  "#include \"app/build_info.h\"\n\n"
  "namespace hv::app::build_info {\n\n"
  "std::string_view LicenseText() {\n"
  "  static constexpr char kText[] =\n${pieces};\n"
  "  return std::string_view(kText, sizeof(kText) - 1);\n"
  "}\n\n"
  "}  // namespace hv::app::build_info\n")
file(RENAME "${OUT}.tmp" "${OUT}")
