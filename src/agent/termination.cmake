# The agent's signal handling: shutdown event, shutdown routine, summary line (part of hv_agent).
target_sources(hv_agent PRIVATE ${CMAKE_CURRENT_LIST_DIR}/termination.cc)

hv_test(NAME agent_termination_test SRCS ${CMAKE_CURRENT_LIST_DIR}/termination_test.cc
        DEPS hv_agent)
