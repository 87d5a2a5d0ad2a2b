// Counts heap allocations made by the queries: none may allocate per call.
#include <gtest/gtest.h>

#include <array>

#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace physicstest {
namespace {

using QueryAllocationTest = PhysicsFixture;

TEST_F(QueryAllocationTest, QueriesAllocateNothing) {
    // Without a working counter the count of zero would prove nothing, so the test is skipped
    // instead of passing.
    if (!testsupport::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    for (int i = 0; i < 50; ++i) Pin({-5.0f + 0.2f * i, 0.0f}, 0.08f);
    for (int i = 0; i < 20; ++i) Box({-5.0f + 0.5f * i, 2.0f}, {0.3f, 0.3f}, true, 9);
    for (int i = 0; i < 30; ++i) Ball({-3.0f + 0.2f * i, 4.0f});
    Steps(20);  // the balls move: their query proxies need the lazy update
    // The result buffers have a fixed size and live on the stack, outside the counted part, so
    // they cannot add to the count.
    std::array<RaycastHit2D, 8> hits{};
    std::array<Collider2D*, 8> found{};
    int total = 0;
    const long allocations = testsupport::AllocationsDuring([&] {
        for (int i = 0; i < 100; ++i) {
            // x runs from -5 to 4.9, across the pins at y = 0, the trigger boxes at y = 2 and the
            // falling balls, so hits and misses both occur.
            const float x = -5.0f + 0.1f * i;
            total += Physics2D::Linecast({x, 5.0f}, {x, -1.0f}) ? 1 : 0;
            total += Physics2D::Linecast({x, 2.0f}, {x + 0.01f, 2.0f}, 1u << 9) ? 1 : 0;
            total += Physics2D::RaycastNonAlloc({x, 6.0f}, {0.0f, -1.0f}, hits);
            total += Physics2D::Raycast({-9.0f, 0.0f}, {1.0f, 0.0f}) ? 1 : 0;
            total += Physics2D::OverlapCircleNonAlloc({x, 0.0f}, 0.5f, found);
            total += Physics2D::OverlapPoint({x, 2.0f}) ? 1 : 0;
        }
    });
    EXPECT_EQ(allocations, 0);
    // Guards against queries that allocate nothing because they find nothing: each of the 100
    // rounds must yield more than five results on average.
    EXPECT_GT(total, 500) << "the queries found things";
}

}  // namespace
}  // namespace physicstest
