# Profile uploads (part of hv_agent).
target_sources(hv_agent PRIVATE ${CMAKE_CURRENT_LIST_DIR}/prof/profile.cc
                                ${CMAKE_CURRENT_LIST_DIR}/prof/capture.cc
                                ${CMAKE_CURRENT_LIST_DIR}/prof/encode.cc
                                ${CMAKE_CURRENT_LIST_DIR}/prof/cpu.cc)
target_link_libraries(hv_agent PUBLIC hv_api hv_config)

hv_test(NAME agent_prof_test SRCS ${CMAKE_CURRENT_LIST_DIR}/prof/profile_test.cc
        ${CMAKE_CURRENT_LIST_DIR}/prof/capture_test.cc DEPS hv_agent
        LABELS agent)
