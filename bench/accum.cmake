# The accumulator: Add throughput, the per-second step, the minute flush, memory per series and
# per point, and Save/Load of a large state.
add_executable(accum_bench ${CMAKE_CURRENT_SOURCE_DIR}/accum_bench.cc)
target_link_libraries(accum_bench PRIVATE hv_accum benchmark::benchmark)
