# The network module's readers of outside input: URLs and proxy exception lists, the SOCKS5
# proxy's replies, and HTTP answers read by the transport (all against in-memory peers).
foreach(target url socks5 http_answer)
  hv_fuzz(NAME fuzz_net_${target}
    SRCS ${CMAKE_CURRENT_LIST_DIR}/fuzz_net_${target}.cc
    DEPS hv_net)
endforeach()
