#pragma once

// Loopback ports for peers started by a test.
//
//   int port = FreeLoopbackPort();
//   ... start a server on 127.0.0.1:port ...
//   ASSERT_TRUE(WaitListening(port, std::chrono::seconds(10)));

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

namespace hv::test_support {

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0, read back, released);
// 0 when no socket could be made.
int FreeLoopbackPort();

// The same for a UDP port.
int FreeLoopbackUdpPort();

// The port of a "host:port" address.
int PortOf(std::string_view hostport);

// A TCP socket connected to 127.0.0.1:port, or -1.
int ConnectLoopbackTcp(int port);

// Sends `data` as one UDP datagram to 127.0.0.1:port; true when all of it went out.
bool SendUdpLoopback(int port, std::string_view data);

// Waits until something accepts TCP connections on 127.0.0.1:port.
[[nodiscard]] ::testing::AssertionResult WaitListening(int port,
                                                       std::chrono::milliseconds deadline);

}  // namespace hv::test_support
