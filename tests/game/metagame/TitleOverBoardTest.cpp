// The title overlay over the waiting panel: its cards let a tap through to the start button,
// its buttons keep theirs.
#include "engine/audio/Audio.h"
#include "engine/input/InputScript.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/views/SkinShop.h"
#include "tests/game/ui/InGameUiWorld.h"

namespace {

class TitleOverBoardTest : public InGameUiWorld {
protected:
    // Taps the element at path by feeding the engine scripted input. Script frames are absolute,
    // so they are counted from the current one: at frame 10 the finger goes down at 11 and up at
    // 12, and the three frames run here leave one after the release. A failed ASSERT returns from
    // this helper only; the calling test carries on with its own checks.
    void TapTitle(const std::string& path) {
        engine::Scene* title = engine::SceneManager::GetSceneByName("Title");
        ASSERT_NE(title, nullptr);
        engine::GameObject* canvas = title->FindRoot("TitleCanvas");
        ASSERT_NE(canvas, nullptr);
        engine::Transform* t = canvas->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        // The centre is read from the world rectangle right after this, so the layout has to be
        // current by now.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 c = t->gameObject()->GetComponent<engine::RectTransform>()->worldRect().center();
        const int64_t f = engine::Time::frameCount;
        const std::string json = "[{\"frame\": " + std::to_string(f + 1) + ", \"type\": \"down\", \"x\": " + std::to_string(c.x) +
                                 ", \"y\": " + std::to_string(c.y) + "}, {\"frame\": " + std::to_string(f + 2) +
                                 ", \"type\": \"up\", \"x\": " + std::to_string(c.x) + ", \"y\": " + std::to_string(c.y) + "}]";
        std::string error;
        auto script = engine::InputScript::Parse(json, "tap", error);
        ASSERT_TRUE(script) << error;
        input->SetScript(std::move(*script));
        engine.RunFrames(3);
    }
};

}  // namespace

TEST_F(TitleOverBoardTest, ATapOnASkinButtonOpensThatShopAndDoesNotStartTheLevel) {
    Build();
    engine.RunFrames(40);  // the overlay is up, past the fast buttons' first half second
    ASSERT_NE(engine::SceneManager::GetSceneByName("Title"), nullptr);

    // Starts on the other page, so BALL can only come from the tap.
    SkinShop::shop = SkinShop::ESHOP::CUP;
    TapTitle("SkinCard/BallButton");
    EXPECT_EQ(SkinShop::shop, SkinShop::ESHOP::BALL);
    EXPECT_NE(engine::SceneManager::GetSceneByName("SkinShop"), nullptr);
    EXPECT_NE(gameState->CurrentState.Value(), GameState::Running);  // the button took the tap
}

TEST_F(TitleOverBoardTest, ATapOnTheLevelCardStartsTheLevel) {
    Build();
    engine.RunFrames(40);
    ASSERT_NE(engine::SceneManager::GetSceneByName("Title"), nullptr);
    EXPECT_EQ(Panel(), "WaitingPanel");

    TapTitle("LevelCard");
    EXPECT_EQ(Panel(), "RunningPanel");  // through the card to the start button
    EXPECT_EQ(gameState->CurrentState.Value(), GameState::Running);
}

TEST_F(TitleOverBoardTest, TheSoundSwitchMutesAndUnmutesAndIsStoredWithoutStartingTheLevel) {
    // Has to be stored before Build so that the sound starts switched on and the first tap turns
    // it off. The default of -1 in the reads below tells a missing key from a stored 0.
    engine::SettingsStore::SetInt("isSoundOn", 1);
    Build();
    engine.RunFrames(40);

    TapTitle("SoundCard/SoundSwitch");
    EXPECT_EQ(engine::SettingsStore::GetInt("isSoundOn", -1), 0);
    EXPECT_FALSE(engine::Audio::soundOn());
    EXPECT_EQ(Panel(), "WaitingPanel");  // the switch took the tap
    EXPECT_NE(gameState->CurrentState.Value(), GameState::Running);

    // The same tap again has to undo the first, both in the store and in the audio state.
    TapTitle("SoundCard/SoundSwitch");
    EXPECT_EQ(engine::SettingsStore::GetInt("isSoundOn", -1), 1);
    EXPECT_TRUE(engine::Audio::soundOn());
}
