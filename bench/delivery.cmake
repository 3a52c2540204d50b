# Delivery: building and encoding one minute of 100 000 series, its gzip compression (base's
# libdeflate and zlib compressors at several levels), the backlog and the spool (packing,
# joining, writing, reading back, with the bytes allocated), and the query-metric ranking.
add_executable(delivery_bench ${CMAKE_CURRENT_LIST_DIR}/delivery_bench.cc)
target_link_libraries(delivery_bench PRIVATE hv_delivery hv_stats hv_alloc_count benchmark::benchmark)
