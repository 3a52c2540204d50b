# The answer readers need no transport: build them without the network module.
hv_fuzz(NAME fuzz_api_answers
  SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_api_answers.cc
       ${PROJECT_SOURCE_DIR}/src/api/records.cc ${PROJECT_SOURCE_DIR}/src/api/json_writer.cc
  DEPS hv_base Boost::json)
target_include_directories(fuzz_api_answers PRIVATE ${PROJECT_SOURCE_DIR}/src)
