# hv-loadgen: sends text lines or binary samples to the listeners, at a rate or flat out. The
# sending logic is a library so the end-to-end ingest benchmark can run it in-process.
if(NOT TARGET hv_loadgen)
  add_library(hv_loadgen STATIC ${CMAKE_CURRENT_LIST_DIR}/loadgen/loadgen.cc)
  target_include_directories(hv_loadgen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(hv_loadgen PUBLIC hv_base Threads::Threads)
endif()
add_executable(hv-loadgen ${CMAKE_CURRENT_LIST_DIR}/loadgen/main.cc)
target_link_libraries(hv-loadgen PRIVATE hv_loadgen)
