# The listeners: UDP (text and binary) and Unix-domain (binary) endpoints feeding the incoming
# queue.
target_sources(hv_ingest PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/counters.cc
  ${CMAKE_CURRENT_LIST_DIR}/error_lines.cc
  ${CMAKE_CURRENT_LIST_DIR}/inet_socket.cc
  ${CMAKE_CURRENT_LIST_DIR}/line_stream.cc
  ${CMAKE_CURRENT_LIST_DIR}/listener.cc
  ${CMAKE_CURRENT_LIST_DIR}/statsd_tcp_server.cc
  ${CMAKE_CURRENT_LIST_DIR}/stream_server.cc
  ${CMAKE_CURRENT_LIST_DIR}/udp_server.cc
  ${CMAKE_CURRENT_LIST_DIR}/unix_server.cc
  ${CMAKE_CURRENT_LIST_DIR}/unix_socket.cc)
target_link_libraries(hv_ingest PUBLIC hv_runtime hv_log hv_stats)

hv_test(NAME ingest_listener_test
  SRCS ${CMAKE_CURRENT_LIST_DIR}/listener_test.cc
  DEPS hv_ingest hv_alloc_count)
hv_test(NAME ingest_counters_test
  SRCS ${CMAKE_CURRENT_LIST_DIR}/counters_test.cc
  DEPS hv_ingest)

hv_test(NAME ingest_error_lines_test
  SRCS ${CMAKE_CURRENT_LIST_DIR}/error_lines_test.cc
  DEPS hv_ingest)
