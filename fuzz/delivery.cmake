# Spool files are read back at start as untrusted input.
hv_fuzz(NAME fuzz_spool_file
  SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_spool_file.cc
  DEPS hv_delivery)
