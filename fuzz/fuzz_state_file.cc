// Feeds the state file loader whole files, the way the accumulate task reads one at start.
//
// The first input byte chooses the form of the rest:
//   bit 0     0: the rest is the file as found on disk (gzip members or anything else);
//             1: the rest is the content, wrapped here in gzip members before loading
//   bits 1-2  how many gzip members the content is cut into (1 to 4) when wrapped
//   bits 3-7  the read window: the loader's stream hands out at most 8 * n bytes per refill
//             (0: all at once), so every refill-and-retry boundary gets crossed
// Whatever loads must save, and what it saves must load again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "accum/aggregator.h"
#include "base/gzip.h"
#include "runtime/clock.h"

namespace {

// A read-only stream buffer over `data` that hands out at most `window` bytes per refill.
class TrickleBuffer : public std::streambuf {
 public:
  TrickleBuffer(std::string_view data, size_t window) : data_(data), window_(window) {}

 protected:
  int_type underflow() override {
    if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (pos_ >= data_.size()) return traits_type::eof();
    size_t n = window_ == 0 ? data_.size() - pos_ : std::min(window_, data_.size() - pos_);
    char* begin = const_cast<char*>(data_.data() + pos_);
    setg(begin, begin, begin + n);
    pos_ += n;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string_view data_;
  size_t window_;
  size_t pos_ = 0;
};

void Check(bool ok, const char* what, const std::string& detail) {
  if (!ok) {
    std::fprintf(stderr, "state file invariant broken: %s: %s\n", what, detail.c_str());
    std::abort();
  }
}

// Large enough for every seed, small enough that a run stays fast.
constexpr size_t kMaxState = 4 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string file;
  if (mode & 1) {
    const size_t members = 1 + ((mode >> 1) & 3);
    const size_t part = rest.size() / members + 1;
    for (size_t i = 0; i < members; ++i) {
      std::string_view piece = rest.substr(std::min(rest.size(), i * part), part);
      hv::base::Result<std::string> z = hv::base::Gzip(piece, 1);
      if (!z.ok()) return 0;
      file += *z;
    }
  } else {
    file.assign(rest);
  }
  const size_t window = 8 * static_cast<size_t>(mode >> 3);

  hv::runtime::FakeClock clock;
  hv::accum::Aggregator loaded(clock);
  loaded.SetMaxStateBytes(kMaxState);
  TrickleBuffer buffer(file, window);
  std::istream in(&buffer);
  if (hv::base::Error err = loaded.Load(in)) return 0;

  std::ostringstream saved;
  hv::base::Error err = loaded.Save(saved);
  Check(!err, "a loaded state saves", err ? err.message() : "");
  hv::accum::Aggregator again(clock);
  std::istringstream reread(saved.str());
  err = again.Load(reread);
  Check(!err, "a saved state loads", err ? err.message() : "");
  return 0;
}
