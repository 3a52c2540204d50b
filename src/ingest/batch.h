#pragma once

// Batch: the observations decoded from one datagram or one stream message, as they travel over
// the incoming queue to the accumulator.
//
// A batch owns one byte buffer that holds all its names back to back and a vector of fixed
// records that point into it by offset. Filling a batch therefore costs no allocation per
// observation once both have grown to their working size, and Clear() keeps that capacity, so
// a batch that is reused for every datagram allocates nothing in steady state.
//
// Observations are handed out as telemetry::ObservationView values whose names point into the
// batch's buffer: a view stays valid until the batch is next modified, moved or destroyed.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "telemetry/observation.h"
#include "telemetry/ts.h"

namespace hv::ingest {

class Batch {
 public:
  class Iterator;

  Batch() = default;
  Batch(const Batch&) = default;
  Batch& operator=(const Batch&) = default;
  // A batch moved from is empty and ready for reuse, as the receive loops reuse theirs.
  Batch(Batch&& other) noexcept
      : records_(std::exchange(other.records_, {})),
        names_(std::exchange(other.names_, {})),
        names_size_(std::exchange(other.names_size_, 0)) {}
  Batch& operator=(Batch&& other) noexcept {
    if (this != &other) {
      records_ = std::exchange(other.records_, {});
      names_ = std::exchange(other.names_, {});
      names_size_ = std::exchange(other.names_size_, 0);
    }
    return *this;
  }

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // REQUIRES: i < size()
  telemetry::ObservationView operator[](size_t i) const {
    const Record& r = records_[i];
    return telemetry::ObservationView(r.host,
                                      std::string_view(names_.data() + r.name_offset, r.name_size),
                                      r.value, r.type, r.timestamp, r.source);
  }

  Iterator begin() const;
  Iterator end() const;

  // Appends one observation; the name is copied into the batch.
  void Add(uint64_t host, std::string_view name, double value, char type, telemetry::Ts timestamp,
           telemetry::Origin source = telemetry::Origin::kOwn) {
    Add(host, name, {}, value, type, timestamp, source);
  }
  // Appends one observation whose name is `head` followed by `tail`, joined in the batch.
  // Inline: a decoder calls it for every line, and a call would cost a third of it.
  [[gnu::always_inline]] void Add(uint64_t host, std::string_view head, std::string_view tail,
                                  double value, char type, telemetry::Ts timestamp,
                                  telemetry::Origin source) {
    const size_t size = head.size() + tail.size();
    records_.push_back(Record{host, value, names_size_, static_cast<uint32_t>(size), timestamp,
                              type, source});
    RoomForNames(size);
    char* const out = names_.data() + names_size_;
    base::CopyBytes(out, head.data(), head.size());
    base::CopyBytes(out + head.size(), tail.data(), tail.size());
    names_size_ += size;
  }
  void Add(const telemetry::ObservationView& o) {
    Add(o.Host, o.Name, o.Value, o.Type, o.Timestamp, o.Source);
  }

  // Drops every observation and keeps the capacity of both buffers.
  void Clear() {
    records_.clear();
    names_size_ = 0;
  }

  // Drops the observations from index n on; nothing happens when n >= size().
  void Truncate(size_t n);

  // Makes room for `observations` more observations with `name_bytes` more bytes of names.
  void Reserve(size_t observations, size_t name_bytes);

  // Owning copies of the observations, in order (Rate 0).
  std::vector<telemetry::Observation> ToObservations() const;

 private:
  struct Record {
    uint64_t host;
    double value;
    size_t name_offset;
    uint32_t name_size;
    telemetry::Ts timestamp;
    char type;
    telemetry::Origin source;
  };

  // Makes room for `more` bytes of names beyond names_size_; growing is out of line.
  void RoomForNames(size_t more) {
    if (names_.size() - names_size_ < more) GrowNames(more);
  }
  void GrowNames(size_t more);

  std::vector<Record> records_;
  // The names, back to back, in names_[0, names_size_); the bytes beyond are room. Appended by
  // hand rather than as a string, whose append costs a call and checks for every line.
  std::vector<char> names_;
  size_t names_size_ = 0;
};

// Walks a batch in order, yielding ObservationView values.
class Batch::Iterator {
 public:
  using iterator_concept = std::forward_iterator_tag;
  using iterator_category = std::input_iterator_tag;
  using value_type = telemetry::ObservationView;
  using difference_type = std::ptrdiff_t;
  using reference = telemetry::ObservationView;

  Iterator() = default;
  Iterator(const Batch* batch, size_t i) : batch_(batch), i_(i) {}

  telemetry::ObservationView operator*() const { return (*batch_)[i_]; }
  Iterator& operator++() {
    ++i_;
    return *this;
  }
  Iterator operator++(int) {
    Iterator old = *this;
    ++i_;
    return old;
  }
  friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }

 private:
  const Batch* batch_ = nullptr;
  size_t i_ = 0;
};

inline Batch::Iterator Batch::begin() const { return Iterator(this, 0); }
inline Batch::Iterator Batch::end() const { return Iterator(this, records_.size()); }

}  // namespace hv::ingest
