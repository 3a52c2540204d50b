# The API client against the real hv-api-sink program (HTTP and HTTPS with a throwaway CA).
hv_test(NAME api_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/api_sink_test.cc DEPS hv_api Boost::json
        LABELS api)

# The API client reaching hv-api-sink over HTTPS through microsocks (user/password) and
# tinyproxy (CONNECT).
hv_test(NAME api_proxy_test SRCS ${CMAKE_CURRENT_LIST_DIR}/api_proxy_test.cc DEPS hv_api Boost::json
        LABELS integration)
