# hv-api-sink: the local API stand-in used by the integration tests and the demo.
add_executable(hv-api-sink ${CMAKE_CURRENT_LIST_DIR}/api_sink/main.cc)
target_link_libraries(hv-api-sink PRIVATE hv_records Boost::json OpenSSL::SSL Threads::Threads)
