add_executable(bench_telemetry ${CMAKE_CURRENT_LIST_DIR}/telemetry_bench.cc)
target_link_libraries(bench_telemetry PRIVATE hv_telemetry benchmark::benchmark)
