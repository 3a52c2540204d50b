hv_fuzz(NAME fuzz_base_text SRCS base_text_fuzz.cc DEPS hv_base)
