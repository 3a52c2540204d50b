# hv-loadgen: sends text lines or binary samples to the listeners, at a rate or flat out. The
# sending logic is the library hv_loadgen (top CMakeLists), which the end-to-end ingest
# benchmark runs in-process.
add_executable(hv-loadgen ${CMAKE_CURRENT_LIST_DIR}/loadgen/main.cc)
target_link_libraries(hv-loadgen PRIVATE hv_loadgen)
