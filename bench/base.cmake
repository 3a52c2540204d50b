# Micro-benchmarks of the text forms and the runtime primitives.
add_executable(runtime_bench runtime_bench.cc)
target_link_libraries(runtime_bench PRIVATE hv_runtime hv_base benchmark::benchmark)
