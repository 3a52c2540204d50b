// Feeds arbitrary bytes to the binary decoder, once as a whole message and once as a stream
// cut into reads of varying length and framed into messages, and checks that every accepted
// message adds up and every refused one leaves the batch untouched.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "ingest/batch.h"
#include "ingest/binary_msg.h"
#include "telemetry/observation.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Checks one decode into a batch that already holds one observation.
void DecodeAndCheck(std::span<const uint8_t> msg) {
  hv::ingest::Batch batch;
  batch.Add(1, "before", 1, 'g', hv::telemetry::Ts(1));
  const hv::base::Error err = hv::ingest::DecodeObservationsBin(msg, batch);
  if (err) {
    Check(batch.size() == 1 && batch[0].Name == "before");
    return;
  }
  size_t bytes = hv::ingest::kBinaryHeaderSize;
  for (size_t i = 1; i < batch.size(); ++i) {
    const hv::telemetry::ObservationView o = batch[i];
    Check(o.Type == 'c' || o.Type == 'd' || o.Type == 'g');
    bytes += hv::ingest::kBinaryRecordHeaderSize + o.Name.size();
  }
  Check(bytes == msg.size());
  Check(batch.size() - 1 == static_cast<size_t>((msg[2] << 8) | msg[3]));
}

// A stream over the input that hands out reads of 1 to 64 bytes, lengths taken in turn from
// a small cycle seeded by the input.
class ChoppedReader : public hv::ingest::ByteReader {
 public:
  ChoppedReader(std::span<const uint8_t> data, uint8_t seed) : data_(data), step_(seed) {}
  hv::base::Result<size_t> Read(std::span<uint8_t> buf) override {
    Check(!buf.empty());
    step_ = static_cast<uint8_t>(step_ * 37 + 11);
    const size_t n = std::min({buf.size(), data_.size(), size_t{1} + step_ % 64});
    std::memcpy(buf.data(), data_.data(), n);
    data_ = data_.subspan(n);
    return n;
  }

 private:
  std::span<const uint8_t> data_;
  uint8_t step_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  DecodeAndCheck(input);
  if (size < 2) return 0;
  // The first two bytes choose the receive buffer size and the read cutting.
  std::vector<uint8_t> buf(1 + data[0] * 4);
  ChoppedReader conn(input.subspan(2), data[1]);
  for (;;) {
    hv::base::Result<size_t> n = hv::ingest::GetBinaryMsg(conn, buf);
    if (!n.ok()) break;
    Check(*n > 2 && *n <= buf.size());
    DecodeAndCheck(std::span<const uint8_t>(buf.data(), *n));
  }
  return 0;
}
