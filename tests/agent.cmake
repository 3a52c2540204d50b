# Check-ins, lifecycle events and event reporting against the real hv-api-sink program.
hv_test(NAME agent_checkin_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/agent_checkin_test.cc
        DEPS hv_agent Boost::json LABELS integration)
# Profile uploads of every kind against the real hv-api-sink, decoded by protoc.
hv_test(NAME agent_prof_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/agent_prof_test.cc
        DEPS hv_agent hv_prof_heap_hook hv_prof_decoded Boost::json LABELS integration)
