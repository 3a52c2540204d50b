#include "accum/name_arena.h"

#include <cstring>

namespace hv::accum {

std::string_view NameArena::Store(std::string_view s) {
  if (s.empty()) return {};
  if (s.size() > left_) {
    // A name longer than a chunk gets a chunk of its own; the current chunk stays current.
    if (s.size() > kChunkSize / 4) {
      chunks_.push_back(std::make_unique_for_overwrite<char[]>(s.size()));
      capacity_ += s.size();
      live_ += s.size();
      std::memcpy(chunks_.back().get(), s.data(), s.size());
      return {chunks_.back().get(), s.size()};
    }
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    capacity_ += kChunkSize;
    next_ = chunks_.back().get();
    left_ = kChunkSize;
  }
  std::memcpy(next_, s.data(), s.size());
  const std::string_view out(next_, s.size());
  next_ += s.size();
  left_ -= s.size();
  live_ += s.size();
  return out;
}

}  // namespace hv::accum
