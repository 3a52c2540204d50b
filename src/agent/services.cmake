# Event reporting, check-ins and the lifecycle events (part of hv_agent).
target_sources(hv_agent PRIVATE ${CMAKE_CURRENT_LIST_DIR}/events.cc
                                ${CMAKE_CURRENT_LIST_DIR}/checkin.cc)
target_link_libraries(hv_agent PUBLIC hv_api hv_telemetry)

hv_test(NAME agent_events_test SRCS ${CMAKE_CURRENT_LIST_DIR}/events_test.cc DEPS hv_agent
        LABELS agent)
hv_test(NAME agent_checkin_test SRCS ${CMAKE_CURRENT_LIST_DIR}/checkin_test.cc DEPS hv_agent
        LABELS agent)
