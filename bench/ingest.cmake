# Decoder throughput and the allocations of cutting a datagram into a reused batch.
add_executable(ingest_bench ${CMAKE_CURRENT_SOURCE_DIR}/ingest_bench.cc)
target_link_libraries(ingest_bench PRIVATE hv_ingest hv_alloc_count benchmark::benchmark)
