// The look on the shipped game scene: the palette per theme and what the labels read on, the
// trail and the mark that follow a ball's colour, the colour-blind switch and its stored choice,
// and the board effects, which must leave the game's random sequence alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/look/BallColorMark.h"
#include "game/gameplay/look/BallLook.h"
#include "game/gameplay/look/BoardEffects.h"
#include "game/gameplay/look/BoardLook.h"
#include "game/gameplay/look/ColorBlindMode.h"
#include "game/gameplay/moving/ThemeManager.h"
#include "game/gameplay/shared/BoardCues.h"
#include "tests/game/ui/InGameUiWorld.h"

namespace {

using Script::Look::BallLook;
using Script::Look::BallMark;
using Theme_ = Theme::gameTheme;

// Dark comes last, so a test that walks this list ends with the board in dark.
constexpr Theme_ kThemes[] = {Theme_::NORMAL, Theme_::WOOD, Theme_::DARK};
const char* ThemeName(Theme_ t) { return t == Theme_::NORMAL ? "normal" : t == Theme_::WOOD ? "wood" : "dark"; }

// Alpha is left out because the two ends of a trail differ in it on purpose. The tolerance takes
// in rounding from blending, yet one step of a colour byte, 1/255 or about 0.004, still counts as
// different.
bool SameRgb(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f;
}

// The helpers look up live objects of the scene, so a test has to call Build() before it uses any
// of them.
class LookSceneTest : public InGameUiWorld {
protected:
    // The colour-blind mode outlives a single test, and several tests here end with it on. It is
    // switched off before the world is torn down so that the next test does not inherit it.
    void TearDown() override {
        Script::Look::ColorBlindMode::Set(false);
        InGameUiWorld::TearDown();
    }

    // Null when there is no board or it has no theme manager. Backdrop() and SetTheme() use the
    // result unchecked, so a test asserts it first.
    Script::ThemeManager* themes() const {
        engine::GameObject* board = engine::GameObject::Find("Board");
        return board ? board->GetComponent<Script::ThemeManager>() : nullptr;
    }
    /// The colour of the theme's backdrop as drawn.
    engine::Color Backdrop(Theme_ t) const {
        // Each theme has a decoration object of its own. Its renderer's first slot is read as
        // shaded, not as the raw material colour, because the labels are judged against what is
        // drawn.
        const auto& deco = t == Theme_::NORMAL ? themes()->normalTheme
                           : t == Theme_::WOOD ? themes()->woodTheme
                                               : themes()->darkTheme;
        return deco->GetComponent<engine::MeshRenderer>()->ShadedColor(0);
    }
    // The change goes through the observable runtime theme, and one frame is run so that the board
    // has taken it up before anything is checked.
    void SetTheme(Theme_ t) {
        themes()->theme->RuntimeTheme.SetValue(t);
        engine.RunFrames(1);
    }
    /// What the middle of `label` is drawn over: the layers of its zone's model when the label
    /// sits on it, else the backdrop.
    static engine::Color Ground(engine::TextMesh* label, const engine::Color& backdrop) {
        // The model is either a renderer on the label's parent or a child of that parent named
        // "Model". A label with neither counts as drawn straight on the backdrop. The label must
        // have a parent.
        engine::Transform* parent = label->transform()->parent();
        engine::MeshRenderer* model = parent->gameObject()->GetComponent<engine::MeshRenderer>();
        if (!model) {
            engine::Transform* m = parent->Find("Model");
            model = m ? m->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        }
        engine::Color c = backdrop;
        if (!model) return c;
        const engine::Vector3 d = label->transform()->position() - model->transform()->position();
        const engine::Vector3 s = model->transform()->lossyScale();
        // Half the scaled size is the reach on either side of the centre: a model 2 wide at scale
        // 1.5 reaches 1.5, so a label 1.6 to the side reads on the backdrop. Only the label's
        // centre is tested, along x and y, without regard to rotation.
        if (std::fabs(d.x) > model->size.x * s.x * 0.5f || std::fabs(d.y) > model->size.y * s.y * 0.5f) return c;
        // Slots are laid over each other in order, the later on top, starting from the backdrop.
        // At least slot 0 is taken, even for a renderer that counts no materials.
        for (int slot = 0; slot < std::max(1, model->materialCount()); ++slot) {
            engine::Color layer = model->ShadedColor(slot);
            // An opaque slot hides what lies below it whatever alpha its colour carries, so the
            // alpha is raised to 1 before blending. Transparent slots keep theirs and let the
            // layers beneath show through.
            if (!model->SlotTransparent(slot)) layer.a = 1.0f;
            c = Script::Look::Over(layer, c);
        }
        return c;
    }
};

// All zones are placed once and then taken through the three themes, so the same live objects have
// to follow each change; building them anew per theme would hide a zone that keeps its old
// colours.
TEST_F(LookSceneTest, EachThemeColoursTheBoardAndEveryZoneLabelReadsOnItsGround) {
    Build();
    ASSERT_NE(themes(), nullptr);
    auto* look = engine::GameObject::Find("Board")->GetComponent<Script::Look::BoardLook>();
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->palette);
    const auto& palette = *look->palette;
    // The loops below index the theme lists by material, so uneven lists must stop the test here,
    // before they are read past their end.
    ASSERT_TRUE(palette.Problem().empty()) << palette.Problem();

    const char* zones[] = {"ModifierUp",    "ModifierDown",   "Remover",       "Recolor",       "Multiplier_x2",
                           "Multiplier_x3", "Multiplier_x4",  "Multiplier_x5", "Multiplier_x6", "BlackHolePair",
                           "Morpher",       "BreakableBlock", "BlackHoleBomb", "RainbowBomb"};
    std::vector<engine::GameObject*> placed;
    for (const char* z : zones) {
        engine::ObjectTemplate t = engine::AssetDatabase::LoadTemplate(std::string("Prefabs/Zones/") + z);
        ASSERT_TRUE(t) << z;
        // The zones all stand on the same spot. That does not disturb the check, since Ground()
        // looks only at the label's own model and the backdrop.
        placed.push_back(t.Instantiate({0.0f, 30.0f, 0.0f}, engine::Quaternion::identity()));
    }
    for (Theme_ t : kThemes) {
        SCOPED_TRACE(ThemeName(t));
        SetTheme(t);
        EXPECT_EQ(look->applied(), t);
        for (std::size_t i = 0; i < palette.materials.size(); ++i) {
            // Theme colours are written into the shared materials themselves, so comparing each
            // material with its palette entry covers everything drawn with it.
            EXPECT_EQ(palette.materials[i]->color(), palette.ColorsFor(t)[i]) << palette.materials[i]->assetPath();
        }
        const engine::Color backdrop = Backdrop(t);
        for (std::size_t z = 0; z < placed.size(); ++z) {
            SCOPED_TRACE(zones[z]);
            // Inactive children are included, so a label that is hidden at first must be readable
            // too.
            const auto labels = placed[z]->GetComponentsInChildren<engine::TextMesh>(true);
            EXPECT_FALSE(labels.empty()) << "a zone without a label";
            for (engine::TextMesh* label : labels) {
                const engine::Color ground = Ground(label, backdrop);
                // 4.5 to 1 is the usual accessibility minimum for body text. Mid grey #777777 on
                // white, at about 4.48, would just miss it.
                EXPECT_GE(Script::Look::ContrastRatio(label->color, ground), 4.5f)
                    << label->gameObject()->name << " '" << label->text << "' on " << ground.r << "," << ground.g << ","
                    << ground.b;
                EXPECT_GE(label->fontSize, 3.0f) << "too small to read: " << label->text;
            }
        }
    }
    // The material files hold the normal colours, so a board drawn without the palette looks normal.
    SetTheme(Theme_::NORMAL);
    // The loop above ended in dark, so this also shows that going back to normal restores every
    // shared material and leaves no dark colour behind.
    for (std::size_t i = 0; i < palette.materials.size(); ++i) {
        SCOPED_TRACE(palette.materials[i]->assetPath());
        EXPECT_EQ(palette.materials[i]->color(), palette.normal[i]);
    }
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// One check runs after every way a ball gets a colour: poured with a skin, changed by material,
// changed along with its scale, and initialised again. Face, mark and trail must agree each time.
TEST_F(LookSceneTest, TheTrailAndTheMarkFollowTheBallsColourThroughEveryChange) {
    Build();
    auto material = [](const std::string& name) { return engine::Material::Load("Prefabs/Zones/Materials/" + name); };
    // An ASSERT in here leaves only the lambda; the test itself goes on with its next step.
    auto check = [](DefaultNamespace::Ball* ball, const engine::Color& expected) {
        auto* look = ball->GetComponent<BallLook>();
        ASSERT_NE(look, nullptr);
        ASSERT_NE(ball->trail, nullptr);
        EXPECT_TRUE(SameRgb(look->ballColor(), expected));
        EXPECT_EQ(look->mark(), Script::Look::MarkForColor(expected)) << Script::Look::MarkName(look->mark());
        // The trail is the ball's colour moved towards white by trailLift. With a lift of 0.25,
        // for example, a channel at 0.2 becomes 0.2 + 0.8 * 0.25 = 0.4. Both ends share this
        // colour and differ only in alpha, which is compared separately.
        const engine::Color lifted = engine::Color::Lerp(expected, engine::Color::white(), look->trailLift);
        EXPECT_TRUE(SameRgb(ball->trail->startColor, lifted));
        EXPECT_TRUE(SameRgb(ball->trail->endColor, lifted));
        EXPECT_LT(ball->trail->endColor.a, ball->trail->startColor.a) << "the trail still fades";
    };
    // Every ball skin, as poured, carries the colour of its own face.
    for (const char* skin : {"BallCherry", "BallSky", "BallLemon", "BallKiwi", "BallLavender", "BallBubblegum",
                             "BallCotton", "BallOnyx", "BallTangerine", "BallMint"}) {
        SCOPED_TRACE(skin);
        engine::ObjectTemplate t = engine::AssetDatabase::LoadTemplate(std::string("Prefabs/New Balls/") + skin);
        ASSERT_TRUE(t);
        DefaultNamespace::Ball* ball = manager->InstantiateBall({0.0f, 5.0f, 0.0f}, false, t);
        ASSERT_NE(ball, nullptr);
        // A skin's face material is named after its prefab, as in "BallCherryMain" for
        // "BallCherry", so a skin added to the list needs a material by that rule.
        const auto face = engine::Material::Load(std::string("Prefabs/New Balls/Materials/") + skin + "Main");
        ASSERT_TRUE(face);
        check(ball, face->color());
        manager->DestroyBall(ball);
    }
    // A ball through the board's recolourings, then back from the pool.
    DefaultNamespace::Ball* ball = manager->InstantiateBall({0.0f, 5.0f, 0.0f}, false);
    ASSERT_NE(ball, nullptr);
    // Noted before any change, because Init() at the end has to bring exactly this colour back.
    const engine::Color first = ball->GetComponent<BallLook>()->ballColor();
    ball->ColorMaterialChange(material("MultiplyBall"));
    check(ball, material("MultiplyBall")->color());
    // The check above only compares the mark with MarkForColor; this pins down the actual mark for
    // the multiplier's blue.
    EXPECT_EQ(ball->GetComponent<BallLook>()->mark(), BallMark::TwoDots);
    // ScaleModify takes a material as well, so it is a second route to a new colour and must
    // update the look just as ColorMaterialChange does.
    ball->ScaleModify(1.0f, material("RecolorBall"));
    check(ball, material("RecolorBall")->color());
    ball->ScaleModify(1.0f, material("RainbowGreen"));
    check(ball, material("RainbowGreen")->color());
    // A reused ball must not carry over its last colour: after three changes the face, the mark
    // and both trail ends are back at the first one.
    ball->Init();
    check(ball, first);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LookSceneTest, TheColourBlindChoiceIsReadAtStartAndTheSwitchStoresAndAppliesIt) {
    engine::SettingsStore::SetInt(Script::Look::ColorBlindMode::kPrefsKey, 1);
    Script::Look::ColorBlindMode::Set(false);  // what an earlier run left in memory does not count
    // Written again after Set(), so that the store holds 1 whatever Set() did to it. Memory now
    // says off and the store says on, and only reading the store during Build() can turn the mode
    // on.
    engine::SettingsStore::SetInt(Script::Look::ColorBlindMode::kPrefsKey, 1);
    Build();
    EXPECT_TRUE(Script::Look::ColorBlindMode::IsOn()) << "the stored choice is read when the board starts";
    DefaultNamespace::Ball* ball = manager->InstantiateBall({0.0f, 5.0f, 0.0f}, false);
    ASSERT_NE(ball, nullptr);
    auto* look = ball->GetComponent<BallLook>();
    EXPECT_TRUE(look->enabled()) << "marks are drawn";

    // The first tap starts the level, since the pause button belongs to the running panel.
    Tap("WaitingPanel");
    Tap("RunningPanel/Pause");
    ASSERT_EQ(Panel(), "PausePanel");
    auto* toggle = Find<engine::Toggle>("PausePanel/ColorBlind");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn()) << "the switch shows the stored choice";
    // One tap has to reach three places: the mode in memory, the stored value, and the balls
    // already on the board.
    Tap("PausePanel/ColorBlind");
    EXPECT_FALSE(Script::Look::ColorBlindMode::IsOn());
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(engine::SettingsStore::GetInt(Script::Look::ColorBlindMode::kPrefsKey, -1), 0);
    EXPECT_FALSE(look->enabled()) << "the marks of the balls on the board go at once";
    Tap("PausePanel/ColorBlind");
    EXPECT_TRUE(look->enabled());
    ASSERT_TRUE(engine::SettingsStore::Save());
    // Reloading drops the values held in memory, so the 1 read next can only come from what Save()
    // wrote.
    engine::SettingsStore::Reload();
    EXPECT_EQ(engine::SettingsStore::GetInt(Script::Look::ColorBlindMode::kPrefsKey, -1), 1)
        << "kept for the next launch";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LookSceneTest, TheDebugPausePanelHasTheSwitchToo) {
    // Set before Build(), so that the scene starts as a development build and its pause button
    // opens the debug panel in place of the normal one.
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    Tap("WaitingPanel");
    Tap("RunningPanel/Pause");
    ASSERT_EQ(Panel(), "PauseDebugPanel");
    auto* toggle = Find<engine::Toggle>("PauseDebugPanel/ColorBlindToggle");
    ASSERT_NE(toggle, nullptr);
    // Nothing was stored in this test, so the switch begins in the off position.
    EXPECT_FALSE(toggle->isOn());
    Tap("PauseDebugPanel/ColorBlindToggle");
    EXPECT_TRUE(Script::Look::ColorBlindMode::IsOn());
    EXPECT_EQ(engine::SettingsStore::GetInt(Script::Look::ColorBlindMode::kPrefsKey, -1), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LookSceneTest, TheTitleOverlaysSwitchTakesItsTapAndLeavesTheLevelWaiting) {
    Build();
    engine.RunFrames(40);  // the overlay is up
    // The overlay is a scene of its own next to the game scene, so its canvas is looked up among
    // that scene's roots.
    engine::Scene* title = engine::SceneManager::GetSceneByName("Title");
    ASSERT_NE(title, nullptr);
    engine::GameObject* canvas = title->FindRoot("TitleCanvas");
    ASSERT_NE(canvas, nullptr);
    engine::Transform* marks = canvas->transform()->Find("ColourMarks");
    ASSERT_NE(marks, nullptr);
    auto* toggle = marks->gameObject()->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    // The layout is brought up to date first; otherwise the rectangle could be an old one and the
    // tap would land beside the switch.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector2 c = marks->gameObject()->GetComponent<engine::RectTransform>()->worldRect().center();
    // The script uses absolute frame numbers and the engine has already run, so the tap is placed
    // relative to now: at frame 100 the press comes at 101 and the release at 102, and the three
    // frames run below cover both.
    const int64_t f = engine::Time::frameCount;
    const std::string json =
        "[{\"frame\": " + std::to_string(f + 1) + ", \"type\": \"down\", \"x\": " + std::to_string(c.x) +
        ", \"y\": " + std::to_string(c.y) + "}, {\"frame\": " + std::to_string(f + 2) +
        ", \"type\": \"up\", \"x\": " + std::to_string(c.x) + ", \"y\": " + std::to_string(c.y) + "}]";
    std::string error;
    auto script = engine::InputScript::Parse(json, "tap", error);
    ASSERT_TRUE(script) << error;
    // The tap goes in as pointer input at a screen position, so the UI itself decides whether the
    // switch or the waiting panel beneath it receives it.
    input->SetScript(std::move(*script));
    engine.RunFrames(3);
    EXPECT_TRUE(Script::Look::ColorBlindMode::IsOn());
    EXPECT_EQ(engine::SettingsStore::GetInt(Script::Look::ColorBlindMode::kPrefsKey, -1), 1);
    EXPECT_EQ(Panel(), "WaitingPanel") << "the switch took the tap, the level did not start";
    // The panel and the game state are checked separately: a tap that fell through would start the
    // level and change the state.
    EXPECT_EQ(gameState->CurrentState.Value(), GameState::WaitingForStarting);
}

TEST_F(LookSceneTest, PinHitsFlashAtACappedRateAndEffectsNeverDrawFromTheGamesRandomSource) {
    Build();
    engine::GameObject* fxObject = engine::GameObject::Find("Board Effects");
    ASSERT_NE(fxObject, nullptr);
    auto* fx = fxObject->GetComponent<Script::Look::BoardEffects>();
    ASSERT_NE(fx, nullptr);
    manager->OnGameStart();
    // A pour onto the pins; the random draws the game makes itself (spawn spread, the zones'
    // effects) are replayed beside it, so any draw by the board effects shows as a difference.
    int maxFlashesInAFrame = 0;
    for (int frame = 0; frame < 240; ++frame) {
        // One ball every third frame up to frame 177 makes 60 balls; the last 60 frames pour
        // nothing and let them fall through the pins.
        if (frame % 3 == 0 && frame < 180) manager->InstantiateBall({0.0f, 8.0f, 0.0f}, true);
        // made() is a running total, so its growth over one frame is the number of flashes in that
        // frame, including any that have already faded.
        const int64_t before = fx->pinFlashes().made();
        engine.RunFrames(1);
        maxFlashesInAFrame = std::max(maxFlashesInAFrame, static_cast<int>(fx->pinFlashes().made() - before));
    }
    // Without a fair number of flashes, the two limits below would hold for a board that never
    // flashes at all.
    EXPECT_GT(fx->pinFlashes().made(), 20) << "balls striking pins flash";
    EXPECT_LE(maxFlashesInAFrame, fx->maxPinFlashesPerFrame);
    EXPECT_LE(fx->pinFlashes().alive(), fx->pinFlashes().capacity());

    // Everything the effects do, from every kind of moment, leaves the game's random source as it was.
    const std::mt19937_64 random = engine::Random::engine();
    // The effects are driven by direct calls and no engine frame runs in between, so the game has
    // no chance to draw and any change in the generator must come from the effects.
    for (int i = 0; i < 20; ++i) {
        for (auto kind :
             {Script::BoardCue::Kind::Multiplier, Script::BoardCue::Kind::Modifier, Script::BoardCue::Kind::BlackHole,
              Script::BoardCue::Kind::ObstacleHit, Script::BoardCue::Kind::ObstacleBreak, Script::BoardCue::Kind::Bomb,
              Script::BoardCue::Kind::ColaExplosion}) {
            fx->OnCue({kind, {0.0f, 0.0f, 0.0f}, 2.0f});
        }
        fx->PinFlash({1.0f, 1.0f}, 8.0f, engine::Color::red());
        fx->Simulate(1.0f / 60.0f);
    }
    // Proof that the calls did produce effects; an untouched generator would mean nothing if they
    // had been ignored.
    EXPECT_GT(fx->bursts().alive(), 0);
    // Comparing generators compares their whole state, so even a single draw makes them differ.
    EXPECT_TRUE(engine::Random::engine() == random) << "the effects drew from the game's random source";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LookSceneTest, AFloodOfBombsStaysInsideTheBurstPool) {
    Build();
    auto* fx = engine::GameObject::Find("Board Effects")->GetComponent<Script::Look::BoardEffects>();
    ASSERT_NE(fx, nullptr);
    // The cues go through the shared channel and not straight to OnCue(), so the link from a
    // raised cue to the effects is tested as well. No frame runs between them, so no burst ends
    // during the flood.
    for (int i = 0; i < 200; ++i) Script::BoardCues::Raise(Script::BoardCue::Kind::Bomb, {0.0f, 0.0f, 0.0f});
    // The pool has to be exactly full: fewer would mean that bursts were dropped while slots were
    // free. The next line shows that it kept its configured size.
    EXPECT_EQ(fx->bursts().alive(), fx->bursts().capacity());
    EXPECT_EQ(fx->bursts().capacity(), fx->burstCapacity);
    engine.RunFrames(90);  // 1.5 s: every burst has lived its life
    EXPECT_EQ(fx->bursts().alive(), 0);
}

}  // namespace
