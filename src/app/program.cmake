# The hv-aggregator program: option table and start-up checks, wiring, signals, archive call.

# The build line (from git, at build time) and the licence text (from the installed Debian
# packages' copyright files, at build time).
set(HV_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/gen)
file(MAKE_DIRECTORY ${HV_GEN_DIR}/app)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
  OUTPUT_VARIABLE HV_TARGET_TRIPLE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(HV_TOOLCHAIN "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${HV_TARGET_TRIPLE}")
add_custom_target(hv_build_line
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR} -DOUT=${HV_GEN_DIR}/app/build_info.h
          "-DTOOLCHAIN=${HV_TOOLCHAIN}" -P ${CMAKE_CURRENT_LIST_DIR}/gen/build_line.cmake
  BYPRODUCTS ${HV_GEN_DIR}/app/build_info.h
  COMMENT "Build line"
  VERBATIM)

# "Title|Debian package" of every library whose code is in the program.
set(HV_LICENSE_NOTICES
  "OpenSSL|libssl3"
  "zlib|zlib1g"
  "libdeflate|libdeflate0"
  "{fmt}|libfmt9"
  "Boost.JSON|libboost-json1.81.0"
  "Boost (Asio, Beast and other header-only parts)|libboost1.81-dev"
  "pugixml|libpugixml1v5"
  "GNU C++ library|libstdc++6"
  "GCC runtime library|libgcc-s1"
  "GNU C library|libc6"
  "CA certificates (the built-in roots)|ca-certificates")
set(HV_LICENSE_INPUTS ${CMAKE_CURRENT_LIST_DIR}/gen/terms.txt ${CMAKE_CURRENT_LIST_DIR}/gen/license.cmake
  ${CMAKE_CURRENT_LIST_DIR}/gen/condense_copyright.py)
# Condenses copyright files that list every source file (optional: without Python they are
# embedded whole).
find_package(Python3 COMPONENTS Interpreter QUIET)
foreach(n IN LISTS HV_LICENSE_NOTICES)
  string(REGEX REPLACE "^.*\\|" "" pkg "${n}")
  if(EXISTS /usr/share/doc/${pkg}/copyright)
    list(APPEND HV_LICENSE_INPUTS /usr/share/doc/${pkg}/copyright)
  endif()
endforeach()
string(REPLACE ";" "@@" HV_LICENSE_ARG "${HV_LICENSE_NOTICES}")
add_custom_command(
  OUTPUT ${HV_GEN_DIR}/license_text.cc
  COMMAND ${CMAKE_COMMAND} -DTERMS=${CMAKE_CURRENT_LIST_DIR}/gen/terms.txt
          "-DNOTICES=${HV_LICENSE_ARG}" -DOUT=${HV_GEN_DIR}/license_text.cc
          "-DPYTHON=${Python3_EXECUTABLE}"
          -P ${CMAKE_CURRENT_LIST_DIR}/gen/license.cmake
  DEPENDS ${HV_LICENSE_INPUTS}
  COMMENT "Licence text"
  VERBATIM)

set(HV_PROGRAM_DEPS hv_app hv_agent hv_api hv_net hv_config hv_ingest hv_runtime hv_log hv_base)
foreach(t hv_delivery hv_archive hv_status hv_stats)
  if(TARGET ${t})
    list(APPEND HV_PROGRAM_DEPS ${t})
  endif()
endforeach()
hv_library(NAME program
  SRCS
    ${CMAKE_CURRENT_LIST_DIR}/options.cc
    ${CMAKE_CURRENT_LIST_DIR}/fetched_config.cc
    ${CMAKE_CURRENT_LIST_DIR}/man_page.cc
    ${CMAKE_CURRENT_LIST_DIR}/reload.cc
    ${CMAKE_CURRENT_LIST_DIR}/wiring.cc
    ${CMAKE_CURRENT_LIST_DIR}/dump.cc
    ${HV_GEN_DIR}/license_text.cc
  DEPS ${HV_PROGRAM_DEPS})
target_include_directories(hv_program PUBLIC ${HV_GEN_DIR})
add_dependencies(hv_program hv_build_line)

add_executable(hv-aggregator ${CMAKE_CURRENT_LIST_DIR}/main.cc)
target_link_libraries(hv-aggregator PRIVATE hv_program)
target_link_libraries(hv-aggregator PRIVATE hv_prof_heap_hook)  # heap profile captures
# The manual page hv-aggregator(8), written from the option table by a small build tool and
# compressed as Debian installs manual pages.
add_executable(hv-aggregator-manpage ${CMAKE_CURRENT_LIST_DIR}/man_page_main.cc)
target_link_libraries(hv-aggregator-manpage PRIVATE hv_program)
set(HV_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/hv-aggregator.8.gz)
add_custom_command(
  OUTPUT ${HV_MAN_PAGE}
  COMMAND hv-aggregator-manpage > ${CMAKE_CURRENT_BINARY_DIR}/hv-aggregator.8
  COMMAND gzip -9nf ${CMAKE_CURRENT_BINARY_DIR}/hv-aggregator.8
  DEPENDS hv-aggregator-manpage
  COMMENT "Manual page hv-aggregator(8)")
add_custom_target(hv_man_page ALL DEPENDS ${HV_MAN_PAGE})
include(${PROJECT_SOURCE_DIR}/packaging/package.cmake)

hv_test(NAME app_options_test SRCS ${CMAKE_CURRENT_LIST_DIR}/options_test.cc DEPS hv_program)
hv_test(NAME app_reload_test SRCS ${CMAKE_CURRENT_LIST_DIR}/reload_test.cc DEPS hv_program)
