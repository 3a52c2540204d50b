# The cost of each runtime profile capture (time and size) with 100 000 live series.
add_executable(prof_bench ${CMAKE_CURRENT_SOURCE_DIR}/prof_bench.cc)
target_link_libraries(prof_bench PRIVATE hv_agent hv_accum hv_prof_heap_hook benchmark::benchmark)
# The accumulator benchmark with the allocation hook of heap captures linked in and heap sampling
# off, as in the program: its figures beside accum_bench's show what the hook costs.
add_executable(accum_bench_hooked ${CMAKE_CURRENT_SOURCE_DIR}/accum_bench.cc)
target_link_libraries(accum_bench_hooked PRIVATE hv_accum hv_prof_heap_hook benchmark::benchmark)
