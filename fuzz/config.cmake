hv_fuzz(NAME fuzz_config_json SRCS fuzz_config_json.cc DEPS hv_config)
hv_fuzz(NAME fuzz_config_args SRCS fuzz_config_args.cc DEPS hv_config)
