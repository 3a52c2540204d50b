# The answer readers need no transport: they live in the records module.
hv_fuzz(NAME fuzz_api_answers
  SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_api_answers.cc
  DEPS hv_records)
