# Check-ins, lifecycle events and event reporting against the real hv-api-sink program.
hv_test(NAME agent_checkin_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/agent_checkin_test.cc
        DEPS hv_agent Boost::json LABELS integration)
