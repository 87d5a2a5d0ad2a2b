// Pins knocked loose by a blast and put back, and the pin holder that shows the look of the
// board's theme.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/gameplay/chains/Pin.h"
#include "game/gameplay/chains/PinParent.h"
#include "game/gameplay/moving/Theme.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

using Script::CustomTrigger::Pin;
using Script::CustomTrigger::PinParent;

// A pin is built with its model as a child, hit by a blast, timed through its fall and put back,
// with the checks reading the model's body, collider, scale and active flag. The second fixture
// reuses the same pin builder to give a holder three looks, then changes the theme on an asset
// shared with that holder. Effects are spread over game time, so the tests step frames between an
// action and most of its checks.
class PinTest : public BoardTestWorld {
protected:
    /// A pin at `at` whose model (a child) has the body and collider asked for.
    Pin* MakePin(const std::string& name, engine::Vector3 at, engine::GameObject* parent = nullptr, bool body = true,
                 bool collider = true, float turn = 0.0f) {
        auto* go = Make(name, parent);
        // Inactive while the parts are put together, so that the pin wakes with its model already
        // set. Activating it earlier would let it look for a body and collider on a model it does
        // not have yet.
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* model = Make(name + "Model", go);
        model->tag = "Pin";
        model->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        model->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, turn));
        // Kinematic keeps gravity off the model until a blast turns the body Dynamic.
        if (body) model->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        if (collider) model->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
        auto* pin = go->AddComponent<Pin>();
        pin->model = model;
        go->SetActive(true);
        return pin;
    }

    static engine::Transform* ModelOf(Pin* pin) { return pin->model->transform(); }
};

TEST_F(PinTest, ABlastKnocksThePinLooseStopsItCollidingAtThreeSecondsAndRemovesItAtFive) {
    Pin* pin = MakePin("Pin", {1.0f, 2.0f, 0.0f});
    Frame();
    auto* body = pin->rigid2DofModelmodel.get();
    auto* collider = pin->coll2DOfModel.get();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(collider, nullptr);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(ModelOf(pin)->position().y, 2.0f) << "a fixed pin is held in place";

    pin->HitOnExplosion();
    // Taken before another frame runs, so the marks at 3 and 5 seconds are measured from the hit
    // itself.
    const double hitAt = engine::Time::time;
    EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Dynamic);
    RunFor(1.0f);
    EXPECT_LT(ModelOf(pin)->position().y, 2.0f - 1.0f) << "it falls";

    // The checks stand 0.05 s either side of each mark: 2.95 and 3.05 for the collider, 4.95 and
    // 5.05 for the removal. A frame step longer than that could jump over a mark and break the
    // earlier check.
    engine.RunUntil([&] { return engine::Time::time >= hitAt + 2.95; }, 1000);
    EXPECT_TRUE(collider->enabled());
    EXPECT_FLOAT_EQ(ModelOf(pin)->localScale().x, 0.5f);
    engine.RunUntil([&] { return engine::Time::time >= hitAt + 3.05; }, 1000);
    EXPECT_FALSE(collider->enabled());
    // Shrinking starts with the collider's switch-off, so just after 3 s the scale is a little
    // under 0.5 but still above zero.
    EXPECT_LT(ModelOf(pin)->localScale().x, 0.5f);
    EXPECT_GT(ModelOf(pin)->localScale().x, 0.0f);
    engine.RunUntil([&] { return engine::Time::time >= hitAt + 4.95; }, 1000);
    EXPECT_TRUE(pin->model->activeSelf());
    engine.RunUntil([&] { return engine::Time::time >= hitAt + 5.05; }, 1000);
    EXPECT_FALSE(pin->model->activeSelf());
    EXPECT_NEAR(ModelOf(pin)->localScale().x, 0.0f, 1e-6f);
}

TEST_F(PinTest, InitPutsAKnockedPinBackForGood) {
    // A turn of 30 degrees makes the rotation check count: a reset to no rotation at all would
    // fail it.
    Pin* pin = MakePin("Pin", {1.0f, 2.0f, 0.0f}, nullptr, true, true, 30.0f);
    Frame();
    pin->HitOnExplosion();
    // At 3.5 s the collider is off and the model is partly shrunk, so the reset has position,
    // turn, scale, body type and collider to restore.
    RunFor(3.5f);

    pin->Init();
    EXPECT_TRUE(pin->model->activeSelf());
    EXPECT_EQ(ModelOf(pin)->position(), (engine::Vector3{1.0f, 2.0f, 0.0f}));
    EXPECT_NEAR(ModelOf(pin)->rotation().eulerAngles().z, 30.0f, 1e-3f);
    EXPECT_EQ(ModelOf(pin)->localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(pin->rigid2DofModelmodel->bodyType(), engine::RigidbodyType2D::Kinematic);
    EXPECT_TRUE(pin->coll2DOfModel->enabled());

    RunFor(3.0f);  // past the 5 s of the blast that was cut short
    // By now 3.5 + 3.0 = 6.5 s have passed since the hit. A blast sequence still running would
    // have shrunk the model to nothing and hidden it at 5 s.
    EXPECT_TRUE(pin->model->activeSelf());
    EXPECT_TRUE(pin->coll2DOfModel->enabled());
    EXPECT_NEAR(ModelOf(pin)->position().y, 2.0f, 1e-4f);
    EXPECT_EQ(ModelOf(pin)->localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(PinTest, AModelWithoutBodyOrColliderIsReported) {
    struct Case {
        bool body;
        bool collider;
        bool error;
    };
    for (const Case c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        // Without this, the error of the second case would still be listed and the third would
        // pass without reporting anything.
        errors.clear();
        Pin* pin = MakePin("Pin", {}, nullptr, c.body, c.collider);
        // No frame runs after MakePin, so the report has to be logged while the pin is being set
        // up and activated.
        EXPECT_EQ(ErrorLogged("must have both a Rigidbody2D and a Collider2D"), c.error)
            << "body " << c.body << ", collider " << c.collider;
        pin->HitOnExplosion();  // harmless either way
        pin->Init();
    }
}

class PinParentTest : public PinTest {
protected:
    void Build() {
        theme = std::make_shared<Theme>();
        auto* go = Make("PinParent");
        // The holder must not wake before its theme and three looks are assigned.
        go->SetActive(false);
        holder = go->AddComponent<PinParent>();
        holder->theme = theme;
        // MakePin leaves each pin's own flag on, so the two looks found hidden at the start were
        // switched off by the holder.
        holder->normalPin = MakePin("Normal", {0, 0, 0}, go);
        holder->woodPin = MakePin("Wood", {0, 0, 0}, go);
        holder->darkPin = MakePin("Dark", {0, 0, 0}, go);
        go->SetActive(true);
        Frame();
    }

    // The order is normal, wood, dark, as in the expected lists. It reads the pin objects' own
    // flags, not those of their models.
    std::vector<bool> Shown() const {
        return {holder->normalPin->gameObject()->activeSelf(), holder->woodPin->gameObject()->activeSelf(),
                holder->darkPin->gameObject()->activeSelf()};
    }

    std::shared_ptr<Theme> theme;
    PinParent* holder = nullptr;
};

TEST_F(PinParentTest, ShowsAndResetsThePinLookOfTheTheme) {
    Build();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false})) << "NORMAL at start";

    struct Case {
        Theme::gameTheme theme;
        std::vector<bool> shown;
    };
    // DARK comes twice, once after WOOD and once after NORMAL. Ending on it also fixes the look
    // that the unknown theme below must leave alone.
    const std::vector<Case> cases = {
        {Theme::gameTheme::WOOD, {false, true, false}},
        {Theme::gameTheme::DARK, {false, false, true}},
        {Theme::gameTheme::NORMAL, {true, false, false}},
        {Theme::gameTheme::DARK, {false, false, true}},
    };
    for (const Case& c : cases) {
        // The look about to be shown was knocked loose earlier: showing it puts it back.
        Pin* next = c.theme == Theme::gameTheme::NORMAL ? holder->normalPin.get()
                    : c.theme == Theme::gameTheme::WOOD ? holder->woodPin.get()
                                                        : holder->darkPin.get();
        // Only the model is hidden, which Shown does not notice, so the later check on the model
        // proves that the pin was reset as well as shown.
        next->model->SetActive(false);
        theme->RuntimeTheme.SetValue(c.theme);
        Frame();
        EXPECT_EQ(Shown(), c.shown) << static_cast<int>(c.theme);
        EXPECT_TRUE(next->model->activeSelf()) << static_cast<int>(c.theme);
    }

    errors.clear();
    theme->RuntimeTheme.SetValue(static_cast<Theme::gameTheme>(7));
    Frame();
    EXPECT_TRUE(ErrorLogged("out of range"));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true})) << "an unknown theme switches nothing";
}

}  // namespace
