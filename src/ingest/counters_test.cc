#include "ingest/counters.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "ingest/binary_msg.h"
#include "ingest/proto_line.h"
#include "ingest/udp_server.h"
#include "runtime/select.h"
#include "support/ports.h"
#include "support/wait.h"

namespace hv::ingest {
namespace {

using namespace std::chrono_literals;

TEST(IngestCountersTest, EveryDecodeErrorHasItsReasonWord) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case text_cases[] = {
      {"-bad- 1 c", "name"},    {"name.only", "fields"},   {"a.b 1 c 0.5 extra", "fields"},
      {"a.b one c", "value"},   {"a.b 5ms c", "type"},     {"a.b 5xs t", "value"},
      {"a.b 1 g @0.5", "rate"}, {"a.b 1 c @zero", "rate"},
  };
  for (const Case& c : text_cases) {
    SCOPED_TRACE(c.line);
    base::Result<telemetry::Observation> r = DecodeProtoLine(c.line);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(ListenerCounters::Reason(r.error().message()), c.reason) << r.error().message();
  }
  // Binary messages: too short, a size that lies, a bad type, a record count that lies.
  std::string m(16, '\0');
  m += std::string(8, '\0') + "g" + std::string(1, '\1') + "n";
  m[1] = static_cast<char>(m.size());
  m[3] = 1;
  const std::string shorter = m.substr(0, 10);
  std::string size = m;
  size[1] = static_cast<char>(size[1] + 1);
  std::string type = m;
  type[24] = 'x';
  std::string count = m;
  count[3] = 2;
  const std::pair<std::string, const char*> bin_cases[] = {
      {shorter, "short"}, {size, "size"}, {type, "type"}, {count, "count"}};
  for (const auto& [msg, reason] : bin_cases) {
    SCOPED_TRACE(reason);
    Batch b;
    base::Error err = DecodeObservationsBin(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(msg.data()), msg.size()), b);
    ASSERT_TRUE(err);
    EXPECT_EQ(ListenerCounters::Reason(err.message()), reason) << err.message();
  }
  EXPECT_EQ(ListenerCounters::Reason("something new"), "other");
}

uint64_t CounterValue(const char* name, stats::Labels labels) {
  return stats::Default().GetCounter(name, "", std::move(labels)).Value();
}

// A burst into a tiny receive buffer while the consumer is stalled: every line sent is
// decoded, counted as failed, or inside a datagram the kernel dropped, exactly.
TEST(IngestCountersTest, ForcedLossAddsUpExactly) {
  base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen("udp", "127.0.0.1:0");
  ASSERT_TRUE(s.ok()) << s.error().message();
  std::unique_ptr<UdpServer> server = std::move(s).value();
  server->SetReadBufferSize(1);      // the kernel's minimum
  server->SetListenerLabel("loss");  // counters of this test alone
  const std::string local = server->LocalAddress();
  BatchQueue queue(1, 1);  // one waiting batch stalls the receive loop
  std::thread loop([&] { server->ReceiveMessages(queue, nullptr); });

  // Three lines a datagram, one of which fails.
  const std::string datagram = "loss.a 1 c\nloss.b 2 g\n-bad- 1 c\n";
  constexpr uint64_t kLines = 3;
  const int port = test_support::PortOf(local);
  auto send = [&] { return test_support::SendUdpLoopback(port, datagram); };
  // Sent in runs short enough for loopback's own input queue (net.core.netdev_max_backlog,
  // whose drops are no socket's), so every datagram reaches the socket or is dropped by it.
  constexpr uint64_t kBurst = 2000;
  for (uint64_t i = 0; i < kBurst; ++i) {
    ASSERT_TRUE(send());
    if (i % 50 == 49) std::this_thread::sleep_for(200us);
  }

  // Now the consumer drains; one more datagram carries the drop count of the burst.
  std::atomic<uint64_t> decoded{0};
  std::thread consumer([&] {
    while (std::optional<Batch> b = queue.Recv()) {
      decoded += b->size();
      queue.Recycle(std::move(*b));
    }
  });
  uint64_t sent = kBurst;
  auto datagrams = [] {
    return CounterValue("hv_aggregator_ingest_datagrams_total", {{"listener", "loss"}});
  };
  auto drops = [] {
    return CounterValue("hv_aggregator_ingest_kernel_drops_total", {{"listener", "loss"}});
  };
  // Drops show with the next datagram read: one more is sent until one is read after the
  // burst (one sent while the buffer is still full is dropped and counted in turn).
  bool settled = false;
  for (int tries = 0; tries < 20 && !settled; ++tries) {
    ASSERT_TRUE(send());
    ++sent;
    settled = test_support::WaitFor([&] { return datagrams() + drops() == sent; }, 300ms,
                                    "every datagram is read or counted as dropped");
  }
  ASSERT_TRUE(settled) << datagrams() << " read, " << drops() << " dropped of " << sent;
  server->Close().Ignore();
  loop.join();
  queue.Close();
  consumer.join();

  const uint64_t failed = CounterValue("hv_aggregator_ingest_decode_errors_total",
                                       {{"listener", "loss"}, {"reason", "name"}});
  EXPECT_GT(drops(), 0u) << "no loss was forced";
  EXPECT_EQ(decoded.load(),
            CounterValue("hv_aggregator_ingest_observations_total", {{"listener", "loss"}}));
  EXPECT_EQ(sent * kLines, decoded.load() + failed + kLines * drops());
  EXPECT_GT(stats::Default()
                .GetGauge("hv_aggregator_ingest_receive_buffer_bytes", "", {{"listener", "loss"}})
                .Value(),
            0);
}

TEST(IngestCountersTest, ListenerLabelIsAParameter) {
  base::Result<std::unique_ptr<UdpServer>> s = UdpServer::Listen("udp", "127.0.0.1:0");
  ASSERT_TRUE(s.ok());
  std::unique_ptr<UdpServer> server = std::move(s).value();
  server->SetListenerLabel("statsd");
  const std::string local = server->LocalAddress();
  const uint64_t text_before =
      CounterValue("hv_aggregator_ingest_datagrams_total", {{"listener", "text"}});
  const uint64_t statsd_before =
      CounterValue("hv_aggregator_ingest_observations_total", {{"listener", "statsd"}});
  BatchQueue queue;
  std::thread loop([&] { server->ReceiveMessages(queue, nullptr); });
  ASSERT_TRUE(test_support::SendUdpLoopback(test_support::PortOf(local), "x.y 1 c\n"));
  EXPECT_TRUE(test_support::WaitFor(
      [&] {
        return CounterValue("hv_aggregator_ingest_observations_total", {{"listener", "statsd"}}) ==
               statsd_before + 1;
      },
      5000ms, "the observation is counted under the label set"));
  EXPECT_EQ(CounterValue("hv_aggregator_ingest_datagrams_total", {{"listener", "text"}}),
            text_before);
  server->Close().Ignore();
  loop.join();
}

}  // namespace
}  // namespace hv::ingest
