// The stream relay over arbitrary bytes, cut into reads of arbitrary sizes, with read errors
// where the input says so: it must end, and every relayed line must fit the line limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "log/log.h"

namespace {

constexpr size_t kMaxLine = 64 * 1024;

class CheckingSink : public hv::log::Sink {
 public:
  void WriteLine(hv::log::LogLevel, std::string_view line) override {
    // "[INFO] pid[n] p  " + line + "\n"
    if (line.size() > kMaxLine + 64 || line.empty() || line.back() != '\n') std::abort();
  }
};

// Input layout: a control byte, then the bytes of one read: (control * 600 + 1) of them, or all
// that is left. A control byte with the high bit set is a read error instead.
class FuzzSource : public hv::log::ByteSource {
 public:
  FuzzSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  hv::base::Result<size_t> Read(std::span<char> buf) override {
    if (failed_) std::abort();  // the relay must not read a dead stream again
    if (pos_ >= size_) return size_t{0};
    uint8_t ctl = data_[pos_++];
    if (ctl & 0x80) {
      failed_ = true;
      return hv::base::Error("injected");
    }
    size_t n = std::min<size_t>({static_cast<size_t>(ctl) * 600 + 1, size_ - pos_, buf.size()});
    std::copy(data_ + pos_, data_ + pos_ + n, buf.data());
    pos_ += n;
    return n;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = [] {
    hv::log::UseLineWriter(
        std::make_unique<hv::log::LineWriter>(std::make_unique<CheckingSink>(), 0));
    hv::log::SetLevel(hv::log::kDebug);
    return true;
  }();
  (void)init;
  FuzzSource source(data, size);
  hv::log::RelayStream(hv::log::kInfo, source, "p");
  return 0;
}
