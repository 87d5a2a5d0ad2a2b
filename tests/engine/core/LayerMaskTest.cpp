// The layer table and layer masks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Layers.h"
#include "tests/engine/core/CoreTestSupport.h"

using namespace engine;
using coretest::ErrorCapture;
using ::testing::HasSubstr;

namespace {
// The layer table is static state shared by the tests, so a name set in one, such as "Pins" on
// layer 10, would still be there in the next. Resetting it after each test keeps them independent
// of their order.
class LayerMaskTest : public ::testing::Test {
protected:
    void TearDown() override { Layers::ResetToDefaults(); }
};
}  // namespace

TEST_F(LayerMaskTest, BuiltInLayers) {
    const struct {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"UI", 5}, {"Ball", 8}, {"Multiplyer", 9}, {"Nope", -1}, {"", -1}, {"ball", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        // A row with -1 has no slot, so only found names are looked up in reverse.
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(Layers::LayerToName(3), "");   // an unnamed slot
    EXPECT_EQ(Layers::LayerToName(32), "");  // out of range
    EXPECT_EQ(Layers::LayerToName(-1), "");
}

TEST_F(LayerMaskTest, GetMaskCombinesNamedLayers) {
    EXPECT_EQ(LayerMask::GetMask({"Ball"}), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask("Ball"), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask("Ball", std::string("Multiplyer")), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask({"Ball", "Multiplyer"}), (1 << 8) | (1 << 9));
    // Bits are ORed, not added: layer 0 named twice gives 1, not 2.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Default"}), 1);
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"UI", "Ball"}), (1 << 5) | (1 << 8));
    const LayerMask m(LayerMask::GetMask({"Ball", "Multiplyer"}));
    EXPECT_TRUE(m.Contains(8));
    EXPECT_TRUE(m.Contains(9));
    EXPECT_FALSE(m.Contains(0));
    // The index needs a range check before any shift: where a 32-bit shift wraps, 40 acts like 8,
    // which is in this mask.
    EXPECT_FALSE(m.Contains(40));
}

TEST_F(LayerMaskTest, UnknownNameAddsNothingAndLogs) {
    ErrorCapture log;
    // The unknown name costs one error, and the bit for "Ball" survives.
    EXPECT_EQ(LayerMask::GetMask({"Ball", "Pins"}), 1 << 8);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_THAT(log.errors[0], HasSubstr("\"Pins\""));
}

TEST_F(LayerMaskTest, NamingMoreLayers) {
    ErrorCapture log;
    EXPECT_TRUE(Layers::Set(10, "Pins"));
    EXPECT_EQ(LayerMask::NameToLayer("Pins"), 10);
    EXPECT_EQ(LayerMask::GetMask({"Pins"}), 1 << 10);
    EXPECT_TRUE(Layers::Set(31, "Last"));
    // Layer 31 is the sign bit of a 32-bit int, so the mask is negative; shifting unsigned and
    // then casting gives the expected value.
    EXPECT_EQ(LayerMask::GetMask({"Last"}), static_cast<int>(1u << 31));
    EXPECT_FALSE(Layers::Set(11, "Ball"));     // taken by layer 8
    EXPECT_FALSE(Layers::Set(0, "Zero"));      // Default stays
    EXPECT_FALSE(Layers::Set(32, "Beyond"));
    EXPECT_FALSE(Layers::Set(12, ""));
    // One error for each of the four refused calls.
    EXPECT_EQ(log.errors.size(), 4u);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}
