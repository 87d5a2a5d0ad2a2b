// Copying object trees: registered fields, reference remapping, unregistered components, waking.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/RegistryTestTypes.h"

using namespace engine;
using namespace coretest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Remembers at Awake what it saw, to show that Awake runs after every field was copied.
class Watcher : public Component {
public:
    // The fixture points partner, self and mover into the copied tree and outside beyond it, so a
    // single copy shows both remapped and kept references.
    Handle<GameObject> partner;
    Handle<GameObject> self;
    Handle<GameObject> outside;
    Handle<Mover> mover;
    std::shared_ptr<Counter> counter;
    EventCallList onHit;
    ObjectTemplate local;   // a scene object used as a template
    ObjectTemplate loaded;  // a template loaded by path
    // The three records written by Awake are not registered as fields. A copy therefore starts
    // them from these defaults, and its awakes counts only its own waking, not the original's.
    int awakes = 0;
    bool partnerAtAwake = false;
    Vector3 positionAtAwake;
    void Awake() override {
        ++awakes;
        partnerAtAwake = static_cast<bool>(partner);
        // The world position, so a copy that was moved to its pose only after waking would be
        // caught.
        positionAtAwake = transform()->position();
    }
};

// Never passed to the registry, so a copy of an object that carries it has to do without it.
class Unregistered : public Component {};

// Has to run before the first Instantiate of a Watcher: an unregistered component is left out of
// the copy, and a field not listed here keeps its default there.
void RegisterWatcher(TypeRegistry& r) {
    r.Component<Watcher>("Watcher")
        .Field("partner", &Watcher::partner)
        .Field("self", &Watcher::self)
        .Field("outside", &Watcher::outside)
        .Field("mover", &Watcher::mover)
        .Field("counter", &Watcher::counter)
        .Field("onHit", &Watcher::onHit)
        .Field("local", &Watcher::local)
        .Field("loaded", &Watcher::loaded);
}

// Root [Watcher] -> { Child [Mover speed 7, disabled], Hidden (inactive) [Mover] };  Outsider;  Stored (inactive)
class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(TypeRegistry::Global());
        RegisterWatcher(TypeRegistry::Global());
        scene = SceneManager::CreateScene("Test");
        root = GameObject::Create("Root");
        root->tag = "Ball";
        root->layer = Layers::NameToLayer("Ball");
        // Position, rotation and scale are all set away from the identity, so a copy that lost one
        // of them would differ from the original.
        root->transform()->SetLocalPosition({1, 2, 0});
        root->transform()->SetLocalEulerAngles({0, 0, 30});
        root->transform()->SetLocalScale({2, 2, 1});
        child = GameObject::Create("Child");
        child->transform()->SetParent(root->transform(), false);
        child->transform()->SetLocalPosition({0, -1, 0});
        childMover = child->AddComponent<Mover>();
        childMover->speed = 7;
        childMover->SetEnabled(false);
        hidden = GameObject::Create("Hidden");
        hidden->transform()->SetParent(root->transform(), false);
        hidden->AddComponent<Mover>();
        hidden->SetActive(false);
        outsider = GameObject::Create("Outsider");
        stored = GameObject::Create("Stored");
        stored->SetActive(false);
        counter = std::make_shared<Counter>();

        // Added after the other objects exist, because its fields refer to them.
        watcher = root->AddComponent<Watcher>();
        watcher->partner = child;
        watcher->self = root;
        watcher->outside = outsider;
        watcher->mover = childMover;
        watcher->counter = counter;
        // One entry of each kind. The bound call targets a component inside the tree and must be
        // redirected in a copy; the listener belongs to this object alone, and runtimeCalls would
        // reveal it if it came along.
        watcher->onHit.AddCall(childMover, "Mover", "Stop");
        watcher->onHit.AddListener([this] { ++runtimeCalls; });
        // The two templates differ in origin: the first wraps a scene object inside the tree and
        // has no path, the second carries the path it was loaded by.
        watcher->local = ObjectTemplate(child);
        watcher->loaded = ObjectTemplate(stored, "templates/Stored");
    }

    // Built before SetUp creates any scene. The raw pointers below own nothing; the fixture itself
    // shares ownership only of the counter.
    Engine engine;
    Scene* scene = nullptr;
    GameObject *root = nullptr, *child = nullptr, *hidden = nullptr, *outsider = nullptr, *stored = nullptr;
    Mover* childMover = nullptr;
    Watcher* watcher = nullptr;
    std::shared_ptr<Counter> counter;
    int runtimeCalls = 0;
};

}  // namespace

TEST_F(InstantiateTest, CopiesTheTreeWithItsObjectSettings) {
    GameObject* copy = GameObject::Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->name, "Root");
    EXPECT_EQ(copy->tag, "Ball");
    EXPECT_EQ(copy->layer, Layers::NameToLayer("Ball"));
    EXPECT_EQ(copy->scene(), scene);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_EQ(copy->transform()->localPosition(), root->transform()->localPosition());
    EXPECT_EQ(copy->transform()->localRotation(), root->transform()->localRotation());
    EXPECT_EQ(copy->transform()->localScale(), root->transform()->localScale());

    // Fatal on a mismatch, because the children are fetched by index next. Their order must match
    // the original: Child first, then Hidden.
    ASSERT_EQ(copy->transform()->childCount(), 2);
    GameObject* c0 = copy->transform()->GetChild(0)->gameObject();
    GameObject* c1 = copy->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(c0->name, "Child");
    EXPECT_EQ(c1->name, "Hidden");
    EXPECT_EQ(c0->transform()->localPosition(), Vector3(0, -1, 0));
    EXPECT_TRUE(c0->activeSelf());
    EXPECT_FALSE(c1->activeSelf());
    auto* m = c0->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, childMover);
    EXPECT_FLOAT_EQ(m->speed, 7.0f);
    // The enabled state travels with the component although the test disabled it through
    // SetEnabled, not through a field.
    EXPECT_FALSE(m->enabled());
    EXPECT_NE(c1->GetComponent<Mover>(), nullptr);
}

TEST_F(InstantiateTest, ReferencesIntoTheTreeFollowTheCopyAndOthersStay) {
    GameObject* copy = GameObject::Instantiate(*root);
    GameObject* copyChild = copy->transform()->Find("Child")->gameObject();
    auto* w = copy->GetComponent<Watcher>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->partner.get(), copyChild);
    EXPECT_EQ(w->self.get(), copy);
    EXPECT_EQ(w->mover.get(), copyChild->GetComponent<Mover>());
    EXPECT_EQ(w->outside.get(), outsider);   // outside the tree: kept
    EXPECT_EQ(w->counter, counter);          // data assets are shared, never copied
    EXPECT_EQ(w->local.root(), copyChild);   // a scene object in the tree used as template follows
    EXPECT_EQ(w->loaded.root(), stored);     // a loaded template stays the template
    EXPECT_EQ(w->loaded.path(), "templates/Stored");

    ASSERT_EQ(w->onHit.calls().size(), 1u);
    EXPECT_EQ(w->onHit.listenerCount(), 0);  // run-time listeners are not copied
    // Firing the copy's list shows where its call really goes: the copied Mover counts 1, the
    // original stays at 0. That Mover is disabled, which does not stop a bound call.
    w->onHit.Invoke();
    EXPECT_EQ(copyChild->GetComponent<Mover>()->stops, 1);
    EXPECT_EQ(childMover->stops, 0);
    EXPECT_EQ(runtimeCalls, 0);

    // The original is untouched.
    EXPECT_EQ(watcher->partner.get(), child);
    EXPECT_EQ(watcher->onHit.listenerCount(), 1);
}

TEST_F(InstantiateTest, CopiesWakeAfterEveryFieldIsSet) {
    GameObject* copy = GameObject::Instantiate(*root);
    auto* w = copy->GetComponent<Watcher>();
    EXPECT_EQ(w->awakes, 1);
    // Had Awake run before the references were filled in, the handle would still have been empty
    // and this would be false.
    EXPECT_TRUE(w->partnerAtAwake);
}

TEST_F(InstantiateTest, PositionedCopyWakesAtItsNewPose) {
    GameObject* copy = GameObject::Instantiate(*root, {5, 6, 0}, Quaternion::Euler(0, 0, 90));
    auto* w = copy->GetComponent<Watcher>();
    // The given pose replaces the root's own (1, 2, 0) and 30 degrees, and it is already in place
    // when Awake runs.
    EXPECT_EQ(w->positionAtAwake, Vector3(5, 6, 0));
    EXPECT_NEAR(copy->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(InstantiateTest, CopyUnderAParentLandsInTheParentsScene) {
    // The original stays in the scene Test, so ending up in this one can only come from the
    // parent.
    Scene* other = SceneManager::CreateScene("Other");
    GameObject* parent = GameObject::Create("Parent", other);
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* copy = GameObject::Instantiate(*root, parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->scene(), other);
    EXPECT_EQ(copy->transform()->Find("Child")->gameObject()->scene(), other);
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 0));  // the local pose is copied
    // The parent at x = 10 plus the copied local x = 1 gives 11.
    EXPECT_EQ(copy->transform()->position(), Vector3(11, 2, 0));
    // Only Parent counts as a root here; the copy hangs below it and must not be listed as a root
    // as well.
    EXPECT_EQ(other->rootCount(), 1);
}

TEST_F(InstantiateTest, InactiveOriginalGivesASleepingCopy) {
    root->SetActive(false);
    GameObject* copy = GameObject::Instantiate(*root);
    auto* w = copy->GetComponent<Watcher>();
    EXPECT_FALSE(copy->activeSelf());
    // Zero shows both that the copy has not woken and that the original's count was not carried
    // over. The first activation then delivers the one Awake that was held back.
    EXPECT_EQ(w->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(w->awakes, 1);
}

TEST_F(InstantiateTest, CopiesInsideAnOpenBatchWakeWhenItCloses) {
    Watcher* w = nullptr;
    {
        // The batch works by scope: Awake calls collect while it lives and run when the block
        // ends. The Watcher pointer is declared outside so it can be read on both sides of that
        // point.
        Engine::AwakeBatch batch;
        w = GameObject::Instantiate(*root)->GetComponent<Watcher>();
        EXPECT_EQ(w->awakes, 0);
    }
    EXPECT_EQ(w->awakes, 1);
}

TEST_F(InstantiateTest, UnregisteredComponentIsSkippedWithAnError) {
    ErrorCapture log;
    // Placed on the child, not the root, so the error has to name the full path of the object.
    // Exactly one line is expected for the whole copy.
    child->AddComponent<Unregistered>();
    GameObject* copy = GameObject::Instantiate(*root);
    GameObject* copyChild = copy->transform()->Find("Child")->gameObject();
    EXPECT_EQ(copyChild->GetComponent<Unregistered>(), nullptr);
    EXPECT_NE(copyChild->GetComponent<Mover>(), nullptr);  // the rest is copied
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_THAT(log.errors[0], HasSubstr("Unregistered"));
    EXPECT_THAT(log.errors[0], HasSubstr("\"Root/Child\""));
    EXPECT_THAT(log.errors[0], HasSubstr("not a registered type"));
}

TEST_F(InstantiateTest, CloneReportsOriginalsAndCopies) {
    CloneMap map;
    // The map is filled during the copy with a pair for each object, transform and component
    // copied. Something outside the tree gets no entry, so looking it up gives null.
    GameObject* copy = TypeRegistry::Global().Clone(*root, nullptr, nullptr, &map);
    EXPECT_EQ(map.Find(root), copy);
    EXPECT_EQ(map.Find(root->transform()), copy->transform());
    EXPECT_EQ(map.Find(childMover), copy->transform()->Find("Child")->gameObject()->GetComponent<Mover>());
    EXPECT_EQ(map.Find(outsider), nullptr);
}

TEST_F(InstantiateTest, CopiesOfCopiesStayIndependent) {
    GameObject* a = GameObject::Instantiate(*root);
    GameObject* b = GameObject::Instantiate(*a);
    // The second copy is made from the first, so its partner must be its own child, not that of
    // root or a.
    EXPECT_EQ(b->GetComponent<Watcher>()->partner.get(), b->transform()->Find("Child")->gameObject());
    Destroy(a);
    // Destroy takes effect during this frame. If b still referred into a, its partner handle would
    // be empty afterwards.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(b->IsAlive());
    EXPECT_TRUE(b->GetComponent<Watcher>()->partner);
}

TEST(CloneMapTable, FindsEveryOriginalAsItGrowsAndKeepsTheLastCopyOfARepeat) {
    // Ownership is kept here for the whole test, so all addresses stay distinct and no key can
    // turn up twice by reuse.
    std::vector<std::unique_ptr<Object>> originals, copies;
    for (int i = 0; i < 1000; ++i) {
        originals.push_back(std::make_unique<Object>());
        copies.push_back(std::make_unique<Object>());
    }
    CloneMap map;
    // A lookup must work before anything has been added, when the table is still empty.
    EXPECT_EQ(map.Find(originals[0].get()), nullptr);
    EXPECT_EQ(map.size(), 0u);
    for (std::size_t i = 0; i < originals.size(); ++i) map.Add(originals[i].get(), copies[i].get());
    // Adding a known original again replaces its copy instead of making a second entry. Original 7
    // now maps to copy 8, as original 8 does, and the size stays at 1000.
    map.Add(originals[7].get(), copies[8].get());
    EXPECT_EQ(map.size(), originals.size());
    for (std::size_t i = 0; i < originals.size(); ++i) {
        EXPECT_EQ(map.Find(originals[i].get()), i == 7 ? copies[8].get() : copies[i].get()) << i;
        EXPECT_EQ(map.Find(copies[i].get()), nullptr) << i;  // a copy is no original
    }
    EXPECT_EQ(map.Find(nullptr), nullptr);
    // Copying the map must bring along the entries as well; the last one added stands in for the
    // rest.
    const CloneMap copied = map;
    EXPECT_EQ(copied.Find(originals[999].get()), copies[999].get());
}
