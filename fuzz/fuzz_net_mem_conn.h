#pragma once

// An in-memory peer for the network fuzz targets: a connection that answers reads from a fixed
// byte string (in pieces of at most `chunk` bytes, then end of stream) and records what the
// client wrote, and a dialer that hands out such connections.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "net/conn.h"

namespace hv::net::fuzzing {

// What one connection saw; shared so it outlives the connection.
struct ConnRecord {
  std::string input;    // the peer's bytes
  size_t consumed = 0;  // how many of them the client read
  std::string written;  // the client's bytes
  bool closed = false;
};

class MemConn : public Conn {
 public:
  MemConn(std::shared_ptr<ConnRecord> rec, size_t chunk, bool idle_alive_when_drained)
      : rec_(std::move(rec)),
        chunk_(std::max<size_t>(chunk, 1)),
        idle_alive_(idle_alive_when_drained) {}

  base::Result<size_t> Read(char* buf, size_t n) override {
    if (rec_->closed) return base::Error("read mem: use of closed network connection");
    size_t left = rec_->input.size() - rec_->consumed;
    size_t got = std::min({n, chunk_, left});
    if (got > 0) std::memcpy(buf, rec_->input.data() + rec_->consumed, got);
    rec_->consumed += got;
    return got;
  }
  base::Error Write(const char* buf, size_t n) override {
    if (rec_->closed) return base::Error("write mem: use of closed network connection");
    rec_->written.append(buf, n);
    return base::Error();
  }
  base::Error SetReadDeadline(Deadline) override { return base::Error(); }
  base::Error SetWriteDeadline(Deadline) override { return base::Error(); }
  void SetInterrupt(const Interrupt*) override {}
  void Close() override { rec_->closed = true; }
  // A drained peer may look alive to the pool (its close not yet seen), as happens on a real
  // network; that is what drives the transport's retry on a stale kept connection.
  bool IdleAlive() override {
    return idle_alive_ && !rec_->closed && rec_->consumed == rec_->input.size();
  }
  std::string LocalAddress() const override { return "127.0.0.1:40000"; }
  std::string RemoteAddress() const override { return "127.0.0.1:40001"; }

 private:
  std::shared_ptr<ConnRecord> rec_;
  size_t chunk_;
  bool idle_alive_;
};

// Every dial opens a fresh connection over the same peer bytes.
class MemDialer : public Dialer {
 public:
  void Reset(std::string_view input, size_t chunk, bool idle_alive_when_drained) {
    input_ = std::string(input);
    chunk_ = chunk;
    idle_alive_ = idle_alive_when_drained;
    last_.reset();
    dials_ = 0;
  }

  base::Result<std::unique_ptr<Conn>> DialWith(std::string_view, std::string_view address,
                                               const Interrupt*) override {
    ++dials_;
    last_address_ = std::string(address);
    last_ = std::make_shared<ConnRecord>();
    last_->input = input_;
    return std::unique_ptr<Conn>(std::make_unique<MemConn>(last_, chunk_, idle_alive_));
  }

  const std::shared_ptr<ConnRecord>& last() const { return last_; }
  const std::string& last_address() const { return last_address_; }
  int dials() const { return dials_; }

 private:
  std::string input_;
  size_t chunk_ = 1;
  bool idle_alive_ = false;
  std::shared_ptr<ConnRecord> last_;
  std::string last_address_;
  int dials_ = 0;
};

// Chunk sizes the targets pick from: byte-at-a-time, odd splits, and whole buffers.
inline size_t ChunkFor(unsigned selector) {
  static constexpr size_t kChunks[] = {1, 3, 64, 1 << 20};
  return kChunks[selector % 4];
}

}  // namespace hv::net::fuzzing
