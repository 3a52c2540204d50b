# S3 answers (XML) and archive objects (gzip + JSON) are outside input.
hv_fuzz(NAME fuzz_s3_answers
  SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_s3_answers.cc
  DEPS hv_amz)
hv_fuzz(NAME fuzz_archive_object
  SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_archive_object.cc
  DEPS hv_archive)
