# End-to-end ingest: the load generator sends to a real UDP listener whose batches go through
# the accumulate task, all in one process.
if(NOT TARGET hv_loadgen)
  add_library(hv_loadgen STATIC ${PROJECT_SOURCE_DIR}/tools/loadgen/loadgen.cc)
  target_include_directories(hv_loadgen PUBLIC ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(hv_loadgen PUBLIC hv_base Threads::Threads)
endif()
add_executable(pipeline_bench ${CMAKE_CURRENT_LIST_DIR}/pipeline_bench.cc)
target_link_libraries(pipeline_bench PRIVATE hv_app hv_loadgen benchmark::benchmark)
