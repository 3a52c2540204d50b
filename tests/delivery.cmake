# The dispatcher and the sender uploading through the real client and transport to the real
# hv-api-sink program over HTTPS.
hv_test(NAME delivery_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/delivery_sink_test.cc
        DEPS hv_delivery hv_net Boost::json LABELS integration)
