# Task states: the process-wide table, the handles and their watchers (part of hv_agent).
target_sources(hv_agent PRIVATE ${CMAKE_CURRENT_LIST_DIR}/task_state.cc)
target_link_libraries(hv_agent PUBLIC hv_records hv_telemetry)

hv_test(NAME agent_taskstate_test SRCS ${CMAKE_CURRENT_LIST_DIR}/task_state_test.cc
        DEPS hv_agent)
