/*
 * Checks a bounded command queue by itself, then an audio mixer with no sound device: a test
 * submits commands, renders some stereo frames and compares single samples with values worked out
 * by hand. The clips are flat or a ramp, so a sample shows the gain applied or the place reached
 * in the clip. Positions, volumes and the limiter's gain carry over from one render to the next,
 * so the order and length of the renders are part of each mixer test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCommandQueue.h"
#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

AudioClip Constant(float value, int frames, int rate = 44100) {
    AudioClip c;
    c.name = "dc";
    c.sampleRate = rate;
    c.samples.assign(static_cast<std::size_t>(frames), value);
    return c;
}

// Sample i is i / frames * 0.5, so an output value tells the position in the clip: sample 100 of
// Ramp(2000) is 0.025.
AudioClip Ramp(int frames) {
    AudioClip c;
    c.name = "ramp";
    for (int i = 0; i < frames; ++i) c.samples.push_back(static_cast<float>(i) / frames * 0.5f);
    return c;
}

// The command holds the clip's address and not its samples, so the clip has to stay alive for as
// long as the mixer renders it.
AudioCommand PlayCmd(const AudioClip& clip, uint32_t voice, AudioBus bus = AudioBus::Effects) {
    AudioCommand c;
    c.clip = &clip;
    c.voice = voice;
    c.bus = bus;
    return c;
}

// Interleaved stereo, two floats to a frame: frame 10 is at indexes 20 (left) and 21 (right).
struct Out {
    std::vector<float> s;
    float Left(int frame) const { return s[static_cast<std::size_t>(2 * frame)]; }
    float Right(int frame) const { return s[static_cast<std::size_t>(2 * frame + 1)]; }
    float Peak() const {
        float p = 0.0f;
        for (float v : s) p = std::max(p, std::fabs(v));
        return p;
    }
};

Out Render(AudioMixer& m, int frames) {
    Out o;
    o.s.assign(static_cast<std::size_t>(frames) * 2, 123.0f);  // garbage: Render must overwrite it
    m.Render(o.s.data(), frames);
    return o;
}

TEST(AudioCommandQueue, RefusesWhenFullAndKeepsOrder) {
    AudioCommandQueue<int, 4> q;
    // Four pushes fit in a queue of size 4, so no slot is given up to tell full from empty.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.Push(i));
    EXPECT_FALSE(q.Push(9));
    int v = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(q.Pop(v));
        EXPECT_EQ(v, i);
    }
    EXPECT_FALSE(q.Pop(v));
    EXPECT_TRUE(q.Push(5));  // wraps around
    ASSERT_TRUE(q.Pop(v));
    EXPECT_EQ(v, 5);
}

TEST(AudioMixer, PlaysAClipAtItsLevelThenFallsSilent) {
    AudioMixer m;
    const AudioClip clip = Constant(0.25f, 1000);
    ASSERT_TRUE(m.Submit(PlayCmd(clip, 1)));
    const Out o = Render(m, 1500);
    EXPECT_FLOAT_EQ(o.Left(10), 0.25f);
    EXPECT_FLOAT_EQ(o.Right(10), 0.25f);
    EXPECT_FLOAT_EQ(o.Left(1200), 0.0f);
    EXPECT_EQ(m.activeVoices(), 0);
    // A lowest gain of 1 means that the limiter left the signal alone.
    EXPECT_FLOAT_EQ(m.limiterMinGain(), 1.0f);
}

TEST(AudioMixer, PanAndPitch) {
    AudioMixer m;
    const AudioClip clip = Constant(0.25f, 1000);
    AudioCommand left = PlayCmd(clip, 1);
    left.pan = -1.0f;
    left.pitch = 2.0f;  // twice as fast: over after 500 frames
    m.Submit(left);
    const Out o = Render(m, 800);
    EXPECT_FLOAT_EQ(o.Left(10), 0.25f);
    EXPECT_NEAR(o.Right(10), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(o.Left(490), 0.25f);
    EXPECT_FLOAT_EQ(o.Left(510), 0.0f);

    // Half speed reads between the samples: a ramp comes out at half its slope.
    AudioMixer slow;
    const AudioClip ramp = Ramp(1000);
    AudioCommand c = PlayCmd(ramp, 1);
    c.pitch = 0.5f;
    slow.Submit(c);
    const Out r = Render(slow, 1000);
    // At half speed, output frame 401 reads position 200.5, halfway between samples 200 and 201:
    // 0.1 + 0.5 * 0.0005 = 0.10025.
    EXPECT_NEAR(r.Left(401), ramp.samples[200] + 0.5f * (ramp.samples[201] - ramp.samples[200]), 1e-6f);
}

TEST(AudioMixer, APausedBusHoldsItsPlaceAndOthersGoOn) {
    AudioMixer m;
    const AudioClip ramp = Ramp(2000);
    const AudioClip ui = Constant(0.1f, 4000);
    m.Submit(PlayCmd(ramp, 1, AudioBus::Effects));
    m.Submit(PlayCmd(ui, 2, AudioBus::Ui));
    Render(m, 100);
    m.SetBusPaused(AudioBus::Effects, true);
    const Out paused = Render(m, 500);
    EXPECT_FLOAT_EQ(paused.Left(250), 0.1f) << "interface sounds go on during a pause";
    m.SetBusPaused(AudioBus::Effects, false);
    const Out resumed = Render(m, 10);
    // The 100 frames before the pause were used up and the 500 during it were not, so the ramp
    // goes on at sample 100: 0.025 + 0.1 = 0.125.
    EXPECT_NEAR(resumed.Left(0), ramp.samples[100] + 0.1f, 1e-6f) << "picks up where it stopped";
}

TEST(AudioMixer, AllPausedIsSilentAndStandsStill) {
    AudioMixer m;
    const AudioClip ramp = Ramp(2000);
    m.Submit(PlayCmd(ramp, 1));
    Render(m, 100);
    m.SetAllPaused(true);
    EXPECT_EQ(Render(m, 1000).Peak(), 0.0f);
    m.SetAllPaused(false);
    EXPECT_NEAR(Render(m, 1).Left(0), ramp.samples[100], 1e-6f);
}

TEST(AudioMixer, MuteAndVolumeGlideWithoutStoppingTheVoices) {
    AudioMixer m;
    const AudioClip clip = Constant(0.5f, 44100);
    m.Submit(PlayCmd(clip, 1, AudioBus::Music));
    Render(m, AudioMixer::kBlockFrames);
    m.SetBusVolume(AudioBus::Music, 0.5f);
    // The level goes from 0.5 * 1 to 0.5 * 0.5 = 0.25 over one block, so the first sample still
    // lies above 0.25 and the last one of the block has reached it.
    const Out glide = Render(m, AudioMixer::kBlockFrames * 2);
    EXPECT_GT(glide.Left(0), 0.25f) << "no jump on the first sample";
    EXPECT_NEAR(glide.Left(AudioMixer::kBlockFrames - 1), 0.25f, 1e-6f) << "at the new volume after one block";
    EXPECT_NEAR(glide.Left(AudioMixer::kBlockFrames + 5), 0.25f, 1e-6f);
    m.SetMuted(true);
    // This block takes up the glide down to silence. Without it the exact zero below would meet
    // samples that are still fading.
    Render(m, AudioMixer::kBlockFrames);
    EXPECT_EQ(Render(m, 100).Peak(), 0.0f);
    EXPECT_EQ(m.activeVoices(), 1);
    m.SetMuted(false);
    Render(m, AudioMixer::kBlockFrames);
    EXPECT_NEAR(Render(m, 1).Left(0), 0.25f, 1e-6f);
    // NaN passes through ordinary range comparisons, so it is tried apart from 7.0: it is stored
    // as 0, while a value above the range becomes 1.
    m.SetBusVolume(AudioBus::Music, std::nanf(""));
    EXPECT_EQ(m.busVolume(AudioBus::Music), 0.0f);
    m.SetBusVolume(AudioBus::Music, 7.0f);
    EXPECT_EQ(m.busVolume(AudioBus::Music), 1.0f);
}

TEST(AudioMixer, TheLimiterKeepsAPileOfVoicesUnderTheCeiling) {
    AudioMixer m;
    const AudioClip clip = Constant(0.5f, 20000);
    // Twenty voices of 0.5 add up to 10, so the limiter has to come down to kCeiling / 10 to hold
    // the sum at the ceiling.
    for (uint32_t i = 1; i <= 20; ++i) m.Submit(PlayCmd(clip, i));  // 10x full scale summed
    const Out o = Render(m, 4000);
    EXPECT_LE(o.Peak(), AudioMixer::kCeiling + 1e-6f);
    EXPECT_NEAR(o.Left(3000), AudioMixer::kCeiling, 1e-4f);
    EXPECT_NEAR(m.limiterMinGain(), AudioMixer::kCeiling / 10.0f, 1e-4f);
    // After the pile ends the gain recovers: a single quiet voice comes through unchanged.
    Render(m, 40000);
    // The pile lasted 20000 frames and 44000 have been rendered by now, which leaves the gain
    // 24000 frames in which to climb back.
    const AudioClip quiet = Constant(0.2f, 44100);
    m.Submit(PlayCmd(quiet, 99));
    const Out later = Render(m, 44100);
    EXPECT_NEAR(later.Left(44000), 0.2f, 1e-3f);
}

TEST(AudioMixer, LoopsAndStopsWithAFade) {
    AudioMixer m;
    const AudioClip clip = Constant(0.25f, 300);
    AudioCommand c = PlayCmd(clip, 7, AudioBus::Music);
    c.loop = true;
    m.Submit(c);
    // Frame 4999 lies in the seventeenth pass over the 300 frame clip.
    EXPECT_FLOAT_EQ(Render(m, 5000).Left(4999), 0.25f) << "a loop goes round";
    AudioCommand stop;
    stop.kind = AudioCommand::Kind::Stop;
    stop.voice = 7;
    stop.fadeSeconds = 0.01f;  // 441 frames
    m.Submit(stop);
    const Out o = Render(m, 1000);
    // Frame 220 is about halfway through the fade of 441 frames, so the level lies between silence
    // and 0.25. Frame 500 is past its end.
    EXPECT_LT(o.Left(220), 0.25f);
    EXPECT_GT(o.Left(220), 0.0f);
    EXPECT_EQ(o.Left(500), 0.0f);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(AudioMixer, WhenFullANewEffectIsDroppedButMusicTakesTheOldestEffectsPlace) {
    AudioMixer m;
    const AudioClip clip = Constant(0.001f, 44100);
    for (uint32_t i = 1; i <= AudioMixer::kMaxVoices + 3; ++i) m.Submit(PlayCmd(clip, i));
    Render(m, 10);
    EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
    EXPECT_EQ(m.droppedVoices(), 3);
    const AudioClip music = Constant(0.3f, 44100);
    m.Submit(PlayCmd(music, 500, AudioBus::Music));
    const Out o = Render(m, 10);
    EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
    EXPECT_EQ(m.droppedVoices(), 3);
    // One effect of 0.001 made room for the music, so the sum has kMaxVoices - 1 effects in it.
    // The drop count stays at 3, as an effect that gives up its place is not counted there.
    EXPECT_NEAR(o.Left(5), 0.3f + 0.001f * (AudioMixer::kMaxVoices - 1), 1e-4f);
}

TEST(AudioMixer, BadCommandsAreHarmless) {
    AudioMixer m;
    // A clip without samples, then a null clip, then values out of range go to the same mixer. The
    // silence checked below covers the three together.
    AudioClip empty;
    AudioCommand c = PlayCmd(empty, 1);
    m.Submit(c);
    c.clip = nullptr;
    m.Submit(c);
    const AudioClip clip = Constant(0.25f, 100);
    c = PlayCmd(clip, 2);
    c.gain = std::nanf("");
    c.pitch = -3.0f;
    c.pan = std::numeric_limits<float>::infinity();
    m.Submit(c);
    const Out o = Render(m, 200);
    EXPECT_EQ(o.Peak(), 0.0f) << "a NaN gain plays silence";
    AudioCommand stop;
    stop.kind = AudioCommand::Kind::Stop;
    // No voice has this id, so the stop has nothing to act on and the render after it just has to
    // run through.
    stop.voice = 12345;
    m.Submit(stop);
    Render(m, 10);
}

}  // namespace
}  // namespace engine
