#pragma once

// Sampled allocations for heap captures. The allocation hook (heap_hook.cc, its own object
// library hv_prof_heap_hook, linked into the program and the tests that capture heaps) counts
// down the bytes each thread allocates and calls in here when the count runs out; frees look
// at one relaxed word first, so a process that never samples pays one load per free.
//
// Without the hook in the binary, heap captures are refused at set-up.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace hv::agent::prof::heap {

// Marks of the addresses that may be sampled and live: a counter per hash bucket, allocated
// when sampling first starts (null before).
inline constexpr int kMarkBits = 18;
extern std::atomic<std::atomic<uint32_t>*> marks;

inline size_t MarkOf(const void* p) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >>
                             (64 - kMarkBits));
}

// True when `p` may be a sampled live allocation (false for every other address but a few
// that share its bucket).
inline bool MaybeSampled(const void* p) {
  // Acquire: the marks are read after their zeroing (a plain load on x86-64).
  std::atomic<uint32_t>* m = marks.load(std::memory_order_acquire);
  return m != nullptr && p != nullptr && m[MarkOf(p)].load(std::memory_order_relaxed) != 0;
}

// The calling thread's bytes until its next sample (or until it looks at the rate again).
extern constinit thread_local int64_t countdown;

// The hook's calls. The calling thread's countdown ran out at the allocation `p` of `size`
// bytes; returns the next countdown. Frame 1 of the caller's stack is the hook's operator.
[[gnu::noinline]] int64_t CountdownEnded(void* p, size_t size);
// `p`, for which MaybeSampled was true, is about to be freed.
void Freed(void* p);
// Static initialization of the hook object.
void NoteHookLinked();

// For captures: whether the hook is in this binary; sets the mean bytes between samples
// (0 stops sampling new allocations); the snapshot as a gzip-compressed profile.proto message
// with alloc_objects/count, alloc_space/bytes, inuse_objects/count and inuse_space/bytes.
bool HookLinked();
void SetSampleRate(int64_t mean_bytes);
base::Result<std::string> Snapshot();

}  // namespace hv::agent::prof::heap
