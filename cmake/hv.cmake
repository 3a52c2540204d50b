# Two helpers build every module:
#
#   hv_library(NAME <module> SRCS a.cc b.cc DEPS hv_base fmt::fmt ...)
#     defines the static library hv_<module>; headers are included as "<module>/x.h".
#   hv_test(NAME <module>_<x>_test SRCS x_test.cc DEPS hv_<module> ... [LABELS l1 l2])
#     adds GoogleTest sources to the test binary of <module> (the text before the first '_').
#     All tests of a module link into one binary, <module>_test, made once the whole tree is
#     read; each TEST is its own CTest case named "<module>_test.<Suite>.<Test>", so
#     `ctest -R '^log_'` selects a module. <name> itself is an object library: per-test
#     settings (target_compile_definitions(<name> ...), include directories) still apply to
#     its sources alone. Every test links hv_test_support (tests/support).
#
# A test binary runs each TEST in a process of its own, so tests of one module do not share
# process state; a global test environment would run for every test of the module, so tests
# set up shared fixtures lazily or per suite instead.

function(hv_library)
  cmake_parse_arguments(A "" "NAME" "SRCS;DEPS" ${ARGN})
  add_library(hv_${A_NAME} STATIC ${A_SRCS})
  target_include_directories(hv_${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(hv_${A_NAME} PUBLIC ${A_DEPS} Threads::Threads)
  hv_reuse_lib_pch(hv_${A_NAME})
  if(HV_UNITY)
    hv_unity(hv_${A_NAME})
  endif()
endfunction()

# Compiles a target's sources a few to a unit. A source included into a unit counts as a
# header to GCC, which would then warn of each type it keeps in an anonymous namespace.
function(hv_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# With HV_PCH a library or a tool reuses the libraries' precompiled header
# (src/base/precompiled.h), built once by hv_lib_pch. That target has no definitions of its
# own, so a library's definitions (fmt's, Boost's) never make GCC refuse the header; the
# compile flags are the build's for every library alike.
function(hv_reuse_lib_pch target)
  if(NOT HV_PCH)
    return()
  endif()
  if(NOT TARGET hv_lib_pch)
    add_library(hv_lib_pch OBJECT ${PROJECT_SOURCE_DIR}/src/base/precompiled.cc)
    target_precompile_headers(hv_lib_pch PRIVATE ${PROJECT_SOURCE_DIR}/src/base/precompiled.h)
    # ccache caches a clang precompiled header only without the time stamp clang puts in it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(hv_lib_pch PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM hv_lib_pch)
endfunction()

# Test sources are compiled for the compiler's time rather than for speed: what a test checks
# runs in the libraries, which keep the build's flags. -Og -g1 (line tables for reports and
# backtraces) costs a test source about half of -O2 -g, and less than -O1, at which GCC 12 also
# reports std::string internals as out of bounds. With HV_PCH every test source reuses the
# tests' precompiled header.
function(hv_test_flags target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og -g1>)
  if(HV_PCH AND NOT target STREQUAL "hv_test_pch")
    target_precompile_headers(${target} REUSE_FROM hv_test_pch)
  endif()
endfunction()

function(hv_test)
  cmake_parse_arguments(A "" "NAME" "SRCS;DEPS;LABELS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(HV_TEST_FILTER AND NOT A_NAME MATCHES "${HV_TEST_FILTER}")
    return()
  endif()
  string(REGEX MATCH "^[a-z0-9]+" module "${A_NAME}")
  if(NOT A_NAME MATCHES "^[a-z0-9]+_.*test$")
    message(FATAL_ERROR "hv_test: ${A_NAME}: test names are <module>_<what>_test")
  endif()
  add_library(${A_NAME} OBJECT ${A_SRCS})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} hv_test_support GTest::gtest GTest::gmock)
  hv_test_flags(${A_NAME})
  set_property(GLOBAL APPEND PROPERTY HV_TEST_MODULES ${module})
  set_property(GLOBAL APPEND PROPERTY HV_TEST_${module}_OBJS ${A_NAME})
  set_property(GLOBAL APPEND PROPERTY HV_TEST_${module}_DEPS ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY HV_TEST_${module}_LABELS ${A_LABELS})
endfunction()

# With HV_UNITY a module's test sources are compiled a batch at a time, several sources
# in one translation unit: what they share (GoogleTest's assertions, the containers and
# strings they compare) is then compiled once a batch instead of once a source. The object
# library of each hv_test is left out of the build; one object library per module takes its
# sources, definitions, include directories and the targets it waits for. A build without it
# (the plain stage) still compiles every test source on its own.
function(hv_unity_test_objects module objs deps)
  set(sources "")
  set(gathered_COMPILE_DEFINITIONS "")
  set(gathered_INCLUDE_DIRECTORIES "")
  set(gathered_MANUALLY_ADDED_DEPENDENCIES "")
  foreach(o IN LISTS objs)
    set_target_properties(${o} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    get_target_property(dir ${o} SOURCE_DIR)
    get_target_property(srcs ${o} SOURCES)
    foreach(f IN LISTS srcs)
      cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${dir})
      list(APPEND sources ${f})
    endforeach()
    foreach(prop IN ITEMS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES MANUALLY_ADDED_DEPENDENCIES)
      get_target_property(values ${o} ${prop})
      if(values)
        list(APPEND gathered_${prop} ${values})
      endif()
    endforeach()
  endforeach()
  set(t ${module}_test_unity)
  add_library(${t} OBJECT ${sources})
  target_link_libraries(${t} PRIVATE ${deps} hv_test_support GTest::gtest GTest::gmock)
  list(REMOVE_DUPLICATES gathered_COMPILE_DEFINITIONS)
  list(REMOVE_DUPLICATES gathered_INCLUDE_DIRECTORIES)
  list(REMOVE_DUPLICATES gathered_MANUALLY_ADDED_DEPENDENCIES)
  target_compile_definitions(${t} PRIVATE ${gathered_COMPILE_DEFINITIONS})
  target_include_directories(${t} PRIVATE ${gathered_INCLUDE_DIRECTORIES})
  if(gathered_MANUALLY_ADDED_DEPENDENCIES)
    add_dependencies(${t} ${gathered_MANUALLY_ADDED_DEPENDENCIES})
  endif()
  hv_test_flags(${t})
  hv_unity(${t})
endfunction()

# Makes the test binary of each module from what its hv_test calls gathered (deferred to the
# end of the top directory, when every module and fragment has been read).
function(hv_make_test_binaries)
  get_property(modules GLOBAL PROPERTY HV_TEST_MODULES)
  if(NOT modules)
    return()
  endif()
  list(REMOVE_DUPLICATES modules)
  include(GoogleTest)
  foreach(m IN LISTS modules)
    get_property(objs GLOBAL PROPERTY HV_TEST_${m}_OBJS)
    get_property(deps GLOBAL PROPERTY HV_TEST_${m}_DEPS)
    get_property(labels GLOBAL PROPERTY HV_TEST_${m}_LABELS)
    list(REMOVE_DUPLICATES deps)
    if(HV_UNITY)
      hv_unity_test_objects(${m} "${objs}" "${deps}")
      set(sources $<TARGET_OBJECTS:${m}_test_unity>)
    else()
      set(sources "")
      foreach(o IN LISTS objs)
        list(APPEND sources $<TARGET_OBJECTS:${o}>)
      endforeach()
    endif()
    set(bin ${m}_test)
    add_executable(${bin} ${sources})
    set_target_properties(${bin} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    target_link_libraries(${bin} PRIVATE ${deps} hv_test_support GTest::gtest GTest::gmock
      GTest::gtest_main)
    add_dependencies(hv_tests ${bin})
    if(labels)
      list(REMOVE_DUPLICATES labels)
    endif()
    # The label list is escaped: a bare list would be split into separate properties.
    string(REPLACE ";" "\\;" labels "${labels}")
    # The program's black-box tests take the longest (up to a minute or two each): CTest
    # starts them first also in a first run, before it has timed them.
    set(cost 0)
    if(m STREQUAL "program")
      set(cost 100)
    endif()
    gtest_discover_tests(${bin} TEST_PREFIX "${bin}." DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests PROPERTIES LABELS "${labels}" COST ${cost})
  endforeach()
endfunction()

if(BUILD_TESTING)
  # Every test binary and what the tests start (the API sink): `cmake --build <dir> --target
  # hv_tests` builds only what CTest runs.
  add_custom_target(hv_tests)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL hv_make_test_binaries)
endif()

# A libFuzzer target: hv_fuzz(NAME fuzz_x SRCS x_fuzz.cc DEPS hv_module)
function(hv_fuzz)
  cmake_parse_arguments(A "" "NAME" "SRCS;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SRCS})
  target_compile_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY HV_FUZZ_TARGETS ${A_NAME})
endfunction()

# Every program a folder defines reuses the libraries' precompiled header (the tools do; the
# benchmarks do not: with the header GCC 12 finds its false std::string bounds warning in them).
function(hv_reuse_lib_pch_in_folder)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY")
      hv_reuse_lib_pch(${t})
    endif()
  endforeach()
endfunction()
