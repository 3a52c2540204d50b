# The API client against the real hv-api-sink program (HTTP and HTTPS with a throwaway CA).
hv_test(NAME api_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/api_sink_test.cc DEPS hv_api Boost::json
        LABELS api)
if(TARGET api_sink_test AND TARGET hv-api-sink)
  target_compile_definitions(api_sink_test PRIVATE HV_API_SINK_PATH="$<TARGET_FILE:hv-api-sink>")
  add_dependencies(api_sink_test hv-api-sink)
endif()

# The API client reaching hv-api-sink over HTTPS through microsocks (user/password) and
# tinyproxy (CONNECT).
hv_test(NAME api_proxy_test SRCS ${CMAKE_CURRENT_LIST_DIR}/api_proxy_test.cc DEPS hv_api Boost::json
        LABELS integration)
if(TARGET api_proxy_test AND TARGET hv-api-sink)
  target_compile_definitions(api_proxy_test PRIVATE HV_API_SINK_PATH="$<TARGET_FILE:hv-api-sink>")
  add_dependencies(api_proxy_test hv-api-sink)
endif()
