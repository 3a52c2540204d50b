# The sample archive: making one archive object of a large batch (JSON, gzip, SHA-256 name).
add_executable(archive_bench ${CMAKE_CURRENT_SOURCE_DIR}/archive_bench.cc)
target_link_libraries(archive_bench PRIVATE hv_archive benchmark::benchmark)
