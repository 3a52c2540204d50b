# Black-box tests of the hv-aggregator program: each starts the real binary on free loopback
# ports with its own lock and state paths, most of them against the API sink.
if(TARGET hv-aggregator)
  foreach(t options lock signals config pipeline package)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/program_${t}_test.cc)
      hv_test(NAME program_${t}_test SRCS ${CMAKE_CURRENT_LIST_DIR}/program_${t}_test.cc
              DEPS hv_test_support hv_telemetry Boost::json LABELS integration)
      if(TARGET program_${t}_test)
        target_compile_definitions(program_${t}_test PRIVATE
          HV_AGENT_PATH="$<TARGET_FILE:hv-aggregator>"
          HV_BUILD_DIR="${CMAKE_BINARY_DIR}"
          HV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        add_dependencies(program_${t}_test hv-aggregator)
      endif()
    endif()
  endforeach()
endif()
