// The upload half of the agent against the real hv-api-sink program over HTTPS, through the
// real API client and transport: snapshots go in at the dispatcher, the sender posts them, and
// the sink records what arrived.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/task_state.h"
#include "api/client.h"
#include "delivery/dispatcher.h"
#include "delivery/sender.h"
#include "log/capture_sink.h"
#include "log/log.h"
#include "net/conn.h"
#include "runtime/clock.h"
#include "support/peers.h"
#include "support/pki.h"
#include "support/wait.h"

namespace hv::delivery::sink_test {
namespace {

namespace json = boost::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::kDefaultDeadline;
using test_support::WaitFor;

constexpr char kToken[] = "tok-delivery";
constexpr char kSeriesPath[] = "/api/v2/metrics/series";

std::string Str(const json::value& v) { return std::string(v.as_string()); }

telemetry::ObservationMatrix Snapshot(uint64_t host, std::initializer_list<double> values) {
  telemetry::ObservationMatrix m;
  std::vector<telemetry::DataPoint> points;
  uint32_t t = 1700000040;
  for (double v : values) points.push_back({v, telemetry::Ts(t++)});
  m.AddPoints({host, "app.requests"}, 'c', points);
  return m;
}

// The dispatcher and the sender on their own tasks, wired by real queues as the program does.
class Pipeline {
 public:
  explicit Pipeline(SendFunc send)
      : send_(std::move(send)),
        dispatcher_({send_tick, outbound, dispatch, retries, close_dispatch}, dispatcher_state_,
                    DispatcherOptions{5, {}, {}, &clock}) {
    dispatcher_task_ = std::thread([this] { dispatcher_.Run(); });
    sender_task_ = std::thread([this] {
      Sender(dispatch, retries, events, send_, *sender_state, SenderOptions{99, &clock});
      sender_done = true;
    });
  }
  ~Pipeline() {
    close_dispatch.Close();
    if (!WaitFor([&] { return dispatch.Closed(); }, kDefaultDeadline, "the flush")) {
      dispatch.Close();
    }
    send_tick.Close();
    dispatcher_task_.join();
    if (!WaitFor([&] { return sender_done.load(); }, kDefaultDeadline, "the sender's end")) {
      retries.Close();
      events.Close();
    }
    sender_task_.join();
  }

  // A snapshot, and once the dispatcher has taken it, a send tick.
  void Upload(telemetry::ObservationMatrix m) {
    outbound.Send(std::move(m));
    ASSERT_TRUE(WaitFor([&] { return outbound.Len() == 0; }, kDefaultDeadline, "snapshot taken"));
    send_tick.Send(telemetry::Ts(1));
  }
  // The sender's task state word.
  std::string SenderWord() { return table.GetState("sender"); }

  runtime::FakeClock clock;
  agent::checkin::TaskTable table{clock};
  std::shared_ptr<agent::checkin::State> sender_state = table.Start("sender");
  SendTickChan send_tick{1};
  OutboundChan outbound{1024};
  BatchChan dispatch{kDispatchCapacity};
  BatchChan retries{RetriesCapacity(5)};
  EventChan events{kEventsCapacity};
  runtime::Signal close_dispatch;
  std::atomic<bool> sender_done{false};

 private:
  SendFunc send_;
  std::shared_ptr<agent::checkin::State> dispatcher_state_holder_ = table.Start("dispatcher");
  agent::checkin::State& dispatcher_state_ = *dispatcher_state_holder_;
  Dispatcher dispatcher_;
  std::thread dispatcher_task_;
  std::thread sender_task_;
};

class DeliverySinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pki_ = new test_support::TestPki("hv-delivery-pki");
    ASSERT_TRUE(pki_->MakeLoopbackServer());
    pki_->TrustCa("ca");
  }
  static void TearDownTestSuite() {
    delete pki_;
    pki_ = nullptr;
  }
  void SetUp() override { log_ = log::UseCaptureSink(); }

  std::unique_ptr<test_support::ApiSink> StartSink(std::vector<std::string> args = {}) {
    auto sink = std::make_unique<test_support::ApiSink>(
        test_support::ApiSinkOptions{.dir = pki_->dir().path(),
                                     .token = kToken,
                                     .cert_file = pki_->Path("server.pem"),
                                     .key_file = pki_->Path("server.key"),
                                     .args = std::move(args)});
    EXPECT_TRUE(sink->Ready());
    return sink;
  }
  static std::shared_ptr<api::Client> ClientFor(const std::string& base_uri) {
    return std::make_shared<api::Client>(kToken, api::ClientOptions{base_uri, seconds(20)});
  }
  static std::vector<json::object> Uploads(const test_support::ApiSink& sink) {
    std::vector<json::object> out;
    for (json::object& r : sink.Records()) {
      if (Str(r.at("path")) == kSeriesPath) out.push_back(std::move(r));
    }
    return out;
  }
  // WARN and INFO lines of the sender, without time stamp and pid.
  std::vector<std::string> SenderLines() {
    std::vector<std::string> out;
    for (std::string line : log_->Texts()) {
      size_t at = line.find("sender: ");
      if (at == std::string::npos) continue;
      while (!line.empty() && line.back() == '\n') line.pop_back();
      out.push_back(line.substr(at));
    }
    return out;
  }

  static test_support::TestPki* pki_;
  log::CaptureSink* log_ = nullptr;
};

test_support::TestPki* DeliverySinkTest::pki_ = nullptr;

TEST_F(DeliverySinkTest, RefusedUploadIsSentAgainWithTheSameBody) {
  std::unique_ptr<test_support::ApiSink> refusing = StartSink({"--status", "/metrics/series=503"});
  const int port = refusing->port();
  std::shared_ptr<api::Client> client = ClientFor(refusing->BaseUri());
  Pipeline p(MetricsSendFunc(*client, true));
  p.Upload(Snapshot(7, {1.5, 2, 4}));
  ASSERT_TRUE(WaitFor([&] { return p.SenderWord() == "Error"; }, kDefaultDeadline,
                      "the sender reports the refused upload"));
  ASSERT_TRUE(WaitFor([&] { return SenderLines().size() == 1; }, kDefaultDeadline, "warning"));
  EXPECT_EQ(SenderLines()[0],
            "sender: HTTP Status Code: 503 Service Unavailable (will retry, (host 7 has 1 "
            "MetricsSeries)) [request time: 0s]");
  EXPECT_EQ(p.events.Len(), 0u);
  std::vector<json::object> first = Uploads(*refusing);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].at("status").as_int64(), 503);

  // The API comes back on the same address and answers 200: a later tick uploads the same
  // batch again.
  refusing.reset();
  std::unique_ptr<test_support::ApiSink> accepting = StartSink({"--port", std::to_string(port)});
  bool sent = false;
  for (int i = 0; i < 50 && !sent; ++i) {
    p.send_tick.Send(telemetry::Ts(2));
    sent = WaitFor([&] { return p.SenderWord() == "OK"; }, milliseconds(500), "upload");
  }
  ASSERT_TRUE(sent) << "the batch was not uploaded again";
  std::vector<json::object> second = Uploads(*accepting);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back().at("status").as_int64(), 200);
  EXPECT_EQ(Str(second.back().at("body")), Str(first[0].at("body")));
  EXPECT_EQ(Str(first[0].at("body")),
            R"([{"host":7,"metrics":[{"name":"app.requests","startts":1700000040,"points":)"
            R"([{"X":0,"Y":1.5},{"X":1,"Y":2},{"X":2,"Y":4}]}]}])");
  EXPECT_EQ(SenderLines().back(),
            "sender: sent a set of observations (host 7 has 1 MetricsSeries) to the API with no "
            "error [request time: 0s]");
}

TEST_F(DeliverySinkTest, EmptySnapshotIsUploadedAsEmptyList) {
  std::unique_ptr<test_support::ApiSink> sink = StartSink();
  std::shared_ptr<api::Client> client = ClientFor(sink->BaseUri());
  Pipeline p(MetricsSendFunc(*client, true));
  p.Upload(telemetry::ObservationMatrix());
  ASSERT_TRUE(WaitFor([&] { return p.SenderWord() == "OK"; }, kDefaultDeadline, "upload"));
  std::vector<json::object> uploads = Uploads(*sink);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(Str(uploads[0].at("body")), "[]");
  EXPECT_EQ(SenderLines(),
            std::vector<std::string>{"sender: sent a set of observations () to the API with no "
                                     "error [request time: 0s]"});
}

TEST_F(DeliverySinkTest, GzipAndPlainBodiesCarryTheSameJson) {
  std::unique_ptr<test_support::ApiSink> sink = StartSink();
  std::shared_ptr<api::Client> client = ClientFor(sink->BaseUri());
  for (bool compress : {true, false}) {
    Pipeline p(MetricsSendFunc(*client, compress));
    p.Upload(Snapshot(7, {0.25, 1e300, 3}));
    ASSERT_TRUE(WaitFor([&] { return p.SenderWord() == "OK"; }, kDefaultDeadline, "upload"));
  }
  std::vector<json::object> uploads = Uploads(*sink);
  ASSERT_EQ(uploads.size(), 2u);
  auto encoding = [](const json::object& r) {
    std::string out;
    for (const json::value& h : r.at("headers").as_array()) {
      if (Str(h.as_array()[0]) == "Content-Encoding") out = Str(h.as_array()[1]);
    }
    return out;
  };
  EXPECT_EQ(encoding(uploads[0]), "gzip");
  EXPECT_EQ(encoding(uploads[1]), "");
  const json::value gz = json::parse(Str(uploads[0].at("body")));
  EXPECT_EQ(gz, json::parse(Str(uploads[1].at("body"))));
  EXPECT_EQ(gz.as_array().size(), 1u);
}

// A listener whose accept queue is full: further connection attempts hang until the dialer's
// time-out.
class BlackHole {
 public:
  BlackHole() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 0)) {
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    address_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    net::TcpDialer quick(milliseconds(200), std::chrono::nanoseconds(0));
    for (int i = 0; i < 16 && !full_; ++i) {
      auto c = quick.Dial("tcp", address_);
      if (c.ok()) {
        fillers_.push_back(std::move(c.value()));
      } else {
        full_ = c.error().message().find("i/o timeout") != std::string::npos;
      }
    }
  }
  ~BlackHole() {
    fillers_.clear();
    ::close(fd_);
  }
  bool full() const { return full_; }
  const std::string& address() const { return address_; }

 private:
  int fd_ = -1;
  std::string address_;
  bool full_ = false;
  std::vector<std::unique_ptr<net::Conn>> fillers_;
};

TEST_F(DeliverySinkTest, ConnectTimeoutRaisesOneEventPerFailedBatch) {
  BlackHole hole;
  ASSERT_TRUE(hole.full()) << "the accept queue never filled";
  std::shared_ptr<net::Dialer> previous = net::Direct();
  net::SetDirect(std::make_shared<net::TcpDialer>(milliseconds(300), std::chrono::nanoseconds(0)));
  std::shared_ptr<api::Client> client = ClientFor("https://" + hole.address() + "/api");
  {
    BatchChan dispatch(kDispatchCapacity);
    BatchChan retries(RetriesCapacity(5));
    EventChan events(kEventsCapacity);
    runtime::FakeClock clock;
    agent::checkin::TaskTable table(clock);
    std::shared_ptr<agent::checkin::State> state = table.Start("sender");
    dispatch.Send(BuildSeries(Snapshot(1, {1})));
    dispatch.Send(BuildSeries(Snapshot(2, {1})));
    dispatch.Close();
    std::atomic<bool> done{false};
    std::thread sender([&] {
      Sender(dispatch, retries, events, MetricsSendFunc(*client, true), *state,
             SenderOptions{99, &clock});
      done = true;
    });
    const bool ended = WaitFor([&] { return done.load(); }, kDefaultDeadline, "sender end");
    if (!ended) {
      retries.Close();
      events.Close();
    }
    sender.join();
    net::SetDirect(previous);
    ASSERT_TRUE(ended);
    EXPECT_EQ(retries.Len(), 2u);
    std::vector<std::string> ids;
    while (std::optional<records::Event> e = events.TryRecv()) {
      EXPECT_EQ(e->Type, "Intermittent Connectivity to Datacenter!");
      EXPECT_EQ(e->Host, 99u);
      ids.push_back(e->UUID);
    }
    ASSERT_EQ(ids.size(), 2u) << "one event per failed batch";
    EXPECT_NE(ids[0], ids[1]);
    auto tasks = table.Snapshot();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].Status, "Error");
    EXPECT_EQ(tasks[0].Event, ids[1]);
    std::vector<std::string> lines = SenderLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines) {
      EXPECT_NE(l.find("dial tcp " + hole.address() + ": i/o timeout (will retry, (host "),
                std::string::npos)
          << l;
    }
  }
}

}  // namespace
}  // namespace hv::delivery::sink_test
