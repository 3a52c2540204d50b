# The shared one-second ticker (part of hv_runtime).
target_sources(hv_runtime PRIVATE ${CMAKE_CURRENT_LIST_DIR}/polytick.cc)

hv_test(NAME runtime_polytick_test SRCS ${CMAKE_CURRENT_LIST_DIR}/polytick_test.cc
        DEPS hv_runtime)
