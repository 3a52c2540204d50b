#pragma once

// ChunkedVector: a sequence kept in chunks of a fixed number of elements. Growing it never
// moves what it holds (no copy of the whole sequence when it outgrows its room, no pause) and
// it holds at most one chunk more than it uses. Indexing costs a shift and a mask more than a
// vector's; a pass in order stays within one chunk for long runs.

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace hv::accum {

template <typename T, size_t kChunkBits = 10>
class ChunkedVector {
 public:
  static constexpr size_t kChunkSize = size_t{1} << kChunkBits;

  template <bool kConst>
  class Iter;
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Elements it can hold without another chunk.
  size_t capacity() const { return chunks_.size() * kChunkSize; }

  // REQUIRES: i < size()
  T& operator[](size_t i) { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  const T& operator[](size_t i) const { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  T& back() { return (*this)[size_ - 1]; }

  T& push_back(T&& v) {
    if (size_ == capacity()) chunks_.push_back(std::make_unique<T[]>(kChunkSize));
    T& slot = (*this)[size_++];
    slot = std::move(v);
    return slot;
  }

  // Makes room for `n` elements in all.
  void reserve(size_t n) {
    chunks_.reserve((n + kChunkSize - 1) / kChunkSize);
    while (capacity() < n) chunks_.push_back(std::make_unique<T[]>(kChunkSize));
  }

  // Keeps the first `n` elements: the others are reset to T{} and the chunks no longer used
  // are freed. Nothing happens when n >= size().
  void truncate(size_t n) {
    if (n >= size_) return;
    for (size_t i = n; i < size_; ++i) (*this)[i] = T{};
    size_ = n;
    chunks_.resize((n + kChunkSize - 1) / kChunkSize);
    if (chunks_.capacity() > 2 * chunks_.size() + 16) chunks_.shrink_to_fit();
  }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size_); }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

template <typename T, size_t kChunkBits>
template <bool kConst>
class ChunkedVector<T, kChunkBits>::Iter {
 public:
  using Owner = std::conditional_t<kConst, const ChunkedVector, ChunkedVector>;
  using iterator_category = std::forward_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = std::conditional_t<kConst, const T&, T&>;
  using pointer = std::conditional_t<kConst, const T*, T*>;

  Iter() = default;
  Iter(Owner* owner, size_t i) : owner_(owner), i_(i) {}

  reference operator*() const { return (*owner_)[i_]; }
  pointer operator->() const { return &(*owner_)[i_]; }
  Iter& operator++() {
    ++i_;
    return *this;
  }
  Iter operator++(int) {
    Iter old = *this;
    ++i_;
    return old;
  }
  friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }

 private:
  Owner* owner_ = nullptr;
  size_t i_ = 0;
};

}  // namespace hv::accum
