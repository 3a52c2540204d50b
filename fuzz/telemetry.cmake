hv_fuzz(NAME fuzz_record_codec SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_record_codec.cc DEPS hv_telemetry)
