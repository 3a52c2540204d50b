# Profile uploads (part of hv_agent).
target_sources(hv_agent PRIVATE ${CMAKE_CURRENT_LIST_DIR}/prof/profile.cc
                                ${CMAKE_CURRENT_LIST_DIR}/prof/capture.cc
                                ${CMAKE_CURRENT_LIST_DIR}/prof/encode.cc
                                ${CMAKE_CURRENT_LIST_DIR}/prof/cpu.cc
                                ${CMAKE_CURRENT_LIST_DIR}/prof/heap.cc)
target_link_libraries(hv_agent PUBLIC hv_api hv_config)

# The allocation hook of heap captures: the process's operator new and delete. Linked into the
# program and the tests that capture heaps; other binaries keep the standard ones.
add_library(hv_prof_heap_hook OBJECT ${CMAKE_CURRENT_LIST_DIR}/prof/heap_hook.cc)
target_link_libraries(hv_prof_heap_hook PUBLIC hv_agent)

if(BUILD_TESTING)
  # Tests read captures through protoc's text form.
  add_library(hv_prof_decoded OBJECT ${CMAKE_CURRENT_LIST_DIR}/prof/decoded.cc)
  target_link_libraries(hv_prof_decoded PUBLIC hv_base GTest::gtest)
endif()

hv_test(NAME agent_prof_test SRCS ${CMAKE_CURRENT_LIST_DIR}/prof/profile_test.cc
        ${CMAKE_CURRENT_LIST_DIR}/prof/capture_test.cc DEPS hv_agent hv_prof_heap_hook
        hv_prof_decoded
        LABELS agent)
