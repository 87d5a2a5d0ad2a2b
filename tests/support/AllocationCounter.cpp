/*
 * Replaces the global operator new and delete with malloc and free, and counts the calls to new
 * made between Begin and End, on whichever thread they happen. Under AddressSanitizer the
 * replacements are left out and the count stays 0, so AllocationsCounted() tells a caller whether
 * the number means anything.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PEGFALL_COUNT_ALLOCATIONS 0
#else
#define PEGFALL_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void Count() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace testsupport {

bool AllocationsCounted() { return PEGFALL_COUNT_ALLOCATIONS != 0; }

void BeginCountingAllocations() {
    // Reset before counting is switched on; the other way round, an allocation in between would be
    // lost.
    g_allocations = 0;
    g_counting = true;
}

long EndCountingAllocations() {
    g_counting = false;
    return g_allocations.load();
}

}  // namespace testsupport

#if PEGFALL_COUNT_ALLOCATIONS

// noinline: otherwise g++ sees malloc/free through the inlined operators and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    Count();
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards without counting, so an array allocation is counted once.
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif
