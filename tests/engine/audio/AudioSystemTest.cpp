/*
 * Runs the sound system inside a whole engine whose frames are stepped by hand. It is judged by
 * the samples given to an offline callback, the lines of the sound log, the stored settings and
 * the state of its mixer. Calls on Audio reach the system installed on the present engine, so
 * replacing the engine plays the part of a relaunch over the same data folder. The data path, the
 * settings and the time scale outlive an engine, which is why set-up and tear-down bring them back
 * to a known state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {

// The length is cut to whole samples at 44100 per second: 0.5 s gives 22050.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float value, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<std::size_t>(seconds * 44100), value);
    return c;
}

/// An engine with the sound system mixing on the frame (no device), its output collected, over
/// a data folder of its own.
class AudioSystemTest : public ::testing::Test {
protected:
    // The path is set and the settings are reloaded before the engine exists, because installing
    // the sound system reads the stored volumes. The process id and the test name in the folder's
    // name keep test processes that run side by side apart.
    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() / ("pegfall-audio-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        SettingsStore::Reload();
        engine = std::make_unique<Engine>();
        AudioOptions o;
        o.openDevice = false;
        audio = AudioSystem::Install(*engine, o);
        // The callback gets interleaved stereo, so a block of n frames adds 2 * n floats to out.
        audio->RenderOffline([this](const float* s, int frames) { out.insert(out.end(), s, s + 2 * frames); });
    }
    // The engine goes first, while its folder still exists. The reload comes last, so that the
    // next test doesn't start with values read from the folder just removed.
    void TearDown() override {
        engine.reset();
        Time::timeScale = 1.0f;
        std::filesystem::remove_all(dataDir);
        SettingsStore::Reload();
    }
    // The argument is an index into the interleaved floats, as out.size() gives it, and not a
    // frame number. With nothing after it the peak is 0.
    float PeakFrom(std::size_t sample) const {
        float p = 0.0f;
        for (std::size_t i = sample; i < out.size(); ++i) p = std::max(p, std::fabs(out[i]));
        return p;
    }
    // One JSON object to a line. A malformed line makes parse throw, which fails the test, and a
    // log that isn't there gives an empty list.
    std::vector<nlohmann::json> LogLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir / "sounds.jsonl");
        for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
        return lines;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    // Belongs to the engine made in SetUp. A test that resets the engine has to use the pointer
    // from its own Install instead.
    AudioSystem* audio = nullptr;
    std::vector<float> out;
};

TEST_F(AudioSystemTest, RegisteringANameTwiceKeepsTheFirstClip) {
    const int a = Audio::Register(Clip("pop", 0.1f, 0.1), {});
    const int b = Audio::Register(Clip("pop", 0.9f, 0.5), {.maxVoices = 9});
    EXPECT_EQ(a, b);
    EXPECT_EQ(Audio::Find("pop"), a);
    EXPECT_EQ(Audio::Find("nope"), 0);
    EXPECT_FLOAT_EQ(audio->Clip(a)->samples[0], 0.1f);
    // The limits of the second call are ignored along with its clip: 4 is the default, not the 9
    // asked for.
    EXPECT_EQ(audio->Rules(a)->maxVoices, 4);
    // Id 0 stands for no sound. It is what a failed registration or search returns, and playing it
    // is refused like an unknown id.
    EXPECT_EQ(Audio::Register(nullptr, {}), 0);
    EXPECT_FALSE(Audio::Play(0));
    EXPECT_FALSE(Audio::Play(77));
}

TEST_F(AudioSystemTest, VoiceLimitsHoldAStormOfStartsToAFewVoices) {
    const int pin = Audio::Register(Clip("pin", 0.01f, 0.2), {.maxVoices = 3, .minInterval = 0.03});
    int started = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // 1000 tries in a frame, 60000 in all, of which the limits let through a few dozen at
        // most.
        for (int i = 0; i < 1000; ++i) started += Audio::Play(pin) ? 1 : 0;
        engine->RunFrames(1);
        EXPECT_LE(audio->mixer().activeVoices(), 3) << frame;
    }
    // One start per frame at most (the 0.03 s spacing is two frames at 60 fps) and never more
    // than three sounding: a 0.2 s voice makes room again after 12 frames.
    EXPECT_GE(started, 14);
    // The spacing alone would allow 60 / 2 = 30 starts in these 60 frames. With three voices per
    // 0.2 s the count comes to about 15.
    EXPECT_LE(started, 30);
    EXPECT_EQ(audio->played(), started);
    const auto lines = LogLines();
    ASSERT_EQ(static_cast<int>(lines.size()), started);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The small slack takes up rounding in the times written to the log.
        EXPECT_GE(lines[i]["time"].get<double>() - lines[i - 1]["time"].get<double>(), 0.03 - 1e-6);
    }
    EXPECT_EQ(lines[0]["sound"], "pin");
    EXPECT_EQ(lines[0]["bus"], "effects");
}

TEST_F(AudioSystemTest, TheLogNamesEachSoundWithItsTimeFrameGainAndPitch) {
    const int shot = Audio::Register(Clip("shot", 0.1f, 0.1), {.gain = 0.5f});
    const int loop = Audio::Register(Clip("loop", 0.1f, 1.0), {.bus = AudioBus::Music});
    // 30 frames at 60 per second put the next sound at 0.5 s and frame 30, which the log has to
    // show.
    engine->RunFrames(30);
    Audio::Play(shot, {.gain = 0.5f, .pitch = 1.5f});
    Audio::PlayMusic(loop);
    Audio::PlayMusic(loop);  // already playing: nothing new
    engine->RunFrames(1);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["sound"], "shot");
    EXPECT_NEAR(lines[0]["time"].get<double>(), 0.5, 1e-3);
    EXPECT_EQ(lines[0]["frame"].get<int>(), 30);
    // The gain in the sound's rules and the gain of this one play are multiplied: 0.5 * 0.5 =
    // 0.25.
    EXPECT_NEAR(lines[0]["gain"].get<double>(), 0.25, 1e-6);
    EXPECT_NEAR(lines[0]["pitch"].get<double>(), 1.5, 1e-6);
    // The key is left out for a sound that doesn't loop, so a reader of the log must not expect a
    // false there.
    EXPECT_FALSE(lines[0].contains("loop"));
    EXPECT_EQ(lines[1]["sound"], "loop");
    EXPECT_EQ(lines[1]["bus"], "music");
    EXPECT_TRUE(lines[1]["loop"].get<bool>());
    EXPECT_EQ(Audio::currentMusic(), loop);
}

TEST_F(AudioSystemTest, ANewRunStartsTheLogAfresh) {
    const int shot = Audio::Register(Clip("shot", 0.1f, 0.1), {});
    Audio::Play(shot);
    engine->RunFrames(1);
    ASSERT_EQ(LogLines().size(), 1u);
    // The data folder stays while the engine is replaced, so one line at the end shows that the
    // second run emptied the log rather than adding to it.
    engine.reset();
    engine = std::make_unique<Engine>();
    AudioSystem::Install(*engine, {.openDevice = false});
    const int again = Audio::Register(Clip("again", 0.1f, 0.1), {});
    Audio::Play(again);
    engine->RunFrames(1);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["sound"], "again");
}

TEST_F(AudioSystemTest, EffectsAndMusicPauseWithTheGameInterfaceSoundsDoNot) {
    const int hum = Audio::Register(Clip("hum", 0.2f, 5.0), {});
    const int click = Audio::Register(Clip("click", 0.1f, 5.0), {.bus = AudioBus::Ui});
    const int loop = Audio::Register(Clip("loop", 0.05f, 5.0), {.bus = AudioBus::Music});
    // Full music volume makes the loop count with its own 0.05 in the sums below: 0.2 + 0.05 =
    // 0.25, and 0.35 once the click joins in.
    Audio::SetMusicPercent(100);
    Audio::Play(hum);
    Audio::PlayMusic(loop, 0.0f);
    engine->RunFrames(10);
    EXPECT_NEAR(out.back(), 0.25f, 1e-4f);
    Time::timeScale = 0.0f;
    // These two frames let the paused buses fall silent before the mark. Otherwise their last
    // samples would count in the peak.
    engine->RunFrames(2);
    std::size_t mark = out.size();
    Audio::Play(click);
    engine->RunFrames(10);
    EXPECT_NEAR(out.back(), 0.1f, 1e-4f) << "only the click sounds while paused";
    EXPECT_NEAR(PeakFrom(mark), 0.1f, 1e-4f);
    Time::timeScale = 1.0f;
    engine->RunFrames(2);
    EXPECT_NEAR(out.back(), 0.35f, 1e-4f);
}

TEST_F(AudioSystemTest, TheBackgroundSilencesEverything) {
    const int click = Audio::Register(Clip("click", 0.1f, 5.0), {.bus = AudioBus::Ui});
    Audio::Play(click);
    engine->RunFrames(5);
    // Unlike a time scale of 0, this silences the interface bus too. The mark is taken before
    // another frame runs, so not even a short tail may follow.
    Application::NotifyPause(true);
    std::size_t mark = out.size();
    engine->RunFrames(20);
    EXPECT_EQ(PeakFrom(mark), 0.0f);
    Application::NotifyPause(false);
    mark = out.size();
    engine->RunFrames(5);
    EXPECT_NEAR(PeakFrom(mark), 0.1f, 1e-4f);
}

TEST_F(AudioSystemTest, VolumesAndMuteAreStoredAndApplied) {
    EXPECT_EQ(Audio::musicPercent(), AudioSettings::kDefaultMusic);
    EXPECT_EQ(Audio::effectsPercent(), 100);
    EXPECT_TRUE(Audio::soundOn());
    Audio::SetEffectsPercent(50);
    Audio::SetMusicPercent(250);
    Audio::SetSoundOn(false);
    EXPECT_EQ(SettingsStore::GetInt("effectsVolume"), 50);
    EXPECT_EQ(SettingsStore::GetInt("musicVolume"), 100);
    EXPECT_EQ(SettingsStore::GetInt("isSoundOn"), 0);
    // The percentage reaches the mixer squared: 50 gives 0.5 * 0.5 = 0.25 and 100 gives 1. The 250
    // was already cut to 100 when it was stored.
    EXPECT_FLOAT_EQ(audio->mixer().busVolume(AudioBus::Effects), 0.25f);
    EXPECT_FLOAT_EQ(audio->mixer().busVolume(AudioBus::Music), 1.0f);
    EXPECT_TRUE(audio->mixer().muted());

    // A later start (a relaunch) reads them back; a hand-edited value out of range is clamped.
    SettingsStore::SetInt("effectsVolume", -40);
    SettingsStore::Reload();
    engine.reset();
    engine = std::make_unique<Engine>();
    AudioSystem* again = AudioSystem::Install(*engine, {.openDevice = false});
    // The stored -40 counts as 0 percent, while the music volume and the mute come back as they
    // were set above.
    EXPECT_FLOAT_EQ(again->mixer().busVolume(AudioBus::Effects), 0.0f);
    EXPECT_FLOAT_EQ(again->mixer().busVolume(AudioBus::Music), 1.0f);
    EXPECT_TRUE(again->mixer().muted());
}

TEST_F(AudioSystemTest, WithoutASystemEveryCallIsANoOp) {
    // With the engine gone no system is current, and the calls on Audio must return 0 or false
    // instead of reaching for one.
    engine.reset();
    ASSERT_EQ(AudioSystem::Current(), nullptr);
    EXPECT_EQ(Audio::Register(Clip("x", 0.1f, 0.1), {}), 0);
    EXPECT_FALSE(Audio::Play(1));
    Audio::PlayMusic(1);
    Audio::PlaySting(1);
    Audio::StopMusic();
    EXPECT_EQ(Audio::currentMusic(), 0);
}

TEST_F(AudioSystemTest, ALazySoundIsMadeOnlyOnceSomethingListens) {
    // A system with no device and no capture, as a headless run has: nothing can be heard.
    engine.reset();
    engine = std::make_unique<Engine>();
    AudioSystem* quiet = AudioSystem::Install(*engine, {.openDevice = false});
    ASSERT_FALSE(quiet->listening());
    Audio::SetMusicPercent(100);
    // The makers count themselves through a reference to this local, so none of them may run after
    // the test body ends.
    int made = 0;
    auto lazy = [&made](const std::string& name, float value, double seconds) {
        return LazyClip{name, seconds, [&made, name, value, seconds] {
                            ++made;
                            return Clip(name, value, seconds);
                        }};
    };
    // With one voice and no spacing, the refusal of the second play below can come only from the
    // voice still counted as sounding.
    const int hit = Audio::Register(lazy("hit", 0.1f, 0.2), {.maxVoices = 1, .minInterval = 0.0});
    const int loop = Audio::Register(lazy("loop", 0.05f, 2.0), {.bus = AudioBus::Music});
    EXPECT_EQ(Audio::Register(lazy("hit", 0.9f, 1.0), {}), hit) << "the first entry of a name stays";
    EXPECT_TRUE(Audio::Play(hit));
    EXPECT_FALSE(Audio::Play(hit)) << "its limits hold on the stated length while unmade";
    Audio::PlayMusic(loop, 0.0f);
    engine->RunFrames(3);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(quiet->ClipMade(hit));
    // The length comes from the 2.0 s stated at registration, as there are no samples yet to
    // count.
    EXPECT_DOUBLE_EQ(quiet->Length(loop), 2.0);
    EXPECT_EQ(quiet->played(), 2);
    EXPECT_EQ(LogLines().size(), 2u) << "what is played is logged all the same";
    EXPECT_EQ(quiet->mixer().activeVoices(), 0);

    // A listener comes: the loop already playing is heard from now on, the effect once played again.
    std::vector<float> heard;
    quiet->RenderOffline([&heard](const float* s, int frames) { heard.insert(heard.end(), s, s + 2 * frames); });
    EXPECT_TRUE(quiet->listening());
    engine->RunFrames(2);
    ASSERT_FALSE(heard.empty());
    // Just the loop is heard. The hit was played while nothing listened and is not made up for
    // later.
    EXPECT_NEAR(heard.back(), 0.05f, 1e-4f);
    engine->RunFrames(12);  // the hit's 0.2 s voice is over
    EXPECT_TRUE(Audio::Play(hit));
    engine->RunFrames(1);
    // The loop and the new hit together: 0.05 + 0.1 = 0.15.
    EXPECT_NEAR(heard.back(), 0.15f, 1e-4f);
    // One call for each of the two sounds. The maker given with the second registration of "hit"
    // did not run.
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(quiet->ClipMade(hit));
    EXPECT_FLOAT_EQ(quiet->Clip(hit)->samples[0], 0.1f);

    // A maker that fails: the sound is not heard and says so, once.
    const int broken = Audio::Register(LazyClip{"broken", 0.1, [] { return std::shared_ptr<const AudioClip>(); }}, {});
    EXPECT_FALSE(Audio::Play(broken));
    EXPECT_EQ(quiet->Clip(broken), nullptr);
}

TEST_F(AudioSystemTest, TheDummyDriverOpensHeadless) {
    engine.reset();
    engine = std::make_unique<Engine>();
    AudioSystem* dev = AudioSystem::Install(*engine, {.openDevice = true, .headless = true});
    // Whether a driver opens depends on the machine, so a failure here skips the test instead of
    // failing it.
    if (!dev->deviceOpen()) GTEST_SKIP() << "no sound driver could be opened here";
    EXPECT_EQ(dev->driver(), "dummy");
    const int shot = Audio::Register(Clip("shot", 0.1f, 0.1), {});
    EXPECT_TRUE(Audio::Play(shot));
    engine->RunFrames(3);
    EXPECT_EQ(LogLines().size(), 1u);
}

}  // namespace
}  // namespace engine
