// Counts heap allocations made by the queries: none may allocate per call (the count replaces
// the global operator new for this test binary and only counts while a window is open).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
// GCC cannot see that these deletes pair with the malloc-based new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace physicstest {
namespace {

using QueryAllocationTest = PhysicsFixture;

TEST_F(QueryAllocationTest, QueriesAllocateNothing) {
    for (int i = 0; i < 50; ++i) Pin({-5.0f + 0.2f * i, 0.0f}, 0.08f);
    for (int i = 0; i < 20; ++i) Box({-5.0f + 0.5f * i, 2.0f}, {0.3f, 0.3f}, true, 9);
    for (int i = 0; i < 30; ++i) Ball({-3.0f + 0.2f * i, 4.0f});
    Steps(20);  // the balls move: their query proxies need the lazy update
    std::array<RaycastHit2D, 8> hits{};
    std::array<Collider2D*, 8> found{};
    int total = 0;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 100; ++i) {
        const float x = -5.0f + 0.1f * i;
        total += Physics2D::Linecast({x, 5.0f}, {x, -1.0f}) ? 1 : 0;
        total += Physics2D::Linecast({x, 2.0f}, {x + 0.01f, 2.0f}, 1u << 9) ? 1 : 0;
        total += Physics2D::RaycastNonAlloc({x, 6.0f}, {0.0f, -1.0f}, hits);
        total += Physics2D::Raycast({-9.0f, 0.0f}, {1.0f, 0.0f}) ? 1 : 0;
        total += Physics2D::OverlapCircleNonAlloc({x, 0.0f}, 0.5f, found);
        total += Physics2D::OverlapPoint({x, 2.0f}) ? 1 : 0;
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(total, 500) << "the queries found things";
}

}  // namespace
}  // namespace physicstest
