// The process's operator new and delete, with the countdown of heap sampling. Linked as an
// object library into the binaries that capture heap profiles; the rest use the standard ones.
//
// Each allocation subtracts its size from a thread-local countdown; only when it runs out does
// the hook leave this file. Each free reads one relaxed word unless sampling has started.

#include <cstdint>
#include <cstdlib>
#include <new>

#include "agent/prof/heap.h"

namespace {

namespace heap = hv::agent::prof::heap;

// This runs after the memory is obtained so that the hook can pass its address, and while the
// countdown stays at zero or above the call ends here. With a countdown of 100, a 150-byte
// allocation leaves -50. CountdownEnded then supplies the next countdown, which is a fixed recheck
// distance rather than a drawn one while sampling is off.
[[gnu::always_inline]] inline void Counted(void* p, size_t n) {
  heap::countdown -= static_cast<int64_t>(n);
  if (heap::countdown < 0) [[unlikely]] {
    heap::countdown = heap::CountdownEnded(p, n);
  }
}

[[gnu::always_inline]] inline void* Obtain(size_t n) {
  // A zero-byte request still gets a distinct non-null block.
  if (n == 0) n = 1;
  // A failed malloc calls the installed new_handler and retries. With no handler installed, null
  // goes back to the caller, which either throws or returns it.
  for (;;) {
    if (void* p = std::malloc(n)) return p;
    std::new_handler h = std::get_new_handler();
    if (h == nullptr) return nullptr;
    h();
  }
}

[[gnu::always_inline]] inline void* ObtainAligned(size_t n, std::align_val_t a) {
  // posix_memalign rejects alignments below sizeof(void*), so smaller requests are raised to it.
  const size_t align =
      static_cast<size_t>(a) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(a);
  if (n == 0) n = 1;
  for (;;) {
    void* p = nullptr;
    if (posix_memalign(&p, align, n) == 0) return p;
    std::new_handler h = std::get_new_handler();
    if (h == nullptr) return nullptr;
    h();
  }
}

[[gnu::always_inline]] inline void Release(void* p) {
  // The lookup comes before std::free because, once freed, the address can be handed out again and
  // recorded anew, and the old live entry must be gone by then. Null always skips Freed, and so
  // does every address before sampling starts.
  if (heap::MaybeSampled(p)) [[unlikely]] {
    heap::Freed(p);
  }
  // Memory from both malloc and posix_memalign is released with free, so every delete overload
  // shares this path and ignores size and alignment.
  std::free(p);
}

// Static initialization of this object registers it, so HookLinked is true only in binaries linked
// with this file.
[[maybe_unused]] const bool linked = (heap::NoteHookLinked(), true);

}  // namespace

void* operator new(size_t n) {
  void* p = Obtain(n);
  // The throwing forms raise bad_alloc on failure. The nothrow forms return null and count only
  // successful allocations.
  if (p == nullptr) throw std::bad_alloc();
  Counted(p, n);
  return p;
}
void* operator new[](size_t n) {
  void* p = Obtain(n);
  if (p == nullptr) throw std::bad_alloc();
  Counted(p, n);
  return p;
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  void* p = Obtain(n);
  if (p != nullptr) Counted(p, n);
  return p;
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  void* p = Obtain(n);
  if (p != nullptr) Counted(p, n);
  return p;
}
void* operator new(size_t n, std::align_val_t a) {
  void* p = ObtainAligned(n, a);
  if (p == nullptr) throw std::bad_alloc();
  // The requested size is counted, not the padded size of the aligned block.
  Counted(p, n);
  return p;
}
void* operator new[](size_t n, std::align_val_t a) {
  void* p = ObtainAligned(n, a);
  if (p == nullptr) throw std::bad_alloc();
  Counted(p, n);
  return p;
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  void* p = ObtainAligned(n, a);
  if (p != nullptr) Counted(p, n);
  return p;
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  void* p = ObtainAligned(n, a);
  if (p != nullptr) Counted(p, n);
  return p;
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
