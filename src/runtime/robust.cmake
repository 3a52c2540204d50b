# The robust runner and its moving averages (part of hv_runtime).
target_sources(hv_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ewma.cc
  ${CMAKE_CURRENT_LIST_DIR}/robustly.cc)
target_link_libraries(hv_runtime PUBLIC hv_log)

hv_test(NAME runtime_ewma_test SRCS ${CMAKE_CURRENT_LIST_DIR}/ewma_test.cc DEPS hv_runtime)
hv_test(NAME runtime_robust_test SRCS ${CMAKE_CURRENT_LIST_DIR}/robustly_test.cc DEPS hv_runtime)
