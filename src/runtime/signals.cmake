# Signal handling: the standard signals routed into a queue (part of hv_runtime).
target_sources(hv_runtime PRIVATE ${CMAKE_CURRENT_LIST_DIR}/signals.cc)

hv_test(NAME runtime_signals_test SRCS ${CMAKE_CURRENT_LIST_DIR}/signals_test.cc DEPS hv_runtime)
