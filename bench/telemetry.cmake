add_executable(bench_telemetry ${PROJECT_SOURCE_DIR}/src/telemetry/telemetry_bench.cc)
target_link_libraries(bench_telemetry PRIVATE hv_telemetry benchmark::benchmark)
