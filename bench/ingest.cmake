# Decoder throughput and the allocations of cutting a datagram into a reused batch.
add_executable(ingest_bench
  ${CMAKE_CURRENT_SOURCE_DIR}/ingest_bench.cc
  ${PROJECT_SOURCE_DIR}/src/ingest/alloc_count.cc)
target_link_libraries(ingest_bench PRIVATE hv_ingest benchmark::benchmark)
