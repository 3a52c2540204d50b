# Network layer against real peers: openssl-made certificates, microsocks, tinyproxy.
hv_test(NAME net_peers_test SRCS ${CMAKE_CURRENT_SOURCE_DIR}/net_peers_test.cc DEPS hv_net
        LABELS integration)
