# Black-box tests of the hv-aggregator program: each starts the real binary on free loopback
# ports with its own lock and state paths, most of them against the API sink.
if(TARGET hv-aggregator)
  foreach(t options lock signals config pipeline package service systemd backlog hardening status
            spool statsd)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/program_${t}_test.cc)
      set(deps hv_test_support hv_telemetry Boost::json)
      if(t STREQUAL "backlog")
        # It also reads the archive bucket that s3rver (tools/npm) serves.
        list(APPEND deps hv_archive hv_amz hv_records)
      endif()
      if(t STREQUAL "service")
        list(APPEND deps hv_app)  # reads the saved state
      endif()
      if(t STREQUAL "spool")
        list(APPEND deps hv_base)  # reads the spool files
      endif()
      hv_test(NAME program_${t}_test SRCS ${CMAKE_CURRENT_LIST_DIR}/program_${t}_test.cc
              DEPS ${deps} LABELS integration)
      if(TARGET program_${t}_test)
        target_compile_definitions(program_${t}_test PRIVATE
          HV_AGENT_PATH="$<TARGET_FILE:hv-aggregator>"
          HV_BUILD_DIR="${CMAKE_BINARY_DIR}"
          HV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
          HV_NPM_MODULES="${PROJECT_SOURCE_DIR}/tools/npm/node_modules")
        add_dependencies(program_${t}_test hv-aggregator)
        if(t STREQUAL "package" OR t STREQUAL "systemd")
          # The package holds the manual page and the changelog made at build time.
          add_dependencies(program_${t}_test hv_man_page hv_changelog)
        endif()
        if(t STREQUAL "systemd")
          # The test under systemd sends its traffic with the load generator.
          if(TARGET hv-loadgen)
            target_compile_definitions(program_${t}_test PRIVATE
              HV_LOADGEN_PATH="$<TARGET_FILE:hv-loadgen>")
            add_dependencies(program_${t}_test hv-loadgen)
          else()
            target_compile_definitions(program_${t}_test PRIVATE HV_LOADGEN_PATH="")
          endif()
        endif()
      endif()
    endif()
  endforeach()
endif()
