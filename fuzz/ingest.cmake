# The ingest decoders: text lines / datagrams, binary messages and stream framing (the binary
# messages of the Unix-domain stream, the StatsD lines over TCP).
hv_fuzz(NAME fuzz_text_line SRCS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_text_line.cc DEPS hv_ingest)
hv_fuzz(NAME fuzz_binary_msg SRCS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_binary_msg.cc DEPS hv_ingest)
hv_fuzz(NAME fuzz_statsd_line SRCS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_statsd_line.cc DEPS hv_ingest)
hv_fuzz(NAME fuzz_statsd_tcp_framing SRCS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_statsd_tcp_framing.cc DEPS hv_ingest)
