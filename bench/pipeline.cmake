# End-to-end ingest: the load generator sends to a real UDP listener whose batches go through
# the accumulate task, all in one process.
add_executable(pipeline_bench ${CMAKE_CURRENT_LIST_DIR}/pipeline_bench.cc)
target_link_libraries(pipeline_bench PRIVATE hv_app hv_loadgen benchmark::benchmark)
