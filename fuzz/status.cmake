# The status endpoint's request handling (the request parser's settings and the routing).
if(TARGET hv_status)
  hv_fuzz(NAME fuzz_status_request SRCS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_status_request.cc
          DEPS hv_status)
endif()
