# The dispatcher and the sender uploading through the real client and transport to the real
# hv-api-sink program over HTTPS.
hv_test(NAME delivery_sink_test SRCS ${CMAKE_CURRENT_LIST_DIR}/delivery_sink_test.cc
        DEPS hv_delivery hv_net Boost::json LABELS integration)

# The dispatcher archiving the batches that leave a full backlog to s3rver (npm, installed by
# scripts/install-deps.sh into tools/npm/node_modules).
hv_test(NAME delivery_archive_test SRCS ${CMAKE_CURRENT_LIST_DIR}/delivery_archive_test.cc
        DEPS hv_delivery hv_archive LABELS integration)
if(TARGET delivery_archive_test)
  target_compile_definitions(delivery_archive_test PRIVATE
    HV_NPM_MODULES="${PROJECT_SOURCE_DIR}/tools/npm/node_modules")
endif()
