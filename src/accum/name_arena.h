#pragma once

// NameArena: the bytes of the accumulator's series names, stored back to back in large chunks
// so that a series costs no allocation of its own for its name. A released name leaves a hole;
// Compact copies the live names into fresh chunks once the holes outweigh them.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace hv::accum {

class NameArena {
 public:
  NameArena() = default;
  NameArena(const NameArena&) = delete;
  NameArena& operator=(const NameArena&) = delete;
  NameArena(NameArena&&) noexcept = default;
  NameArena& operator=(NameArena&&) noexcept = default;

  // A copy of `s` that stays valid until it is released and the arena compacted.
  std::string_view Store(std::string_view s);
  // Marks the bytes of a stored name as no longer used.
  void Release(std::string_view s) {
    live_ -= s.size();
    dead_ += s.size();
  }

  // Whether the released bytes are worth a compaction.
  bool ShouldCompact() const { return dead_ > kChunkSize && dead_ > live_; }

  // Copies every live name into fresh chunks and frees the old ones. `for_each_live` is
  // called with a callback `void(std::string_view& name)` that it must call once for every
  // live name; the callback re-points the name at its new copy.
  template <typename F>
  void Compact(F&& for_each_live) {
    NameArena fresh;
    for_each_live([&fresh](std::string_view& name) { name = fresh.Store(name); });
    *this = std::move(fresh);
  }

  size_t LiveBytes() const { return live_; }
  size_t DeadBytes() const { return dead_; }
  // Bytes held in chunks, used or not.
  size_t CapacityBytes() const { return capacity_; }

 private:
  static constexpr size_t kChunkSize = size_t{64} << 10;

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;  // free space of the current chunk
  size_t left_ = 0;
  size_t live_ = 0;
  size_t dead_ = 0;
  size_t capacity_ = 0;
};

}  // namespace hv::accum
