// The physics components in the type registry: read from file values and copied by Instantiate.
#include "engine/core/TypeRegistry.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

// A file context with nothing in it: enough for plain values.
class NoFile final : public FieldReadContext {
public:
    // Keeps a reference, not a copy: the registry must outlive this context.
    explicit NoFile(const TypeRegistry& r) : r_(r) {}
    const TypeRegistry& registry() const override { return r_; }
    // Every lookup fails with a message, so a field that needs an object, asset or template cannot
    // be read through this context by accident.
    GameObject* FindObject(const std::string&, const std::string&, std::string& error) override {
        error = "no objects";
        return nullptr;
    }
    std::shared_ptr<DataAsset> LoadAsset(const std::string&, std::string& error) override {
        error = "no assets";
        return nullptr;
    }
    ObjectTemplate LoadTemplate(const std::string&, std::string& error) override {
        error = "no templates";
        return {};
    }

private:
    const TypeRegistry& r_;
};

using PhysicsTypesTest = PhysicsFixture;

TEST_F(PhysicsTypesTest, FileValuesGoThroughTheSetters) {
    // A local registry keeps this test apart from the global one that the Instantiate tests fill.
    TypeRegistry reg;
    RegisterPhysicsTypes(reg);
    NoFile ctx(reg);
    const TypeRegistry::TypeInfo* circleType = reg.Find("CircleCollider2D");
    const TypeRegistry::TypeInfo* bodyType = reg.Find("Rigidbody2D");
    ASSERT_NE(circleType, nullptr);
    ASSERT_NE(bodyType, nullptr);
    for (const char* name : {"BoxCollider2D", "PolygonCollider2D", "EdgeCollider2D", "HingeJoint2D", "FixedJoint2D",
                             "DistanceJoint2D", "SpringJoint2D"}) {
        EXPECT_NE(reg.Find(name), nullptr) << name;
    }
    // The component is made without a game object, so the reads below show that the setters also
    // work on one that is not attached to anything.
    std::unique_ptr<Component> made = circleType->createComponent();
    auto* circle = dynamic_cast<CircleCollider2D*>(made.get());
    ASSERT_NE(circle, nullptr);
    std::string error;
    // ASSERT stops at a failed read and prints the reader's message, as the value checks further
    // down would mean nothing then.
    ASSERT_TRUE(reg.FindField(*circleType, "radius")->read(*circle, Json(0.3), ctx, error)) << error;
    ASSERT_TRUE(reg.FindField(*circleType, "isTrigger")->read(*circle, Json(true), ctx, error)) << error;
    EXPECT_FLOAT_EQ(circle->radius(), 0.3f);
    EXPECT_TRUE(circle->isTrigger());
    // The friction setter refuses a negative value from a file too.
    reg.FindField(*circleType, "friction")->read(*circle, Json(-2.0), ctx, error);
    // Friction was not set before, so 0.4 is the default, and it must survive the refused -2. The
    // result of the read is left unchecked: the refusal shows in the kept value and in the logged
    // error.
    EXPECT_FLOAT_EQ(circle->friction(), 0.4f);
    EXPECT_TRUE(LoggedErrorContaining("friction"));

    // A body on the stack, again without an object. Its type is read from the enumerator's name as
    // text, its mass from a number.
    Rigidbody2D rb;
    ASSERT_TRUE(reg.FindField(*bodyType, "bodyType")->read(rb, Json("Kinematic"), ctx, error)) << error;
    ASSERT_TRUE(reg.FindField(*bodyType, "mass")->read(rb, Json(3.5), ctx, error)) << error;
    EXPECT_EQ(rb.bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb.mass(), 3.5f);
}

TEST_F(PhysicsTypesTest, InstantiateCopiesBodiesCollidersAndJointsWithTheirLinks) {
    // Instantiate is given no registry, so the types go into the global one.
    RegisterPhysicsTypes(TypeRegistry::Global());
    GameObject* chain = Make("Chain", {0, 0});
    GameObject* top = Make("Top", {0, -0.5f});
    top->transform()->SetParent(chain->transform());
    top->AddComponent<Rigidbody2D>()->SetMass(2.0f);
    top->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    // Top sits at y = -0.5 with its anchor 0.5 above it, so the hinge is at the origin. No
    // connected body is set, so the chain hangs from a fixed point.
    top->AddComponent<HingeJoint2D>()->SetAnchor({0.0f, 0.5f});
    GameObject* low = Make("Low", {0, -1.5f});
    low->transform()->SetParent(chain->transform());
    low->AddComponent<Rigidbody2D>();
    low->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    auto* hinge = low->AddComponent<HingeJoint2D>();
    // Low is at y = -1.5, which puts this anchor at y = -1, 0.5 below Top's centre.
    hinge->SetAnchor({0.0f, 0.5f});
    hinge->SetConnectedBody(top->GetComponent<Rigidbody2D>());
    hinge->SetBreakForce(700.0f);

    GameObject* copy = GameObject::Instantiate(*chain);
    // The copy is moved before the first step, so that its upper hinge takes its fixed point at x
    // = 5 and not at the original's place.
    copy->transform()->SetPosition({5.0f, 0.0f});
    GameObject* copyTop = copy->transform()->Find("Top")->gameObject();
    GameObject* copyLow = copy->transform()->Find("Low")->gameObject();
    auto* copyHinge = copyLow->GetComponent<HingeJoint2D>();
    ASSERT_NE(copyHinge, nullptr);
    // Copying the pointer as it stands would tie the copy's lower body to the original chain.
    EXPECT_EQ(copyHinge->connectedBody(), copyTop->GetComponent<Rigidbody2D>()) << "links point into the copy";
    EXPECT_FLOAT_EQ(copyHinge->breakForce(), 700.0f);
    EXPECT_FLOAT_EQ(copyTop->GetComponent<Rigidbody2D>()->mass(), 2.0f);
    EXPECT_FLOAT_EQ(copyLow->GetComponent<CircleCollider2D>()->radius(), 0.2f);
    Steps(30);
    // Two hinges in each chain, original and copy: 2 * 2 = 4. A joint that failed to build would
    // lower the count.
    EXPECT_EQ(world->jointCount(), 4);
    // Both chains hang from where they were made, the copy 5 units to the right.
    EXPECT_NEAR(copyLow->transform()->position().x - low->transform()->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(copyLow->transform()->position().y, low->transform()->position().y, 1e-3f);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PhysicsTypesTest, ACopyOfAMovingBallStartsAtRest) {
    RegisterPhysicsTypes(TypeRegistry::Global());
    GameObject* ball = Make("Ball", {0, 5});
    auto* body = ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
    Steps(20);
    // Twenty steps of 0.02 s under gravity give about -3.9. The check makes sure there is a speed
    // that the copy could wrongly take over.
    ASSERT_LT(body->velocity().y, -1.0f);
    GameObject* copy = GameObject::Instantiate(*ball);
    auto* copyBody = copy->GetComponent<Rigidbody2D>();
    ASSERT_NE(copyBody, nullptr);
    // Velocity is running state, not an authored value, so the copy keeps the mass but not the
    // motion. No step runs in between, since gravity would change the result.
    EXPECT_EQ(copyBody->velocity(), Vector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(copyBody->mass(), body->mass());
}

}  // namespace
}  // namespace physicstest
