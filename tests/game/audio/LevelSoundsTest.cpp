// The shipped game scene played headless through the real app: which sounds a level plays and
// when (from the log of sounds in the data folder), the mixed output of the busiest moment
// staying under -1 dBFS, the pause and the background silencing the board, and the sound
// controls of the pause panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/SoundBank.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/gameplay/level/PegfallManager.h"
#include "tests/game/level/LevelTestSupport.h"

namespace pegfall::testing {
namespace {

// One line of the sound log. Log fills it by position, so the order of the fields must match the
// order there.
struct Played {
    double time;
    int64_t frame;
    std::string sound;
    std::string bus;
    double pitch;
    bool loop;
};

class LevelSounds : public LevelTest {
protected:
    // Reads the whole log again on each call, so it shows what has been written up to now. A
    // frame's sounds are written at its end, which is why tests run a few more frames before
    // calling it. A missing "loop" counts as false; the other keys must be present.
    std::vector<Played> Log() const {
        std::vector<Played> out;
        std::ifstream in(dataDir / "sounds.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            out.push_back({j["time"].get<double>(), j["frame"].get<int64_t>(), j["sound"].get<std::string>(),
                           j["bus"].get<std::string>(), j["pitch"].get<double>(), j.value("loop", false)});
        }
        return out;
    }
    // Keeps the order of the log, so the entries of one sound can be compared with their
    // neighbours in time.
    static std::vector<Played> Only(const std::vector<Played>& log, const std::string& sound) {
        std::vector<Played> out;
        std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                     [&](const Played& p) { return p.sound == sound; });
        return out;
    }
    // Plays the first level with the given aim, for at most 60 seconds. The aim must be one that
    // AimPlan::Parse accepts, because its result is used directly.
    AutoplayResult Play(const char* aim, GameApp& game) {
        AutoplayOptions o;
        o.level = 0;
        std::string error;
        o.aim = *AimPlan::Parse(aim, error);
        o.maxSeconds = 60.0;
        return Autoplay::Play(game, o);
    }
    /// Presses the button at `path` under the canvas.
    static void Press(const std::string& path) {
        engine::Transform* t = engine::GameObject::Find("Canvas")->transform()->Find(path);
        // The assertion leaves only this helper: a wrong path fails the test, but the test goes on
        // with its next line.
        ASSERT_NE(t, nullptr) << path;
        t->gameObject()->GetComponent<engine::Button>()->Press();
    }
    // Returns a marker for a missing path, so the comparison fails with a readable value instead
    // of following a null pointer.
    static std::string TextAt(const std::string& path) {
        engine::Transform* t = engine::GameObject::Find("Canvas")->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<engine::Text>()->text : "(missing)";
    }
};

TEST_F(LevelSounds, AWonLevelPlaysItsSoundsAtTheirMoments) {
    GameApp& game = Start();
    ASSERT_NE(engine::AudioSystem::Current(), nullptr);
    const AutoplayResult r = Play("angle:0", game);
    ASSERT_EQ(r.outcome, "success") << r.ToJson();
    game.engine().RunFrames(2);  // the last frame's sounds are written at its end
    const std::vector<Played> log = Log();
    ASSERT_FALSE(log.empty());

    // The title loop while the level waits, then the board loop from the start tap on.
    EXPECT_EQ(log.front().sound, "music_title");
    EXPECT_TRUE(log.front().loop);
    const auto board = Only(log, "music_board");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(Only(log, "click").size(), 1u) << "the start tap";
    // The tap and the board music share a frame, which ties the music's start to the tap. The
    // checks below use that moment as time zero.
    EXPECT_EQ(Only(log, "click")[0].frame, board[0].frame);

    // A shot for every ball poured, in the frame it was poured (shot times count from the start).
    const auto shots = Only(log, "shot");
    ASSERT_EQ(static_cast<int>(shots.size()), r.ballLimit);
    const double start = board[0].time;
    // One frame of slack plus a millisecond for rounding, since a sound is logged in the frame its
    // shot falls into.
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_NEAR(shots[i].time - start, r.shotTimes[i], 1.0 / 60 + 1e-3) << i;

    // Pins ring while balls fall, limited, on notes of the key.
    const auto pins = Only(log, "pin");
    EXPECT_GT(pins.size(), 20u);
    // Allowed notes in semitones above the base note. Pitch is a frequency ratio, so 12 * log2
    // turns it into semitones: 1.5 gives 7.02, rounded to 7, and 2.0 gives 12, the octave.
    const std::set<int> key = {0, 2, 4, 7, 9, 12};
    for (const Played& p : pins) {
        EXPECT_TRUE(key.count(static_cast<int>(std::lround(12.0 * std::log2(p.pitch))))) << p.pitch;
    }
    // Neighbouring pin sounds keep at least 35 ms apart however many balls hit at once; the
    // millisecond allows for rounding in the log.
    for (std::size_t i = 1; i < pins.size(); ++i) EXPECT_GE(pins[i].time - pins[i - 1].time, 0.035 - 1e-3);

    // The first map is pins only: no zone makes a sound.
    for (const char* zone : {"multiplier", "modifier", "blackhole", "obstacle_hit", "obstacle_break", "bomb"}) {
        // Sounds from zones this map does not have would mean that a hit was attributed to the
        // wrong kind of object.
        EXPECT_TRUE(Only(log, zone).empty()) << zone;
    }

    // Each star once, in order, while the balls arrive.
    const auto s1 = Only(log, "star_1"), s2 = Only(log, "star_2"), s3 = Only(log, "star_3");
    ASSERT_EQ(s1.size(), 1u);
    ASSERT_EQ(s2.size(), 1u);
    ASSERT_EQ(s3.size(), 1u);
    // Equal times are allowed, because two stars can be reached in the same frame.
    EXPECT_LE(s1[0].time, s2[0].time);
    EXPECT_LE(s2[0].time, s3[0].time);
    EXPECT_LT(s3[0].time - start, r.decisionSeconds);

    // The finale: the sting at the decision, a break per chain, the cola, then the jingle and the
    // coins at the booking.
    const auto sting = Only(log, "finale_sting");
    ASSERT_EQ(sting.size(), 1u);
    EXPECT_EQ(sting[0].bus, "music");
    // Two frames of slack here, against one for the shots and the booking.
    EXPECT_NEAR(sting[0].time - start, r.decisionSeconds, 2.0 / 60 + 1e-3);
    EXPECT_EQ(static_cast<int>(Only(log, "chain_break").size()), r.chainsBroken);
    const auto cola = Only(log, "cola_explosion");
    ASSERT_EQ(cola.size(), 1u);
    const auto won = Only(log, "won");
    ASSERT_EQ(won.size(), 1u);
    EXPECT_NEAR(won[0].time - start, r.bookingSeconds, 1.0 / 60 + 1e-3);
    // The two may share a frame, but the jingle must not come before the cola.
    EXPECT_LE(cola[0].time, won[0].time);
    EXPECT_EQ(Only(log, "coin").size(), 1u);
    EXPECT_TRUE(Only(log, "lost").empty());
    EXPECT_TRUE(r.errors.empty()) << r.ToJson();
}

// Each shipped map's zones, each with its sound at its pitch (semitones from the recipe's note).
struct ZoneSounds {
    // The map's expected name, checked after the run, so that an index leading to another map
    // fails as such and not as a missing sound.
    const char* map;
    // Counts from zero within its own list: Map02 is level 1, and CPI01 is level 0 of the list
    // chosen by the cpi flag.
    int level;
    bool cpi;
    const char* aim;
    // Pairs of sound name and pitch in semitones. A map may play further sounds without failing.
    std::vector<std::pair<std::string, int>> expected;
};

class MapSounds : public LevelSounds, public ::testing::WithParamInterface<ZoneSounds> {};

TEST_P(MapSounds, EveryZoneOfTheMapSoundsAtItsPitch) {
    const ZoneSounds& z = GetParam();
    GameApp& game = Start();
    // Sets up its own options, because the Play helper is fixed to level 0 of the ordinary maps.
    AutoplayOptions o;
    o.level = z.level;
    o.cpiMaps = z.cpi;
    std::string error;
    o.aim = *AimPlan::Parse(z.aim, error);
    o.maxSeconds = 60.0;
    const AutoplayResult r = Autoplay::Play(game, o);
    ASSERT_EQ(r.mapName, z.map);
    ASSERT_EQ(r.outcome, "success") << r.ToJson();
    game.engine().RunFrames(2);
    std::set<std::pair<std::string, int>> heard;
    // The set folds repeats together, so it answers whether a sound was heard at a pitch, not how
    // often. A ratio of about 1.335 becomes 5 semitones and about 0.595 becomes -9.
    for (const Played& p : Log()) heard.insert({p.sound, static_cast<int>(std::lround(12.0 * std::log2(p.pitch)))});
    for (const auto& e : z.expected) EXPECT_TRUE(heard.count(e)) << e.first << " at " << e.second << " semitones";
}

// Each aim is chosen so that the balls reach the listed zones and the level is still won, as the
// test demands success. A change to a map or to the physics can therefore call for a new angle.
// The last argument names each case after its map, so map names must be unique and valid as test
// names.
INSTANTIATE_TEST_SUITE_P(
    Maps, MapSounds,
    ::testing::Values(
        ZoneSounds{"Map02", 1, false, "angle:-20", {{"multiplier", 0}}},
        ZoneSounds{"Map03", 2, false, "angle:30", {{"modifier", 5}}},
        ZoneSounds{"Map04", 3, false, "angle:-40", {{"blackhole", 0}}},
        ZoneSounds{"Map06", 5, false, "angle:-10", {{"obstacle_hit", 0}, {"obstacle_break", 0}}},
        ZoneSounds{"Map07", 6, false, "angle:-10", {{"obstacle_hit", 0}, {"bomb", 0}}},
        ZoneSounds{"Map08", 7, false, "angle:20", {{"bomb", 0}}},
        ZoneSounds{"Map10", 9, false, "angle:-50", {{"multiplier", 2}}},
        ZoneSounds{"CPI02", 1, true, "angle:55", {{"blackhole", 0}, {"modifier", 5}, {"modifier", -4}, {"modifier", -9}}},
        ZoneSounds{"CPI03", 2, true, "sweep", {{"bomb", 0}, {"obstacle_break", 0}, {"modifier", 0}, {"multiplier", 2}}},
        ZoneSounds{"CPI01", 0, true, "angle:15", {{"multiplier", 0}, {"bomb", 0}, {"obstacle_hit", 0}}}),
    [](const ::testing::TestParamInfo<ZoneSounds>& info) { return std::string(info.param.map); });

TEST_F(LevelSounds, ALostLevelStopsTheMusicAndPlaysTheLostJingleOnly) {
    GameApp& game = Start();
    const AutoplayResult r = Play("angle:50", game);
    ASSERT_EQ(r.outcome, "fail") << r.ToJson();
    game.engine().RunFrames(2);
    const std::vector<Played> log = Log();
    ASSERT_EQ(Only(log, "lost").size(), 1u);
    // The board music starts with the level, so the gap between the two entries is the time to the
    // decision, within two frames.
    EXPECT_NEAR(Only(log, "lost")[0].time - Only(log, "music_board")[0].time, r.decisionSeconds, 2.0 / 60 + 1e-3);
    // The first two stars are not in the list, since a lost level may still have reached them.
    for (const char* none : {"won", "finale_sting", "cola_explosion", "chain_break", "coin", "star_3"}) {
        EXPECT_TRUE(Only(log, none).empty()) << none;
    }
    // Zero means that no music is playing.
    EXPECT_EQ(engine::AudioSystem::Current()->currentMusic(), 0);

    // Retrying goes back to the title loop.
    Press("FailPanel/Retry");
    game.engine().RunFrames(2);
    const std::vector<Played> after = Log();
    // The title loop must be the last entry, after anything logged for the button press itself.
    EXPECT_EQ(after.back().sound, "music_title");
}

TEST_F(LevelSounds, TheBusiestMomentStaysBelowMinusOneDecibel) {
    // Set before the app starts, because the stored volumes are read at start.
    engine::SettingsStore::SetInt("musicVolume", 100);  // worst case: every fader up
    engine::SettingsStore::SetInt("effectsVolume", 100);
    GameApp& game = Start();
    std::vector<float> out;
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    // The samples are interleaved left and right, so each block holds two floats per frame; the
    // callback appends them to one long recording.
    audio->RenderOffline([&out](const float* s, int frames) { out.insert(out.end(), s, s + 2 * frames); });
    // Clears the mixer's figures, so the limiter gain and the dropped voices below belong to this
    // level alone.
    audio->mixer().ResetStats();
    const AutoplayResult r = Play("angle:0", game);
    ASSERT_EQ(r.outcome, "success") << r.ToJson();
    game.engine().RunFrames(120);  // the cola and the jingle ring out
    // 441000 floats are 220500 stereo frames, or five seconds at 44100 a second. A shorter
    // recording would make the peak meaningless.
    ASSERT_GT(out.size(), 44100u * 10);

    float peak = 0.0f;
    double sumSquares = 0.0;
    for (float s : out) {
        // The largest sample of either channel. The squares are summed as double, because a float
        // would lose small samples once the sum has grown.
        peak = std::max(peak, std::fabs(s));
        sumSquares += static_cast<double>(s) * s;
    }
    const double peakDb = 20.0 * std::log10(peak);
    // -1 dB is an amplitude of about 0.891 where 1.0 is full scale.
    EXPECT_LT(peakDb, -1.0) << "peak " << peakDb << " dBFS";
    RecordProperty("peakDb", std::to_string(peakDb));
    RecordProperty("limiterMinGain", std::to_string(audio->mixer().limiterMinGain()));
    // The root mean square must exceed 0.02, about -34 dB, since a silent recording would pass the
    // peak check just as well.
    EXPECT_GT(std::sqrt(sumSquares / out.size()), 0.02) << "the level is not silent";
    // The balance leaves headroom: the limiter never has to pull the mix down by more than 6 dB.
    EXPECT_GT(audio->mixer().limiterMinGain(), 0.5f);
    EXPECT_EQ(audio->mixer().droppedVoices(), 0);
}

TEST_F(LevelSounds, EverySoundAtOnceIsHeldUnderTheCeilingByTheLimiter) {
    engine::SettingsStore::SetInt("musicVolume", 100);
    GameApp& game = Start();
    std::string error;
    // Only opens the scene and plays no level; the sounds are triggered by hand below.
    ASSERT_NE(Autoplay::OpenGameScene(game, error), nullptr) << error;
    std::vector<float> out;
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    audio->RenderOffline([&out](const float* s, int frames) { out.insert(out.end(), s, s + 2 * frames); });
    const Script::Audio::SoundBank::Ids ids = Script::Audio::SoundBank::Register();
    for (const auto& e : Script::Audio::SoundBank::Entries()) {
        const int id = engine::Audio::Find(e.clip->name);
        // Eight copies of each sound at full gain, all panned to the same side, so they pile up in
        // one channel instead of being shared between two.
        for (int i = 0; i < 8; ++i) engine::Audio::Play(id, {.gain = 1.0f, .pan = -1.0f});
    }
    engine::Audio::PlayMusic(ids.boardMusic, 0.0f);
    game.engine().RunFrames(120);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(20.0 * std::log10(peak), -1.0);
    // A gain below 1 shows that the limiter really worked; without this check, a mix that was
    // merely quiet would pass too.
    EXPECT_LT(audio->mixer().limiterMinGain(), 1.0f) << "a pile-up this large needs the limiter";
}

TEST_F(LevelSounds, PausingHoldsTheBoardsSoundsWhileTheClicksGoOn) {
    // Fixed for the length of the test and cleared on its last line, so that it does not carry
    // over into other tests.
    Moravel::BuildTools::BuildSetting::SetDevOverride(false);
    GameApp& game = Start();
    std::string error;
    ASSERT_NE(Autoplay::OpenGameScene(game, error), nullptr) << error;
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    // Stands in for the start tap: the running panel and its pause button are used only after
    // this.
    Press("WaitingPanel");
    game.engine().RunFrames(5);
    EXPECT_FALSE(audio->mixer().busPaused(engine::AudioBus::Effects));
    // Counted just before the pause, so the check for exactly one more entry shows that the click
    // came through and no board sound did.
    const std::size_t before = Log().size();
    Press("RunningPanel/Pause");
    game.engine().RunFrames(3);
    // Time stands still for the game, yet frames keep running, and the click goes out on the UI
    // bus, which is not paused.
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(audio->mixer().busPaused(engine::AudioBus::Effects));
    EXPECT_TRUE(audio->mixer().busPaused(engine::AudioBus::Music));
    EXPECT_FALSE(audio->mixer().busPaused(engine::AudioBus::Ui));
    const auto log = Log();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_EQ(log.back().sound, "click");
    EXPECT_EQ(log.back().bus, "ui");

    // Sending the app to the background pauses the mixer as a whole, apart from the single buses.
    // Coming back lifts only that, while the pause panel is still open.
    engine::Application::NotifyPause(true);
    EXPECT_TRUE(audio->mixer().allPaused());
    engine::Application::NotifyPause(false);
    EXPECT_FALSE(audio->mixer().allPaused());

    Press("PausePanel/Resume");
    game.engine().RunFrames(2);
    EXPECT_FALSE(audio->mixer().busPaused(engine::AudioBus::Effects));
    Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
}

TEST_F(LevelSounds, ThePausePanelsControlsStoreAndApplyTheVolumes) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(false);
    GameApp& game = Start();
    std::string error;
    ASSERT_NE(Autoplay::OpenGameScene(game, error), nullptr) << error;
    engine::AudioMixer& mixer = engine::AudioSystem::Current()->mixer();
    Press("WaitingPanel");
    game.engine().RunFrames(2);
    Press("RunningPanel/Pause");
    game.engine().RunFrames(2);
    // The starting values with nothing stored yet: music at 70 and effects at 100.
    EXPECT_EQ(TextAt("PausePanel/Sound/Music/Value"), "MUSIC 70%");
    EXPECT_EQ(TextAt("PausePanel/Sound/Effects/Value"), "EFFECTS 100%");

    // Each press moves a volume by 10: music goes from 70 to 60 to 50. For the effects, Up at 100
    // changes nothing, so one Down leads to 90; a value that had run past the top would show 100
    // here.
    Press("PausePanel/Sound/Music/Down");
    Press("PausePanel/Sound/Music/Down");
    Press("PausePanel/Sound/Effects/Up");  // already at the top
    Press("PausePanel/Sound/Effects/Down");
    EXPECT_EQ(TextAt("PausePanel/Sound/Music/Value"), "MUSIC 50%");
    EXPECT_EQ(TextAt("PausePanel/Sound/Effects/Value"), "EFFECTS 90%");
    EXPECT_EQ(engine::SettingsStore::GetInt("musicVolume"), 50);
    EXPECT_EQ(engine::SettingsStore::GetInt("effectsVolume"), 90);
    // The bus gain is the square of the stored percentage: 0.5 * 0.5 = 0.25 for music and 0.9 *
    // 0.9 = 0.81 for effects.
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::AudioBus::Music), 0.25f);
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::AudioBus::Effects), 0.81f);

    engine::Transform* sw = engine::GameObject::Find("Canvas")->transform()->Find("PausePanel/Sound/SoundSwitch");
    ASSERT_NE(sw, nullptr);
    auto* toggle = sw->gameObject()->GetComponent<engine::Toggle>();
    EXPECT_TRUE(toggle->isOn());
    // Switching the toggle mutes the mixer and stores 0 at once, without a separate step to save
    // it.
    toggle->SetIsOn(false);
    EXPECT_TRUE(mixer.muted());
    EXPECT_EQ(engine::SettingsStore::GetInt("isSoundOn"), 0);

    // The choices last: the next start reads them back, and the panel shows them.
    Start();
    // From here on the test uses app and asks for the current audio system again, because game and
    // mixer were taken from the first start.
    ASSERT_NE(Autoplay::OpenGameScene(*app, error), nullptr) << error;
    EXPECT_TRUE(engine::AudioSystem::Current()->mixer().muted());
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current()->mixer().busVolume(engine::AudioBus::Music), 0.25f);
    Press("WaitingPanel");
    app->engine().RunFrames(2);
    Press("RunningPanel/Pause");
    app->engine().RunFrames(2);
    EXPECT_EQ(TextAt("PausePanel/Sound/Music/Value"), "MUSIC 50%");
    // Looked up afresh, since the earlier pointer belongs to the scene of the first start.
    sw = engine::GameObject::Find("Canvas")->transform()->Find("PausePanel/Sound/SoundSwitch");
    EXPECT_FALSE(sw->gameObject()->GetComponent<engine::Toggle>()->isOn());
    Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
}

}  // namespace
}  // namespace pegfall::testing
