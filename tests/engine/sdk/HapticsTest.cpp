/*
 * Follows haptic pulses to the place that receives them. Calls go to the installed instance, or to
 * the desktop one while none is installed; the desktop one counts by kind and logs on request, and
 * the recorder keeps each pulse with its frame and time. Instance, desktop counters and clock are
 * static, so the fixture resets the first two around each test and the recorder test resets the
 * clock itself.
 */
#include "engine/sdk/Haptics.h"

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/sdk/DesktopHaptics.h"
#include "engine/sdk/HapticsRecorder.h"

namespace engine {
namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Haptics::SetInstance(nullptr);
        Haptics::Desktop().Reset();
        Haptics::Desktop().logPulses = false;
    }
    // The same reset runs afterwards, so a recorder local to a test body does not stay installed
    // once it is gone.
    void TearDown() override { SetUp(); }
};

TEST_F(HapticsTest, DesktopCountsEachKindAndLogsOnlyWhenAsked) {
    int lines = 0;
    const int id = Debug::AddListener([&](const std::string& m, const std::string&, LogType) {
        if (m.find("[Haptics]") != std::string::npos) ++lines;
    });
    Debug::SetEchoToStderr(false);
    Haptics::Haptic(HapticTypes::SoftImpact);
    Haptics::Haptic(HapticTypes::MediumImpact);
    Haptics::Haptic(HapticTypes::MediumImpact);
    EXPECT_EQ(lines, 0);
    Haptics::Desktop().logPulses = true;
    // The static call and the instance reach the same desktop object, so this pulse joins the
    // counts of the earlier ones.
    Haptics::Instance().Haptic(HapticTypes::HeavyImpact);
    Haptics::Instance().Haptic(static_cast<HapticTypes>(7));  // not a kind: ignored
    Debug::SetEchoToStderr(true);
    Debug::RemoveListener(id);
    EXPECT_EQ(lines, 1);
    const DesktopHaptics& d = Haptics::Desktop();
    EXPECT_EQ(d.count(HapticTypes::SoftImpact), 1);
    EXPECT_EQ(d.count(HapticTypes::MediumImpact), 2);
    EXPECT_EQ(d.count(HapticTypes::HeavyImpact), 1);
    // 1 + 2 + 1 = 4: the value 7 adds to no count, nor did it log a line.
    EXPECT_EQ(d.total(), 4);
    EXPECT_STREQ(HapticTypeName(HapticTypes::MediumImpact), "MediumImpact");
    EXPECT_STREQ(HapticTypeName(static_cast<HapticTypes>(7)), "Unknown");
}

TEST_F(HapticsTest, InstalledRecorderTakesThePulsesUntilRemoved) {
    HapticsRecorder rec;
    Haptics::SetInstance(&rec);
    Time::Reset();
    // The recorder stamps a pulse from Time at the moment of the call, so the clock is set by hand
    // before each stage.
    Time::frameCount = 12;
    Time::time = 0.5;
    Haptics::Haptic(HapticTypes::HeavyImpact);
    Time::frameCount = 13;
    Haptics::Haptic(HapticTypes::SoftImpact);
    EXPECT_EQ(rec.types(), (std::vector<HapticTypes>{HapticTypes::HeavyImpact, HapticTypes::SoftImpact}));
    EXPECT_EQ(rec.pulses()[0].frame, 12);
    EXPECT_DOUBLE_EQ(rec.pulses()[0].time, 0.5);
    EXPECT_EQ(rec.count(HapticTypes::SoftImpact), 1);
    EXPECT_EQ(Haptics::Desktop().total(), 0) << "the desktop stand-in saw nothing";
    Haptics::SetInstance(nullptr);
    // With the recorder removed, its list stays at two and the pulse goes to the desktop.
    Haptics::Haptic(HapticTypes::SoftImpact);
    EXPECT_EQ(rec.pulses().size(), 2u);
    EXPECT_EQ(Haptics::Desktop().total(), 1);
    Time::Reset();
}

}  // namespace
}  // namespace engine
