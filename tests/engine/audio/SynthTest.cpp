#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"

namespace engine {
namespace {

int ZeroCrossingsUp(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++n;
    }
    return n;
}

TEST(Synth, NotesFollowEqualTemperament) {
    EXPECT_DOUBLE_EQ(Synth::Note(69), 440.0);
    EXPECT_NEAR(Synth::Note(60), 261.6256, 1e-3);
    EXPECT_NEAR(Synth::Note(81), 880.0, 1e-9);
}

TEST(Synth, AToneHasItsPitchAShortAttackAndDecays) {
    const AudioClip c = Synth::Make("a", 1.0, [](Synth::Canvas& k) {
        k.AddTone(0.0, {.frequency = 440.0, .seconds = 1.0, .attack = 0.004, .decay = 0.2, .gain = 0.5f});
    });
    ASSERT_EQ(c.frames(), 44100);
    // One second of 440 Hz crosses zero upwards 440 times (give or take the edge).
    EXPECT_NEAR(ZeroCrossingsUp(c.samples, 0, c.samples.size()), 440, 1);
    // Starts from silence (no click), is loud after the attack, quiet after five decay times.
    EXPECT_LT(std::fabs(c.samples[0]), 1e-3f);
    float early = 0.0f;
    for (int i = 0; i < 441 * 2; ++i) early = std::max(early, std::fabs(c.samples[i]));
    float late = 0.0f;
    for (int i = 44100 - 441; i < 44100; ++i) late = std::max(late, std::fabs(c.samples[i]));
    EXPECT_GT(early, 0.45f);
    EXPECT_LT(late, 0.5f * std::exp(-4.5f));
    EXPECT_LE(c.Peak(), 0.5f + 1e-4f);
}

TEST(Synth, AGlideEndsAtItsEndFrequency) {
    const AudioClip c = Synth::Make("glide", 1.0, [](Synth::Canvas& k) {
        k.AddTone(0.0, {.frequency = 220.0, .endFrequency = 880.0, .seconds = 1.0, .decay = 0.0, .gain = 0.5f});
    });
    // The last tenth of a second sounds near 880 Hz (between 803 and 880 on the exponential glide).
    const int last = ZeroCrossingsUp(c.samples, 44100 - 4410, 44100);
    EXPECT_GT(last, 78);
    EXPECT_LT(last, 90);
    const int first = ZeroCrossingsUp(c.samples, 0, 4410);
    EXPECT_GT(first, 20);
    EXPECT_LT(first, 26);
}

TEST(Synth, ALoopFoldsItsRingingTailOntoItsStart) {
    auto build = [](Synth::Canvas& k) {
        k.AddTone(0.9, {.frequency = 440.0, .seconds = 0.5, .decay = 0.0, .gain = 0.5f});
    };
    const AudioClip loop = Synth::Make("loop", 1.0, build, true);
    const AudioClip cut = Synth::Make("cut", 1.0, build, false);
    // The note started 0.1 s before the end goes on at the start of the loop...
    EXPECT_GT(std::fabs(loop.samples[100]) + std::fabs(loop.samples[101]) + std::fabs(loop.samples[102]), 0.01f);
    // ...but is cut off (faded to silence) at the end of a one-shot clip.
    EXPECT_EQ(cut.samples[100], 0.0f);
    EXPECT_LT(std::fabs(cut.samples.back()), 1e-3f);
}

TEST(Synth, NoiseIsSeededAndNormalizeSetsThePeak) {
    auto make = [](uint32_t seed) {
        return Synth::Make("n", 0.2, [seed](Synth::Canvas& k) { k.AddNoise(0.0, {.seconds = 0.2, .seed = seed}); });
    };
    EXPECT_EQ(make(7).samples, make(7).samples);
    EXPECT_NE(make(7).samples, make(8).samples);
    AudioClip c = make(7);
    Synth::Normalize(c, 0.5f);
    EXPECT_NEAR(c.Peak(), 0.5f, 1e-6f);
    AudioClip silent = Synth::Make("s", 0.1, nullptr);
    Synth::Normalize(silent, 0.5f);
    EXPECT_EQ(silent.Peak(), 0.0f);
}

TEST(Synth, BadNotesAddNothing) {
    const AudioClip c = Synth::Make("bad", 0.1, [](Synth::Canvas& k) {
        k.AddTone(0.0, {.frequency = -5.0});
        k.AddTone(0.0, {.frequency = 440.0, .seconds = std::nan("")});
        k.AddTone(5.0, {.frequency = 440.0});  // starts after the end
        k.AddNoise(0.0, {.seconds = -1.0});
    });
    EXPECT_EQ(c.Peak(), 0.0f);
}

}  // namespace
}  // namespace engine
