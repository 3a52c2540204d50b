/*
 * Sends load as fast as the options allow. Run opens one socket through Connect and prebuilds a
 * cycle of messages with BuildMessages. It then loops, sending bursts of up to kBurst messages
 * taken in turn from that cycle, until the count, the duration or `stop` ends it. For binary
 * protocols it rewrites the current second into every message's header whenever the wall-clock
 * second changes. Unix streams take one whole write per message; UDP takes one sendmmsg per burst.
 */
#include "loadgen/loadgen.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "base/errno_text.h"
#include "base/text.h"

namespace hv::loadgen {

namespace {

using base::ErrnoText;
using Clock = std::chrono::steady_clock;

// Datagrams handed to the kernel per system call.
constexpr size_t kBurst = 64;

base::Result<int> Connect(const Options& o) {
  if (o.protocol == Protocol::kBinaryUnix) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Using >= leaves at least one zero byte after the path in the zeroed struct, as its
    // terminator.
    if (o.target.size() >= sizeof a.sun_path) return base::Error("socket path too long");
    std::memcpy(a.sun_path, o.target.data(), o.target.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      const int err = errno;
      if (fd >= 0) ::close(fd);
      return base::Error("connect " + o.target + ": " + ErrnoText(err));
    }
    return fd;
  }
  const size_t colon = o.target.rfind(':');
  if (colon == std::string::npos) return base::Error("target " + o.target + ": missing port");
  std::string host = o.target.substr(0, colon);
  // The split is at the last colon, so "[::1]:8032" gives host "::1" and ":8032" gives an empty
  // host, which becomes loopback.
  if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  if (host.empty()) host = "127.0.0.1";
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* res = nullptr;
  // Only the first address returned is used.
  const int rc = ::getaddrinfo(host.c_str(), o.target.substr(colon + 1).c_str(), &hints, &res);
  if (rc != 0) return base::Error("target " + o.target + ": " + gai_strerror(rc));
  const int fd = ::socket(res->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int crc = fd < 0 ? -1 : ::connect(fd, res->ai_addr, res->ai_addrlen);
  // errno is saved before freeaddrinfo, which may overwrite it.
  const int err = errno;
  ::freeaddrinfo(res);
  if (crc != 0) {
    if (fd >= 0) ::close(fd);
    return base::Error("connect " + o.target + ": " + ErrnoText(err));
  }
  // A 4 MiB send buffer is requested; the result is ignored and the kernel may cap it.
  int sndbuf = 4 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  return fd;
}

// Writes the value big-endian.
void Put16(std::string& m, size_t at, uint16_t v) {
  m[at] = static_cast<char>(v >> 8);
  m[at + 1] = static_cast<char>(v);
}

// The messages of one pass over every name: each message holds `per_message` observations,
// consecutive names, counters and gauges alternating.
std::vector<std::string> BuildMessages(const Options& o) {
  std::vector<std::string> out;
  const int per = std::max(1, o.per_message);
  const int names = std::max(1, o.names);
  // At least a whole burst of messages, so a burst never repeats a datagram.
  const int total = std::max(names, per * static_cast<int>(kBurst));
  for (int first = 0; first < total; first += per) {
    std::string m;
    if (o.protocol == Protocol::kText) {
      for (int k = 0; k < per; ++k) {
        const int i = (first + k) % names;
        if (o.host != 0) m += base::Sprintf("%d ", o.host);
        m += MetricName(i);
        // Even indexes are counters of 1; odd ones are gauges of 1 + i % 1000, so index 1001 gives
        // " 2 g".
        m += i % 2 == 0 ? " 1 c\n" : base::Sprintf(" %d g\n", 1 + i % 1000);
      }
    } else if (o.protocol == Protocol::kStatsd) {
      // StatsD lines name no host: they always belong to the agent's own.
      for (int k = 0; k < per; ++k) {
        const int i = (first + k) % names;
        m += MetricName(i);
        // With timers=10, index 205 has 205 % 100 = 5 < 10, so it becomes a timer of 1 + 205 % 250
        // = 206 ms.
        if (i % 100 < o.timers) {
          m += base::Sprintf(":%d|ms", 1 + i % 250);
        } else {
          m += i % 2 == 0 ? ":1|c" : base::Sprintf(":%d|g", 1 + i % 1000);
        }
        if (o.tags) {
          static constexpr int kStatus[] = {200, 404, 500, 503};
          m += base::Sprintf("|#status:%d,host:web%d,env:prod", kStatus[i % 4], i % 3);
        }
        m += '\n';
      }
    } else {
      // The 16 header bytes are reserved now and filled in once the body's size is known.
      m.assign(16, '\0');
      for (int k = 0; k < per; ++k) {
        const int i = (first + k) % names;
        const double v = i % 2 == 0 ? 1.0 : 1.0 + i % 1000;
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        // The double's bits go out big-endian, followed by a type byte and a one-byte name length.
        for (int b = 7; b >= 0; --b) m.push_back(static_cast<char>(bits >> (8 * b)));
        m.push_back(i % 2 == 0 ? 'c' : 'g');
        const std::string name = MetricName(i);
        m.push_back(static_cast<char>(name.size()));
        m += name;
      }
      // Header layout: bytes 0-1 total size, 2-3 observation count, 4-11 host (all big-endian),
      // 12-15 the second written by StampSecond.
      Put16(m, 0, static_cast<uint16_t>(m.size()));
      Put16(m, 2, static_cast<uint16_t>(per));
      for (int b = 0; b < 8; ++b) m[4 + b] = static_cast<char>(o.host >> (8 * (7 - b)));
    }
    out.push_back(std::move(m));
  }
  return out;
}

void StampSecond(std::vector<std::string>& msgs, uint32_t second) {
  for (std::string& m : msgs) {
    for (int b = 0; b < 4; ++b) m[12 + b] = static_cast<char>(second >> (8 * (3 - b)));
  }
}

// Loops over partial writes, retrying EINTR; a zero or failed write returns false.
bool WriteAll(int fd, const std::string& m) {
  size_t done = 0;
  while (done < m.size()) {
    const ssize_t n = ::write(fd, m.data() + done, m.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string MetricName(int i) { return base::Sprintf("lg.m%06d", i); }

base::Result<Stats> Run(const Options& o, const std::atomic<bool>* stop) {
  base::Result<int> conn = Connect(o);
  if (!conn.ok()) return conn.error();
  const int fd = conn.value();
  std::vector<std::string> msgs = BuildMessages(o);
  const uint64_t per = static_cast<uint64_t>(std::max(1, o.per_message));
  const bool binary = o.protocol == Protocol::kBinaryUdp || o.protocol == Protocol::kBinaryUnix;
  uint32_t stamped = 0;

  std::vector<iovec> iov(kBurst);
  std::vector<mmsghdr> hdr(kBurst);

  Stats st;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + o.duration;
  size_t next = 0;
  while (stop == nullptr || !stop->load(std::memory_order_relaxed)) {
    if (o.count != 0 && st.observations >= o.count) break;
    const Clock::time_point now = Clock::now();
    if (o.count == 0 && now >= end) break;
    if (o.rate > 0) {
      // Hold back until the observations sent so far are due.
      const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(st.observations / o.rate));
      if (due > now) {
        std::this_thread::sleep_until(due);
        continue;
      }
    }
    if (binary) {
      const uint32_t second = static_cast<uint32_t>(::time(nullptr));
      if (second != stamped) {
        StampSecond(msgs, second);
        stamped = second;
      }
    }
    size_t n = kBurst;
    // Remaining observations are rounded up to whole messages: count=100, per=16, 96 sent gives
    // one more message, 112 in all.
    if (o.count != 0) n = std::min<uint64_t>(n, (o.count - st.observations + per - 1) / per);
    if (o.protocol == Protocol::kBinaryUnix) {
      for (size_t i = 0; i < n; ++i) {
        if (!WriteAll(fd, msgs[(next + i) % msgs.size()])) {
          ::close(fd);
          return base::Error("write " + o.target + ": " + ErrnoText(errno));
        }
      }
    } else {
      for (size_t i = 0; i < n; ++i) {
        std::string& m = msgs[(next + i) % msgs.size()];
        // The iovecs point into msgs, which stays unchanged during the call. Zeroed headers carry
        // no address, since the socket is connected.
        iov[i] = iovec{m.data(), m.size()};
        std::memset(&hdr[i], 0, sizeof hdr[i]);
        hdr[i].msg_hdr.msg_iov = &iov[i];
        hdr[i].msg_hdr.msg_iovlen = 1;
      }
      const int sent = ::sendmmsg(fd, hdr.data(), static_cast<unsigned>(n), 0);
      if (sent < 0) {
        // A failed call counts as one error; the same messages are retried, because next is not
        // advanced.
        if (errno != EINTR) ++st.send_errors;
        if (errno == ENOBUFS || errno == EAGAIN) std::this_thread::yield();
        continue;
      }
      n = static_cast<size_t>(sent);
    }
    // sendmmsg may accept fewer than n datagrams, so only those sent are counted and the rest lead
    // the next burst.
    next = (next + n) % msgs.size();
    st.messages += n;
    st.observations += n * per;
  }
  // The elapsed time includes pacing sleeps.
  st.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fd);
  return st;
}

}  // namespace hv::loadgen
