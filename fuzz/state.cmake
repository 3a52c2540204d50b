# The state file loader, fed whole files; state_file_seeds writes real saved states as its
# seeds (test.sh runs it before fuzzing, so the seeds follow the current format).
hv_fuzz(NAME fuzz_state_file SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_state_file.cc DEPS hv_accum)
add_executable(state_file_seeds ${CMAKE_CURRENT_LIST_DIR}/state_file_seeds.cc)
target_link_libraries(state_file_seeds PRIVATE hv_accum)
