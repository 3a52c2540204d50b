#include "app/accumulate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/state_file.h"
#include "app/tick_source.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "ingest/binary_msg.h"
#include "ingest/udp_server.h"
#include "ingest/unix_server.h"
#include "log/capture_sink.h"
#include "runtime/select.h"
#include "support/ports.h"
#include "support/wait.h"

namespace hv::app {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using telemetry::DataPoint;
using telemetry::Ts;
using test_support::WaitFor;

constexpr uint64_t kHost = 77;
// How long a test waits for the loop's threads before it fails.
constexpr std::chrono::milliseconds kDeadline = test_support::kDefaultDeadline;

// Records every report of the task and lets the test wait for them.
class RecordingState : public agent::checkin::State {
 public:
  void CondOk(bool ok) override { ok ? Ok() : Error(""); }
  void Error(std::string_view) override { Record("Error"); }
  void Exit() override { Record("Exit"); }
  std::string Get() override {
    std::lock_guard<std::mutex> l(mu_);
    return words_.empty() ? "" : words_.back();
  }
  void Ok() override { Record("OK"); }
  void Unfinished(std::string_view) override { Record("Unfinished"); }
  void Warn(std::string_view) override { Record("Warn"); }

  // Waits until `n` reports have been made and returns them; fails the test when they do not
  // come in time.
  std::vector<std::string> Await(size_t n) {
    std::unique_lock<std::mutex> l(mu_);
    if (!cv_.wait_for(l, kDeadline, [&] { return words_.size() >= n; })) {
      ADD_FAILURE() << "timed out waiting for " << n << " task state reports; got "
                    << words_.size();
    }
    return words_;
  }
  size_t Count() {
    std::lock_guard<std::mutex> l(mu_);
    return words_.size();
  }

 private:
  void Record(std::string word) {
    std::lock_guard<std::mutex> l(mu_);
    words_.push_back(std::move(word));
    cv_.notify_all();
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> words_;
};

runtime::Clock::TimePoint At(uint32_t second, int millis = 0) {
  return runtime::Clock::TimePoint(std::chrono::seconds(second) +
                                   std::chrono::milliseconds(millis));
}

bool HasLine(log::CaptureSink* sink, std::string_view text) {
  for (const std::string& l : sink->Texts()) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

class AccumulateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::UseCaptureSink();
    log::SetLevel(log::kDebug);
    dir_ = fs::path(::testing::TempDir()) /
           ("accumulate_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.host = kHost;
    options_.save_file = (dir_ / "aggregator.dat").string();
    options_.clock = &clock_;
    options_.batch_done = [this] { batches_done_.fetch_add(1); };
  }
  void TearDown() override {
    Stop();
    fs::remove_all(dir_);
    log::SetLevel(log::kInfo);
  }

  void Start() {
    state_ = std::make_unique<RecordingState>();
    loop_ = std::thread([this] { Accumulate(*ticks_, *incoming_, outbound_, *state_, options_); });
  }
  // Closes the incoming queue and waits for the loop to end.
  void Stop() {
    incoming_->Close();
    if (loop_.joinable()) loop_.join();
  }
  // A new loop with new queues (the outbound queue stays).
  void Restart() {
    Stop();
    ticks_ = std::make_unique<runtime::polytick::TickChan>(1);
    incoming_ = std::make_unique<ingest::BatchQueue>();
    Start();
  }

  // A tick at `second` (plus `millis`), the clock showing the same time unless `keep_clock`;
  // returns once the loop has reported the step the tick starts.
  void Tick(uint32_t second, int millis = 0, bool keep_clock = false) {
    if (!keep_clock) clock_.Set(At(second, millis));
    const size_t before = state_->Count();
    ticks_->Send(At(second, millis));
    state_->Await(before + 1);
  }
  // A batch received at `second`.`millis` by the clock; returns once the loop has added it
  // (the clock must not move before the loop has read it).
  void Feed(uint32_t second, int millis, std::vector<telemetry::Observation> obs) {
    clock_.Set(At(second, millis));
    ingest::Batch b = incoming_->Spare();
    for (const telemetry::Observation& o : obs) b.Add(o.Host, o.Name, o.Value, o.Type, o.Timestamp);
    const int want = batches_done_.load() + 1;
    incoming_->Send(std::move(b));
    ASSERT_TRUE(AwaitBatches(want));
  }
  // Waits until the loop has added `n` batches since the test began.
  ::testing::AssertionResult AwaitBatches(int n) {
    return WaitFor([&] { return batches_done_.load() >= n; }, kDeadline,
                   "the accumulate loop added " + std::to_string(n) + " batches");
  }

  std::optional<telemetry::ObservationMatrix> NextMatrix() {
    std::optional<telemetry::ObservationMatrix> got;
    runtime::Select(
        runtime::RecvCase(
            outbound_, [&](std::optional<telemetry::ObservationMatrix> m) { got = std::move(m); }),
        runtime::Timeout(kDeadline));
    return got;
  }

  static std::vector<DataPoint> Points(const telemetry::ObservationMatrix& m, uint64_t host,
                                       std::string_view name) {
    const std::vector<DataPoint>* p = m.GetPoints({host, name});
    return p == nullptr ? std::vector<DataPoint>() : *p;
  }

  log::CaptureSink* sink_ = nullptr;
  fs::path dir_;
  runtime::FakeClock clock_;
  AccumulateOptions options_;
  std::unique_ptr<runtime::polytick::TickChan> ticks_ =
      std::make_unique<runtime::polytick::TickChan>(1);
  std::unique_ptr<ingest::BatchQueue> incoming_ = std::make_unique<ingest::BatchQueue>();
  OutboundChan outbound_{kOutboundCapacity};
  std::unique_ptr<RecordingState> state_;
  std::atomic<int> batches_done_{0};
  std::thread loop_;
};

MATCHER_P2(Point, value, second, "") { return arg.Value == value && arg.Timestamp == Ts(second); }

TEST_F(AccumulateTest, StepOfANewSecondRunsBeforeItsFirstBatch) {
  Start();
  Feed(170, 100, {{0, "x", 1, 'g', Ts(170)}});  // step 170, then the series is created
  Tick(179);                                    // step 179: metrics_seen 1
  // The batch of second 180 arrives before the tick of 180: the step of 180, with its flush,
  // runs first, so the flush holds nothing of that batch.
  Feed(180, 200, {{0, "x", 5, 'g', Ts(180)}});
  Tick(181);
  std::optional<telemetry::ObservationMatrix> m = NextMatrix();
  ASSERT_TRUE(m.has_value());
  EXPECT_THAT(Points(*m, kHost, kMetricsSeenName), ElementsAre(Point(1, 179)));
  EXPECT_TRUE(Points(*m, kHost, "x").empty());

  Tick(240);
  m = NextMatrix();
  ASSERT_TRUE(m.has_value());
  EXPECT_THAT(Points(*m, kHost, "x"), ElementsAre(Point(5, 180)));
  EXPECT_THAT(Points(*m, kHost, kMetricsSeenName), ElementsAre(Point(1, 181)));
  EXPECT_THAT(state_->Await(5), ElementsAre("Warn", "OK", "Warn", "OK", "Warn"));
}

// What the StatsD listener holds of a minute's last second is taken before that minute's
// flush, whether the step starts with a tick or with a batch; a StatsD gauge of 0, the first
// value of its series, is a point.
TEST_F(AccumulateTest, HeldObservationsOfTheLastSecondAreInTheMinutesFlush) {
  options_.hand_on_held = [](Ts now, ingest::Batch& batch) {
    batch.Add(0, "held", now.Seconds() == 180 ? 0 : 4, 'g', now.Sub(Ts(1)),
              telemetry::Origin::kStatsd);
  };
  Start();
  Tick(179);
  Tick(180);
  std::optional<telemetry::ObservationMatrix> m = NextMatrix();
  ASSERT_TRUE(m.has_value());
  EXPECT_THAT(Points(*m, kHost, "held"), ElementsAre(Point(4, 178), Point(0, 179)));
  Tick(239);
  Feed(240, 100, {{0, "x", 1, 'g', Ts(240)}});
  m = NextMatrix();
  ASSERT_TRUE(m.has_value());
  EXPECT_THAT(Points(*m, kHost, "held"), ElementsAre(Point(4, 238), Point(4, 239)));
}

TEST_F(AccumulateTest, SecondsFarFromTheAgentsClockAreRefusedAndNewSeriesStopAtTheLimit) {
  options_.max_series = 3;  // the self-metric, "near" and "late"
  Start();
  // The clock reads 1000: 880 to 1060 is accepted, whichever listener the batch came from.
  Feed(1000, 0,
       {{0, "near", 1, 'g', Ts(1000)},
        {0, "late", 1, 'g', Ts(880)},
        {0, "old", 1, 'g', Ts(879)},
        {0, "future", 1, 'g', Ts(1061)}});
  Feed(1001, 0,
       {{0, "near", 2, 'g', Ts(1001)},
        {0, "late", 3, 'g', Ts(881)},
        {0, "beyond.limit", 1, 'g', Ts(1001)},
        {0, "beyond.limit", 1, 'g', Ts(1002)}});
  Tick(1020);
  std::vector<std::string> names;
  while (std::optional<telemetry::ObservationMatrix> m = NextMatrix()) {
    for (const auto& [key, series] : m->GetAll()) names.push_back(key.Name);
    if (outbound_.Len() == 0) break;
  }
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre(std::string(kMetricsSeenName), "late", "near"));
  EXPECT_TRUE(HasLine(sink_, "series limit of 3 reached: refused 2 observations"));
}

TEST_F(AccumulateTest, TicksOfTheSameSecondRunTheStepOnce) {
  Start();
  Tick(130, 100);
  clock_.Set(At(130, 900));
  ticks_->Send(At(130, 900));  // same second: ignored
  Tick(131);
  EXPECT_EQ(state_->Await(2).size(), 2u);
  Stop();
  EXPECT_EQ(state_->Count(), 2u);
}

TEST_F(AccumulateTest, SilenceWarnsThenErrorsWithALineEverySixtySeconds) {
  Start();
  for (uint32_t s = 1001; s <= 1120; ++s) Tick(s);
  std::vector<std::string> words = state_->Await(120);
  EXPECT_EQ(std::count(words.begin(), words.begin() + 59, "Warn"), 59);
  EXPECT_EQ(std::count(words.begin() + 59, words.end(), "Error"), 61);
  std::vector<std::string> lines;
  for (const std::string& l : sink_->Texts()) {
    if (l.find("no metrics") != std::string::npos) lines.push_back(l);
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], HasSubstr("[WARN] pid["));
  EXPECT_THAT(lines[0], HasSubstr("] accumulate: no metrics in the past 60 seconds\n"));
  EXPECT_THAT(lines[1], HasSubstr("] accumulate: no metrics in the past 120 seconds\n"));

  Feed(1120, 500, {{0, "x", 1, 'c', Ts(1120)}});
  Tick(1121);
  EXPECT_EQ(state_->Await(121).back(), "OK");
}

TEST_F(AccumulateTest, ClosingEitherQueueSavesTheState) {
  for (bool close_ticker : {true, false}) {
    SCOPED_TRACE(close_ticker);
    sink_->Clear();
    Restart();
    Tick(100);
    if (close_ticker)
      ticks_->Close();
    else
      incoming_->Close();
    loop_.join();
    EXPECT_TRUE(HasLine(sink_, close_ticker ? "accumulate: ticker closed; saving state"
                                            : "accumulate: incoming closed; saving state"));
    EXPECT_TRUE(HasLine(sink_, "accumulate: saved state"));
    struct stat st {};
    ASSERT_EQ(::lstat(options_.save_file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing but the state file is left in its directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
}

TEST_F(AccumulateTest, StateSurvivesARestartAndIsConsumed) {
  Start();
  Feed(100, 0, {{0, "reading", 100, 'd', Ts(100)}});  // primes the deriver
  Stop();
  ASSERT_TRUE(fs::exists(options_.save_file));

  sink_->Clear();
  Restart();
  Feed(103, 0, {{0, "reading", 160, 'd', Ts(103)}});
  EXPECT_TRUE(HasLine(sink_, "] loaded state\n"));
  EXPECT_FALSE(fs::exists(options_.save_file));  // consumed at start
  Tick(120);
  std::optional<telemetry::ObservationMatrix> m = NextMatrix();
  ASSERT_TRUE(m.has_value());
  // The rate needs the reading from before the restart.
  EXPECT_THAT(Points(*m, kHost, "reading"), ElementsAre(Point(20, 103)));
}

// A StatsD client on the Unix datagram socket the service manager holds, across a restart: the
// listener and the loop stop (the state is saved), what the client sends meanwhile waits in the
// socket, the next listener on the same socket reads it and the next loop loads the state. No
// step runs while the agent is down, nor in the first second after its start (no tick comes in
// it): every increment is still in a point, at the second it was received in.
TEST_F(AccumulateTest, StatsdCounterOnAPassedUnixSocketArrivesWholeAcrossARestart) {
  const std::string path = (dir_ / "dsd.socket").string();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int held = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const int client = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const auto send = [&](std::string_view datagram) {
    ASSERT_EQ(::send(client, datagram.data(), datagram.size(), 0),
              static_cast<ssize_t>(datagram.size()));
  };
  // One instance's listener on a copy of the socket, as each start is passed one; closed (its
  // socket left open) when the next one starts or the test ends.
  struct Instance {
    std::unique_ptr<ingest::UdpServer> server;
    std::thread reader;
    ~Instance() { Stop(); }
    void Stop() {
      if (server) server->Close().Ignore();
      if (reader.joinable()) reader.join();
    }
  } instance;
  const auto listen = [&] {
    instance.Stop();
    instance.server = ingest::UdpServer::Adopt(::dup(held), "unixgram", path, clock_);
    instance.server->UseStatsd({}, {});
    instance.reader = std::thread([server = instance.server.get(), out = incoming_.get()] {
      server->ReceiveMessages(*out, nullptr);
    });
  };

  clock_.Set(At(500, 100));
  listen();
  Start();
  send("hs.steady:1|c\nhs.steady:2|c");
  ASSERT_TRUE(AwaitBatches(1));
  Tick(501);
  clock_.Set(At(501, 300));
  send("hs.steady:4|c");
  ASSERT_TRUE(AwaitBatches(2));
  // SIGTERM: the listener leaves the socket to the next instance, the loop saves the state.
  instance.Stop();
  Stop();
  send("hs.steady:5|c");

  clock_.Set(At(503, 200));
  ticks_ = std::make_unique<runtime::polytick::TickChan>(1);
  incoming_ = std::make_unique<ingest::BatchQueue>();
  listen();
  Start();
  ASSERT_TRUE(AwaitBatches(3));
  EXPECT_TRUE(HasLine(sink_, "] loaded state\n"));
  Tick(505);
  Tick(540);
  std::optional<telemetry::ObservationMatrix> m = NextMatrix();
  ASSERT_TRUE(m.has_value());
  EXPECT_THAT(Points(*m, kHost, "hs.steady"),
              ElementsAre(Point(3, 500), Point(4, 501), Point(5, 503)));
  instance.Stop();
  ::close(client);
  ::close(held);
}

TEST_F(AccumulateTest, DamagedOrMissingStateFilesStartEmptyAndAreRemoved) {
  // A valid state file to point a link at.
  Start();
  Feed(100, 0, {{0, "reading", 100, 'd', Ts(100)}});
  Stop();
  const std::string valid = (dir_ / "valid.dat").string();
  fs::rename(options_.save_file, valid);

  std::mt19937 rng(7);
  std::string random(4096, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"absent", [](const std::string&) {}, "] state file " + options_.save_file + " not found\n"},
      {"random bytes", [&](const std::string& p) { std::ofstream(p) << random; },
       "] error loading state: "},
      {"empty", [](const std::string& p) { std::ofstream{p}; }, "] error loading state: "},
      {"gzip cut short",
       [&](const std::string& p) {
         std::ifstream in(valid, std::ios::binary);
         std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         std::ofstream(p, std::ios::binary) << all.substr(0, all.size() / 2);
       },
       "] error loading state: "},
      {"link", [&](const std::string& p) { fs::create_symlink(valid, p); },
       "] error reading state file: open " + options_.save_file},
      {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
       "] error reading state file: open " + options_.save_file + ": not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(options_.save_file);
    sink_->Clear();
    Restart();
    Feed(103, 0, {{0, "reading", 160, 'd', Ts(103)}});
    EXPECT_TRUE(HasLine(sink_, c.line)) << ::testing::PrintToString(sink_->Texts());
    EXPECT_FALSE(HasLine(sink_, "loaded state"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(options_.save_file)));
    Tick(120);
    std::optional<telemetry::ObservationMatrix> m = NextMatrix();
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(Points(*m, kHost, "reading").empty());  // empty state: the reading only primes
    Stop();
    fs::remove(options_.save_file);
  }
  EXPECT_TRUE(fs::exists(valid));  // the link's target was neither read nor removed
}

// A state file the agent's user does not own, or that others may write, was not written by
// this agent: it is neither loaded nor removed, and the agent starts empty.
TEST_F(AccumulateTest, StateFilesOfOthersAreLeftAloneAndNotLoaded) {
  Start();
  Feed(100, 0, {{0, "reading", 100, 'd', Ts(100)}});
  Stop();
  const std::string valid = (dir_ / "valid.dat").string();
  fs::rename(options_.save_file, valid);

  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
    std::string line;
  };
  std::vector<Case> cases = {
      {"group-writable", [](const std::string& p) { ::chmod(p.c_str(), 0620); },
       " is writable by group or others; left in place\n"},
      {"world-writable", [](const std::string& p) { ::chmod(p.c_str(), 0602); },
       " is writable by group or others; left in place\n"},
  };
  if (::geteuid() == 0) {  // only root can give a file away
    cases.push_back({"another user's",
                     [](const std::string& p) { ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0); },
                     " is owned by uid 65534, not by this agent's user; left in place\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(valid, options_.save_file, fs::copy_options::overwrite_existing);
    ::chmod(options_.save_file.c_str(), 0600);
    c.make(options_.save_file);
    sink_->Clear();
    Restart();
    Feed(103, 0, {{0, "reading", 160, 'd', Ts(103)}});
    EXPECT_TRUE(HasLine(sink_, "] error reading state file: " + options_.save_file + c.line))
        << ::testing::PrintToString(sink_->Texts());
    EXPECT_FALSE(HasLine(sink_, "loaded state"));
    EXPECT_TRUE(fs::exists(options_.save_file));
    Tick(120);
    std::optional<telemetry::ObservationMatrix> m = NextMatrix();
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(Points(*m, kHost, "reading").empty());  // not restored
    incoming_->Close();
    if (loop_.joinable()) loop_.join();  // saving replaces it with our own file
    fs::remove(options_.save_file);
  }
}

// A save cut off by a crash leaves its temporary file: the next start removes ours, and only
// ours (our name pattern, our user, a regular file).
TEST_F(AccumulateTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
  const std::string ours = options_.save_file + ".tmp-0123456789ab";
  const std::string other_name = options_.save_file + ".tmp-notours";
  const std::string other_dir = options_.save_file + ".tmp-abcdefabcdef";
  std::ofstream(ours) << "half a state";
  std::ofstream(other_name) << "x";
  fs::create_directory(other_dir);
  std::string foreign;
  if (::geteuid() == 0) {
    foreign = options_.save_file + ".tmp-ffffffffffff";
    std::ofstream(foreign) << "x";
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  Start();
  Feed(100, 0, {{0, "reading", 100, 'd', Ts(100)}});
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_TRUE(HasLine(sink_, "] removed " + ours + " left by an interrupted save\n"));
  EXPECT_TRUE(fs::exists(other_name));
  EXPECT_TRUE(fs::exists(other_dir));
  if (!foreign.empty()) {
    EXPECT_TRUE(fs::exists(foreign));
  }
}

TEST_F(AccumulateTest, SaveCreatesAMissingDirectoryOrReportsWhyItCannot) {
  options_.save_file = (dir_ / "state" / "sub" / "aggregator.dat").string();
  Start();
  Stop();
  EXPECT_TRUE(fs::exists(options_.save_file));
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "state").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::ofstream(dir_ / "plain") << "x";
  options_.save_file = (dir_ / "plain" / "aggregator.dat").string();
  sink_->Clear();
  Restart();
  Stop();
  EXPECT_TRUE(
      HasLine(sink_, "] os.Create() error saving state: mkdir " + (dir_ / "plain").string()))
      << ::testing::PrintToString(sink_->Texts());
  EXPECT_FALSE(HasLine(sink_, "saved state"));
}

// --- tick source ---

// A host whose hashed second within the interval starting at `start` is `start + offset`.
uint64_t HostWithOffset(uint32_t start, uint32_t offset) {
  for (uint64_t h = 1;; ++h) {
    if (Ts(start).RandomlyWithinNext(Ts(60), static_cast<uint32_t>(h)) == Ts(start + offset)) {
      return h;
    }
  }
}

class TickSourceTest : public ::testing::Test {
 protected:
  void Run(uint64_t host) {
    task_ = std::thread([this, host] { SendRandomTicks(host, 60, ticks_, send_, clock_); });
  }
  void TearDown() override {
    ticks_.Close();
    if (task_.joinable()) task_.join();
  }
  // Ticks from `from` to `to` (the clock showing each tick's time) and the seconds sent for
  // them, the dispatcher taking each at once.
  std::vector<uint32_t> Ticks(uint32_t from, uint32_t to) {
    std::vector<uint32_t> sent;
    for (uint32_t s = from; s <= to; ++s) {
      clock_.Set(At(s));
      ticks_.Send(At(s));
      if (first_) {
        // The first tick is always offered: it has been handled once the offer is seen.
        first_ = false;
        EXPECT_TRUE(WaitFor([&] { return send_.Len() > 0; }, kDeadline,
                            "the first tick was offered to the dispatcher"));
      } else {
        // A tick of a long past second is always skipped and changes nothing; once it has been
        // taken, the tick before it has been handled completely.
        ticks_.Send(At(1));
        EXPECT_TRUE(WaitFor([&] { return ticks_.Len() == 0; }, kDeadline,
                            "the tick source took the tick of a past second"));
      }
      while (std::optional<Ts> t = send_.TryRecv()) sent.push_back(t->Seconds());
    }
    return sent;
  }
  log::CaptureSink* sink_ = nullptr;
  bool first_ = true;

  runtime::FakeClock clock_;
  runtime::polytick::TickChan ticks_{1};
  SendTickChan send_{kSendTickCapacity};
  std::thread task_;
};

TEST_F(TickSourceTest, SendsOncePerMinuteAtTheHostsHashedSecond) {
  Run(HostWithOffset(180, 17));
  EXPECT_THAT(Ticks(125, 125), ElementsAre(125u));  // the first tick is always sent
  EXPECT_THAT(Ticks(126, 196), ElementsAre());
  EXPECT_THAT(Ticks(197, 197), ElementsAre(197u));
}

TEST_F(TickSourceTest, OffsetZeroAtTheMinutesFirstSecondSendsAgainOneSecondLater) {
  Run(HostWithOffset(180, 0));
  EXPECT_THAT(Ticks(170, 181), ElementsAre(170u, 180u, 181u));
}

TEST_F(TickSourceTest, FullQueueDropsTheTickWithAWarning) {
  sink_ = log::UseCaptureSink();
  Run(HostWithOffset(180, 0));
  send_.Send(Ts(1));  // the dispatcher has not taken this one
  clock_.Set(At(170));
  ticks_.Send(At(170));
  ASSERT_TRUE(WaitFor([&] { return HasLine(sink_, "] Dropped tick at 170\n"); }, kDeadline,
                      "the tick source logged the dropped tick"));
  first_ = false;
  EXPECT_THAT(Ticks(171, 180), ElementsAre(1u, 180u));  // the old one, then the next send
}

TEST_F(TickSourceTest, ClosingTheTickQueueEndsWithoutASend) {
  Run(1);
  ticks_.Close();
  task_.join();
  EXPECT_EQ(send_.Len(), 0u);
}

// --- listeners into the accumulate loop ---

std::string CounterMessage(uint64_t host, uint32_t second, std::string_view name, double value) {
  std::string m(16, '\0');
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<char>(bits >> (8 * i)));
  m.push_back('c');
  m.push_back(static_cast<char>(name.size()));
  m += name;
  m[1] = static_cast<char>(m.size());
  m[3] = 1;
  for (int i = 0; i < 8; ++i) m[4 + i] = static_cast<char>(host >> (8 * (7 - i)));
  for (int i = 0; i < 4; ++i) m[12 + i] = static_cast<char>(second >> (8 * (3 - i)));
  return m;
}

TEST_F(AccumulateTest, ObservationsFromEveryListenerReachTheSnapshot) {
  clock_.Set(At(6000, 500));
  auto text = ingest::UdpServer::Listen("udp", "127.0.0.1:0", clock_);
  auto bin = ingest::UdpServer::Listen("udp", "127.0.0.1:0", clock_);
  const std::string sock = (dir_ / "bin.sock").string();
  auto unix_bin = ingest::UnixServer::Listen(sock);
  ASSERT_TRUE(text.ok() && bin.ok() && unix_bin.ok());
  log::LineWriter& lw = log::CurrentLineWriter();
  std::thread t1([&] { (*text)->ReceiveMessages(*incoming_, &lw); });
  std::thread t2([&] { (*bin)->ReceiveGobMessages(*incoming_, &lw); });
  std::thread t3([&] { (*unix_bin)->ReceiveGobMessages(*incoming_, &lw); });

  auto send_udp = [](const std::string& hostport, const std::string& data) {
    test_support::SendUdpLoopback(test_support::PortOf(hostport), data);
  };
  send_udp((*text)->LocalAddress(), "t.c 6 c\n9 t.c 2 c\nt.c 1 c 1 extra\n");
  send_udp((*bin)->LocalAddress(), CounterMessage(0, 6000, "b.c", 3));
  const int u = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un ua{};
  ua.sun_family = AF_UNIX;
  std::strncpy(ua.sun_path, sock.c_str(), sizeof ua.sun_path - 1);
  ASSERT_EQ(::connect(u, reinterpret_cast<sockaddr*>(&ua), sizeof ua), 0);
  const std::string frame = CounterMessage(5, 6000, "u.c", 2);
  ASSERT_EQ(::write(u, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));

  // The loop starts once every endpoint has queued its batch; the clock stays at the second of
  // receipt, so only the ticks move the loop on.
  ASSERT_TRUE(
      WaitFor([&] { return incoming_->Len() >= 3; }, kDeadline, "each listener queued its batch"));
  Start();
  ASSERT_TRUE(AwaitBatches(3));
  state_->Await(1);  // the first batch ran the step of 6000
  Tick(6001, 0, true);
  Tick(6060, 0, true);
  std::optional<telemetry::ObservationMatrix> m = NextMatrix();
  ASSERT_TRUE(m.has_value());
  EXPECT_THAT(Points(*m, kHost, "t.c"), ElementsAre(Point(6, 6000)));
  EXPECT_THAT(Points(*m, 9, "t.c"), ElementsAre(Point(2, 6000)));
  EXPECT_THAT(Points(*m, kHost, "b.c"), ElementsAre(Point(3, 6000)));
  EXPECT_THAT(Points(*m, 5, "u.c"), ElementsAre(Point(2, 6000)));
  EXPECT_THAT(Points(*m, kHost, kMetricsSeenName), ElementsAre(Point(4, 6001)));
  EXPECT_TRUE(HasLine(sink_, "unable to decode line: too many fields: extra\n"));

  ::close(u);
  for (auto* s :
       {static_cast<ingest::Server*>(text->get()), static_cast<ingest::Server*>(bin->get()),
        static_cast<ingest::Server*>(unix_bin->get())}) {
    ASSERT_TRUE(s->Close().ok());
  }
  t1.join();
  t2.join();
  t3.join();
}

}  // namespace
}  // namespace hv::app
