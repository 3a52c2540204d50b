# Two helpers build every module:
#
#   hv_library(NAME <module> SRCS a.cc b.cc DEPS hv_base fmt::fmt ...)
#     defines the static library hv_<module>; headers are included as "<module>/x.h".
#   hv_test(NAME <name> SRCS x_test.cc DEPS hv_<module> ... [LABELS l1 l2])
#     defines a GoogleTest binary registered with CTest (each TEST is its own CTest case, named
#     "<name>.<Suite>.<Test>").

function(hv_library)
  cmake_parse_arguments(A "" "NAME" "SRCS;DEPS" ${ARGN})
  add_library(hv_${A_NAME} STATIC ${A_SRCS})
  target_include_directories(hv_${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(hv_${A_NAME} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

function(hv_test)
  cmake_parse_arguments(A "" "NAME" "SRCS;DEPS;LABELS" ${ARGN})
  if(HV_TEST_FILTER AND NOT A_NAME MATCHES "${HV_TEST_FILTER}")
    return()
  endif()
  add_executable(${A_NAME} ${A_SRCS})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} hv_test_support GTest::gtest GTest::gmock
    GTest::gtest_main)
  include(GoogleTest)
  # CTest names are "<target>.<Suite>.<Test>", so `ctest -R '^log_'` selects a module's tests.
  # The label list is escaped: a bare list would be split into separate properties.
  string(REPLACE ";" "\\;" labels "${A_LABELS}")
  gtest_discover_tests(${A_NAME} TEST_PREFIX "${A_NAME}." DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}")
endfunction()

# A libFuzzer target: hv_fuzz(NAME fuzz_x SRCS x_fuzz.cc DEPS hv_module)
function(hv_fuzz)
  cmake_parse_arguments(A "" "NAME" "SRCS;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SRCS})
  target_compile_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
endfunction()
