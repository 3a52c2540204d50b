/*
 * Replaces the process-wide global operator new and delete so that each allocation adds to two
 * relaxed atomic counters before going to malloc. The array form forwards to the scalar one, and
 * the accessors only read the counters, which never go down.
 */
#include "support/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_allocated_bytes{0};
}  // namespace

void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_allocated_bytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
  // A zero-byte request still asks malloc for one byte.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace hv::test_support {

long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
long AllocatedBytes() { return g_allocated_bytes.load(std::memory_order_relaxed); }

}  // namespace hv::test_support
