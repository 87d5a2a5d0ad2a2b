// The small UI helpers: each alone on a few objects, then as the shipped title overlay uses them.
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/metagame/uiframework/EasingCurve.h"
#include "game/metagame/uiframework/SpriteAnimator.h"
#include "game/metagame/uiframework/SpriteImport.h"
#include "game/metagame/uiframework/UISimpleRectMatchScaler.h"
#include "game/metagame/uiframework/UISimpleRotation.h"
#include "game/metagame/uiframework/UISimpleScaler.h"
#include "tests/game/metagame/MetagameWorld.h"

using Moravel::UI::EasingCurve;
using Moravel::UI::UISimpleRectMatchScaler;
using Moravel::UI::UISimpleRotation;
using Moravel::UI::UISimpleScaler;
using Moravel::Util::SpriteAnimator;
using Moravel::Util::SpriteImport;

namespace {

class UiHelpersTest : public MetagameWorld {
protected:
    /// A UI element of `size` under a parent of `parentSize`.
    engine::RectTransform* Element(engine::Vector2 parentSize, engine::Vector2 size) {
        auto* parent = engine::RectTransform::Create("Parent", nullptr, parentSize);
        return engine::RectTransform::Create("Element", parent->transform(), size);
    }
    // Only the texture path is filled in, as that is what the tests compare to tell sprites apart.
    static engine::Sprite SpriteAt(const std::string& path) {
        engine::Sprite s;
        s.texturePath = path;
        return s;
    }
};

}  // namespace

TEST_F(UiHelpersTest, TheMatchScalerScalesOnceByWidthHeightOrTheAxisThatSticksOutMore) {
    using M = UISimpleRectMatchScaler::EMatchMode;
    // The factor is the parent's size divided by the element's on the chosen axis, used for x, y
    // and z alike. Width gives 300 / 100 = 3 and Height 100 / 400 = 0.25. Expand compares element
    // minus parent on both axes: a 100 x 200 element in a 100 x 100 parent sticks out by 0 and
    // 100, so the height decides and 100 / 200 gives 0.5.
    const struct {
        M mode;
        engine::Vector2 parent, element;
        float factor;
    } cases[] = {
        {M::Expand, {100, 100}, {100, 200}, 0.5f},  // the height sticks out more
        {M::Expand, {100, 100}, {200, 100}, 0.5f},  // by width
        {M::Expand, {100, 200}, {50, 50}, 2.0f},    // -50 is not below -150: width decides
        {M::Expand, {100, 100}, {50, 50}, 2.0f},    // a tie: width
        {M::Width, {300, 100}, {100, 400}, 3.0f},  {M::Height, {300, 100}, {100, 400}, 0.25f},
    };
    for (const auto& c : cases) {
        engine::RectTransform* e = Element(c.parent, c.element);
        auto* s = e->gameObject()->AddComponent<UISimpleRectMatchScaler>();
        s->_matchMode = c.mode;
        // The scaler does its work in Start, which runs within this frame, so the mode has to be
        // set before it.
        engine.RunFrames(1);
        EXPECT_FLOAT_EQ(e->transform()->localScale().x, c.factor) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(e->transform()->localScale().z, c.factor);
        // If the scaler still followed its parent, this much larger size would change the factor
        // on the next frame.
        e->parentRectTransform()->SetSizeDelta({1000, 1000});
        engine.RunFrames(1);
        EXPECT_FLOAT_EQ(e->transform()->localScale().y, c.factor);  // once only
    }
}

// Covers three ways to lack a rectangle: no parent at all, a parent without a RectTransform, and
// an element without one of its own. The errors are expected in the order the objects were made.
TEST_F(UiHelpersTest, TheMatchScalerNamesWhatIsMissingAndLeavesTheScale) {
    auto* lone = engine::RectTransform::Create("Lone", nullptr, {10, 10});
    lone->gameObject()->AddComponent<UISimpleRectMatchScaler>();
    auto* plainParent = engine::GameObject::Create("PlainParent");
    auto* underPlain = engine::RectTransform::Create("UnderPlain", plainParent->transform(), {10, 10});
    underPlain->gameObject()->AddComponent<UISimpleRectMatchScaler>();
    auto* uiParent = engine::RectTransform::Create("UiParent", nullptr, {10, 10});
    auto* plainChild = engine::GameObject::Create("PlainChild");
    plainChild->transform()->SetParent(uiParent->transform());
    plainChild->AddComponent<UISimpleRectMatchScaler>();
    engine.RunFrames(1);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "[UISimpleRectMatchScaler.Start] 부모를 찾을 수 없습니다. name: Lone");
    // rfind with position 0 can match only at the start, so this checks the prefix of the message.
    EXPECT_EQ(errors[1].rfind("[UISimpleRectMatchScaler.Start] ", 0), 0u);
    EXPECT_NE(errors[1].find(" name: UnderPlain"), std::string::npos);
    EXPECT_NE(errors[2].find(" name: PlainChild"), std::string::npos);
    EXPECT_EQ(underPlain->transform()->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(UiHelpersTest, TheRotationTurnsInGameTimeAndStaysWithinAFullTurn) {
    auto* e = engine::RectTransform::Create("Spinner", nullptr, {10, 10});
    // The component keeps its own angle in _rot and overwrites this one: the result below starts
    // from 10, not 77.
    e->transform()->SetLocalEulerAngles({0, 0, 77});
    auto* r = e->gameObject()->AddComponent<UISimpleRotation>();
    r->SetRotationSpeed(-90);
    r->_rot = 10;
    engine.Frame(0.2f);
    // 10 - 90 * 0.2 is -8, which wraps to 352.
    EXPECT_NEAR(r->_rot, 352.0f, 1e-3);
    EXPECT_NEAR(e->transform()->localEulerAngles().z, 352.0f, 1e-2);

    r->SetRotationSpeed(100);
    engine.Frame(0.1f);
    EXPECT_NEAR(r->_rot, 2.0f, 1e-3);  // 362 wraps
    engine::Time::timeScale = 0;
    engine.RunFrames(10);
    EXPECT_NEAR(r->_rot, 2.0f, 1e-3);  // paused
    // Time is shared static state, so the scale has to return to 1 or the next step would not turn
    // at all.
    engine::Time::timeScale = 1;
    // One frame now adds 500000 degrees, so taking off a single turn would not bring the angle
    // back into range.
    r->SetRotationSpeed(1e6f);
    engine.Frame(0.5f);
    EXPECT_GE(r->_rot, 0.0f);
    EXPECT_LE(r->_rot, 360.0f);
}

TEST_F(UiHelpersTest, TheScalerPulsesAlongItsCurveTimesTheStartScale) {
    auto* e = engine::RectTransform::Create("Pulse", nullptr, {10, 10});
    // The start scale differs between the axes, so the checks can show that x and z are each
    // multiplied by their own start value: 2 * 1.05 = 2.1 and 1 * 1.05 = 1.05.
    e->transform()->SetLocalScale({2, 2, 1});
    auto* s = e->gameObject()->AddComponent<UISimpleScaler>();
    s->SetMinScale(1.0f);
    s->SetMaxScale(1.2f);
    s->_scalingDuration = 1.0f;
    engine.Frame(0.25f);  // Start, then the first frame at timer 0
    EXPECT_FLOAT_EQ(s->_curScale, 1.0f);
    // The scale is worked out before the timer moves on, so the timer already reads 0.25 while the
    // scale is still that of time 0. Each later check lags by one frame in the same way.
    EXPECT_FLOAT_EQ(s->_timer, 0.25f);
    engine.Frame(0.25f);  // 0.25 s into the pulse
    EXPECT_NEAR(s->_curScale, 1.05f, 1e-5);
    EXPECT_NEAR(e->transform()->localScale().x, 2.1f, 1e-5);
    EXPECT_NEAR(e->transform()->localScale().z, 1.05f, 1e-5);
    engine.Frame(0.3f);
    engine.Frame(0.3f);  // 1.1 s: the timer wrapped
    EXPECT_NEAR(s->_timer, 0.1f, 1e-5);

    s->SetMinScale(2.0f);  // shifts the pulse; the span stays that of the start
    engine.Frame(0.1f);
    // The frame uses the timer as it stood, 0.1, and the span of 1.2 - 1.0 = 0.2 taken at the
    // start, giving 2.02. A span worked out afresh would be 1.2 - 2.0 and would shrink the element
    // instead.
    EXPECT_NEAR(s->_curScale, 2.0f + 0.1f * 0.2f, 1e-5);
}

TEST_F(UiHelpersTest, CurvesEaseBetweenTheirKeysAndHoldOutsideThem) {
    // A curve made without any settings runs straight from 0 to 1 and holds its end values outside
    // that range.
    EasingCurve linear;
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(7.0f), 1.0f);
    EasingCurve pulse;
    std::string error;
    ASSERT_TRUE(EasingCurve::FromJson(engine::Json::parse(R"({"ease": "Linear", "keys": [[0, 0], [0.5, 1], [1, 0]]})"),
                                      pulse, error))
        << error;
    // 0.25 lies halfway between the keys at 0 and 0.5, so the value is halfway from 0 to 1. At
    // 0.75 the second segment falls back through the same 0.5.
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(2.0f), 0.0f);
    // NaN fails every ordered comparison, so it has no place among the keys; the result still has
    // to be a plain number.
    EXPECT_FLOAT_EQ(pulse.Evaluate(std::nanf("")), 0.0f);
    // In turn: an unknown ease name, a bare number, key times that run backwards, a key without a
    // value, and a member the format does not have.
    for (const char* bad :
         {R"("Wobbly")", R"(3)", R"({"keys": [[1, 0], [0, 1]]})", R"({"keys": [[0]]})", R"({"speed": 1})"}) {
        EasingCurve c;
        EXPECT_FALSE(EasingCurve::FromJson(engine::Json::parse(bad), c, error)) << bad;
    }
}

TEST_F(UiHelpersTest, SortingByNameAlternatesAndTheSpritesFollowTheirNames) {
    auto* s = engine::GameObject::Create("List")->AddComponent<SpriteImport>();
    s->m_Names = {"b", "a", "c"};
    // Names and sprites are paired by position, so "b" owns B.png; a sort has to move both lists
    // together.
    s->m_Sprites = {SpriteAt("B.png"), SpriteAt("A.png"), SpriteAt("C.png")};
    EXPECT_EQ(s->GetSortSymbol(), "");
    s->Sort();
    EXPECT_EQ(s->m_Names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(s->m_Sprites[0].texturePath, "A.png");
    EXPECT_EQ(s->m_Sprites[2].texturePath, "C.png");
    EXPECT_EQ(s->GetSortSymbol(), " ▲");
    // Each call turns the direction round, so a second call sorts descending and the third one
    // below ascends again.
    s->Sort();
    EXPECT_EQ(s->m_Names, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(s->m_Sprites[0].texturePath, "C.png");
    EXPECT_EQ(s->GetSortSymbol(), " ▼");

    // Case does not split the order; a repeated name gets its first sprite; a name without a
    // sprite gets none.
    s->m_Names = {"Banana", "apple", "x", "apple", "Apple"};
    s->m_Sprites = {SpriteAt("banana.png"), SpriteAt("apple1.png"), SpriteAt("x.png"), SpriteAt("apple2.png")};
    // The sprites are looked up by the names' old positions. Both "apple" entries take the sprite
    // of the first one, at index 1, so apple2.png drops out. "Apple" stood at index 4, past the
    // four sprites, and matches no other name exactly, so it ends up with an empty sprite.
    s->Sort();  // ascending again
    EXPECT_EQ(s->m_Names, (std::vector<std::string>{"apple", "apple", "Apple", "Banana", "x"}));
    EXPECT_EQ(s->m_Sprites[0].texturePath, "apple1.png");
    EXPECT_EQ(s->m_Sprites[1].texturePath, "apple1.png");
    EXPECT_TRUE(s->m_Sprites[2].empty());
}

// The index is that of the last name looked up, or -1 if there was no match. "three" shows that
// the two results are separate: the name is found at 2, yet no sprite stands there.
TEST_F(UiHelpersTest, LookUpByNameIsExactAndRemembersTheIndex) {
    auto* s = engine::GameObject::Create("List")->AddComponent<SpriteImport>();
    s->m_Names = {"one", "two", "three"};
    s->m_Sprites = {SpriteAt("1.png"), SpriteAt("2.png")};
    ASSERT_TRUE(s->GetSprite("two"));
    EXPECT_EQ(s->GetSprite("two")->texturePath, "2.png");
    EXPECT_EQ(s->index(), 1);
    EXPECT_FALSE(s->GetSprite("Two"));
    EXPECT_EQ(s->index(), -1);
    EXPECT_FALSE(s->GetSprite("three"));  // a name without a sprite
    EXPECT_EQ(s->index(), 2);
}

TEST_F(UiHelpersTest, TheAnimatorShowsEachSpriteForItsIntervalOnceOrLooped) {
    auto* go = engine::RectTransform::Create("Anim", nullptr, {10, 10})->gameObject();
    // Kept inactive while the fields are filled in, as playOnAwake starts on enabling and would
    // otherwise find no sprites or interval.
    go->SetActive(false);
    auto* image = go->AddComponent<engine::Image>();
    auto* renderer = engine::GameObject::Create("World")->AddComponent<engine::SpriteRenderer>();
    auto* a = go->AddComponent<SpriteAnimator>();
    a->m_Sprites = {SpriteAt("s0.png"), SpriteAt("s1.png"), SpriteAt("s2.png")};
    a->m_Image = engine::Handle<engine::Image>(image);
    a->m_Renderer = engine::Handle<engine::SpriteRenderer>(renderer);
    a->m_Interval = 0.1f;
    a->playOnAwake = true;
    go->SetActive(true);  // enabled: plays once
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
        // Notes a path only when it differs from the last one, so the list holds the order of the
        // pictures, not one entry per frame.
        if (shown.empty() || shown.back() != image->spritePath()) shown.push_back(image->spritePath());
        engine.RunFrames(1, 1.0f / 60.0f);
        // After the pass with i = 8, nine frames of 1/60 s have run, which is 0.15 s and falls in
        // the second interval of 0.1 s.
        if (i == 8) EXPECT_EQ(image->spritePath(), "s1.png");  // 0.15 s: the second
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"s0.png", "s1.png", "s2.png"}));
    EXPECT_EQ(renderer->sprite.texturePath, "s2.png");
    EXPECT_FALSE(a->playing());  // stays on the last

    a->Play(true);
    // A round of three sprites lasts 0.3 s, so 0.65 s lies in the first interval of the third
    // round.
    engine.RunFor(0.65f);
    EXPECT_TRUE(a->playing());
    EXPECT_EQ(image->spritePath(), "s0.png");  // 0.6 s: back at the first, twice round

    a->m_Sprites.clear();
    a->Play(true);  // nothing to show: ends instead of spinning
    engine.RunFrames(2);
    EXPECT_FALSE(a->playing());
}

TEST_F(UiHelpersTest, TheTitleOverlaySpinsItsHighlightPulsesTheBallButtonAndTurnsTheCoin) {
    ASSERT_NE(LoadScene("Title"), nullptr);
    engine.RunFrames(1);
    auto* burst = Find("Title", "TitleCanvas", "LevelCard/Badge/Burst");
    auto* button = Find("Title", "TitleCanvas", "SkinCard/BallButton");
    auto* coinIcon = Find<engine::Image>("Title", "TitleCanvas", "CoinHud/CoinIcon");
    ASSERT_TRUE(burst && button && coinIcon);
    // The highlight fits its 190 x 180 badge whatever its picture's size: the height sticks out more.
    EXPECT_NEAR(burst->transform()->localScale().x, 180.0f / 256.0f, 1e-4);
    // Read before the 90 frames, so the check below measures only the turn made during them.
    const float angle = burst->GetComponent<UISimpleRotation>()->_rot;
    std::vector<std::string> frames;
    // Both start outside the expected range, so the first frame replaces them.
    float smallest = 10, largest = 0;
    for (int i = 0; i < 90; ++i) {
        engine.RunFrames(1);
        smallest = std::min(smallest, button->transform()->localScale().x);
        largest = std::max(largest, button->transform()->localScale().x);
        if (frames.empty() || frames.back() != coinIcon->spritePath()) frames.push_back(coinIcon->spritePath());
    }
    // 90 frames are 1.5 s, and at 24 degrees a second that makes 36. The plain difference works
    // because the angle starts low enough not to wrap.
    EXPECT_NEAR(burst->GetComponent<UISimpleRotation>()->_rot - angle, 24.0f * 1.5f, 0.1f);
    EXPECT_NEAR(smallest, 1.0f, 0.01f);
    EXPECT_NEAR(largest, 1.08f, 0.01f);
    // The list grows at each change of picture, so a coin that comes round again adds to it; hence
    // a lower limit and not an exact count.
    EXPECT_GE(frames.size(), 8u);  // every frame of the turning coin within 1.5 s
    EXPECT_TRUE(errors.empty()) << errors.front();
}
