// The game's synthesised sounds: each one is there, starts quickly without a click, stays
// under its peak, the loops join, and the pitch of a pin hit walks up the game's key.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/audio/GameSoundDirector.h"
#include "game/audio/SoundBank.h"

namespace Script::Audio {
namespace {

// Finds a clip by its own name and returns a pointer the bank's entry still owns. A missing name
// gives nullptr, so callers assert on the result before they read from it.
const engine::AudioClip* Named(const std::string& name) {
    for (const auto& e : SoundBank::Entries()) {
        if (e.clip->name == name) return e.clip.get();
    }
    return nullptr;
}

TEST(SoundBank, HoldsEverySoundTheGameAsksFor) {
    for (const char* name :
         {"shot", "pin",         "multiplier",     "modifier",    "blackhole",   "obstacle_hit", "obstacle_break",
          "bomb", "chain_break", "cola_explosion", "star_1",      "star_2",      "star_3",       "won",
          "lost", "click",       "coin",           "music_title", "music_board", "finale_sting"}) {
        const engine::AudioClip* c = Named(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(c->length(), 0.04) << name;
        EXPECT_GT(c->Peak(), 0.1f) << name;
        // The extra 1e-5 leaves room for float rounding in a clip whose loudest sample sits right
        // at 0.9.
        EXPECT_LE(c->Peak(), 0.9f + 1e-5f) << name;
    }
    std::set<std::string> names;
    // insert() reports false in second for a name already in the set. Names must be unique because
    // Named() stops at the first match and would hide a later clip of the same name.
    for (const auto& e : SoundBank::Entries()) EXPECT_TRUE(names.insert(e.clip->name).second) << e.clip->name;
}

TEST(SoundBank, EffectsStartQuicklyAndWithoutAClick) {
    for (const auto& e : SoundBank::Entries()) {
        if (e.rules.bus == engine::AudioBus::Music) continue;
        const auto& s = e.clip->samples;
        const int rate = e.clip->sampleRate;
        EXPECT_LT(std::fabs(s[0]), 0.02f) << e.clip->name << " starts with a jump";
        // Within 15 ms it is at least at a third of its peak: a short attack.
        float early = 0.0f;
        // The bound is integer arithmetic: at 44100 samples per second it is 661 samples. The loop
        // indexes without a size check, so an effect has to be at least 15 ms long.
        for (int i = 0; i < rate * 15 / 1000; ++i) early = std::max(early, std::fabs(s[static_cast<std::size_t>(i)]));
        EXPECT_GT(early, e.clip->Peak() / 3.0f) << e.clip->name;
        EXPECT_LT(std::fabs(s.back()), 0.01f) << e.clip->name << " ends with a jump";
    }
}

TEST(SoundBank, MusicLoopsJoinWithoutASeamAndLimitToOneVoice) {
    for (const char* name : {"music_title", "music_board"}) {
        const engine::AudioClip* c = Named(name);
        ASSERT_NE(c, nullptr);
        // The step from the last sample back to the first is no larger than steps inside the loop.
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < c->samples.size(); ++i) {
            largestStep = std::max(largestStep, std::fabs(c->samples[i] - c->samples[i - 1]));
        }
        // When the loop wraps, the last sample is followed by the first, so that jump is measured
        // like any other step. Staying within the largest step inside the clip means the join is
        // no sharper than the music itself.
        EXPECT_LE(std::fabs(c->samples.front() - c->samples.back()), largestStep) << name;
        EXPECT_GT(c->length(), 10.0) << name;
    }
    for (const auto& e : SoundBank::Entries()) {
        if (e.rules.bus == engine::AudioBus::Music) {
            EXPECT_EQ(e.rules.maxVoices, 1) << e.clip->name;
        }
    }
}

TEST(SoundBank, AHeadlessSystemGetsEverySoundUnmadeWithTheLengthItWillHave) {
    engine::Engine e;
    engine::AudioSystem* quiet = engine::AudioSystem::Install(e, {.openDevice = false, .writeLog = false});
    ASSERT_FALSE(quiet->listening());
    const SoundBank::Ids ids = SoundBank::Register();
    ASSERT_NE(ids.boardMusic, 0);
    // This has to come before the loop below, where Clip() makes the clips on demand.
    EXPECT_FALSE(quiet->ClipMade(ids.boardMusic));
    for (const auto& entry : SoundBank::Entries()) {
        const int id = engine::Audio::Find(entry.clip->name);
        ASSERT_NE(id, 0) << entry.clip->name;
        EXPECT_DOUBLE_EQ(quiet->Length(id), entry.clip->length()) << entry.clip->name;
        // Made on demand, it is the very clip of the bank, whose length the voice limits used.
        EXPECT_EQ(quiet->Clip(id), entry.clip.get()) << entry.clip->name;
    }
}

TEST(SoundBank, WithoutASoundSystemNothingIsRegistered) {
    // No engine or audio system is installed in this test, so the ids stay 0, the value the test
    // above treats as no sound.
    const SoundBank::Ids ids = SoundBank::Register();
    EXPECT_EQ(ids.pin, 0);
    EXPECT_EQ(ids.titleMusic, 0);
}

TEST(PinHitSound, FasterBallsRingHigherOnTheNotesOfTheKey) {
    // Twelve equal semitones double the frequency, so one is a factor of about 1.0595; 7 of them
    // give about 1.498 and 12 give 2.
    const float semitone = std::pow(2.0f, 1.0f / 12.0f);
    struct Case {
        float speed;
        int semitones;
    };
    // The steps 0, 2, 4, 7, 9 and 12 form a major pentatonic scale. A threshold belongs to the
    // higher note: 3.9 stays at the base while 4.0 is already two semitones up. Speeds past 12
    // stay at the octave, but negative, NaN and infinite speeds fall back to the base pitch.
    const Case cases[] = {{0.0f, 0},  {1.0f, 0},   {3.9f, 0},   {4.0f, 2},  {6.5f, 4}, {8.0f, 7},
                          {10.0f, 9}, {12.0f, 12}, {90.0f, 12}, {-5.0f, 0}, {NAN, 0},  {INFINITY, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(GameSoundDirector::PinPitch(c.speed), std::pow(semitone, static_cast<float>(c.semitones)), 1e-4f)
            << c.speed;
    }
    // The finite points fit a tenth of the speed held between 0.25 and 1: speed 1 is raised to
    // 0.25, 5 gives 0.5 and 40 is capped. NaN gets the quietest gain.
    EXPECT_FLOAT_EQ(GameSoundDirector::PinGain(1.0f), 0.25f);
    EXPECT_FLOAT_EQ(GameSoundDirector::PinGain(5.0f), 0.5f);
    EXPECT_FLOAT_EQ(GameSoundDirector::PinGain(40.0f), 1.0f);
    EXPECT_FLOAT_EQ(GameSoundDirector::PinGain(NAN), 0.25f);
    // Far positions stop at 0.6 to a side, so a sound keeps some level in both ears; NaN goes to
    // the centre.
    EXPECT_FLOAT_EQ(GameSoundDirector::Pan(4.0f), 0.5f);
    EXPECT_FLOAT_EQ(GameSoundDirector::Pan(-100.0f), -0.6f);
    EXPECT_FLOAT_EQ(GameSoundDirector::Pan(NAN), 0.0f);
}

}  // namespace
}  // namespace Script::Audio
