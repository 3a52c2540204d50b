# The API client against the real hv-api-sink program (HTTP and HTTPS with a throwaway CA).
hv_test(NAME api_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/api_sink_test.cc DEPS hv_api Boost::json
        LABELS api)
if(TARGET api_sink_test AND TARGET hv-api-sink)
  target_compile_definitions(api_sink_test PRIVATE HV_API_SINK_PATH="$<TARGET_FILE:hv-api-sink>")
  add_dependencies(api_sink_test hv-api-sink)
endif()
