hv_fuzz(NAME fuzz_log_stream SRCS ${CMAKE_CURRENT_SOURCE_DIR}/log_stream_fuzz.cc DEPS hv_log)
