/*
 * Fills a scene with one or more sample objects per drawing feature, through local blocks that
 * each make an object, add a renderer and set its public fields. Everything hangs under one root,
 * directly or through the trail ball, so the positions given to Make are local to the parent.
 * Build only sets things up. Movement comes later, from DemoOrbit::Update, from ParticleEffect's
 * own Update and from the virtual camera that RenderSystem applies after the late update. Objects
 * hands back the few pointers a caller needs to reach into the result.
 */
#include "engine/render/RenderDemo.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

// Moves its object along a loop so the demo's trail has a shape.
class DemoOrbit : public Component {
public:
    // World position, because Update calls SetPosition; it agrees with the local positions used
    // elsewhere while the root stays at the origin.
    Vector2 center;
    float radiusX = 2.5f;
    float radiusY = 1.2f;
    float speed = 2.2f;
    void Update() override {
        // The vertical sine runs at twice the horizontal rate, which gives a figure of eight. At
        // speed 2.2 one loop takes 2 * pi / 2.2 = 2.86 seconds. The position is computed from the
        // clock and not accumulated, so it does not drift with the frame rate.
        float t = static_cast<float>(Time::time) * speed;
        transform()->SetPosition(Vector3{center.x + radiusX * std::sin(t), center.y + radiusY * std::sin(2 * t), 0});
    }
};

// Makes a new material per call. Renderers share one only when the same pointer is passed to them,
// as rim and pinFace are below.
std::shared_ptr<Material> Mat(const Color& c) { return Material::Create(c); }

GameObject* Make(const char* name, Scene* scene, Transform* parent, Vector3 pos) {
    GameObject* go = GameObject::Create(name, scene);
    // With a null parent the object stays at the top level and pos is relative to the scene. The
    // local position is set after parenting, so it is read in the parent's space.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(pos);
    return go;
}

}  // namespace

RenderDemo::Objects RenderDemo::Build(Scene* scene) {
    Objects out;
    GameObject* root = GameObject::Create("RenderDemo", scene);
    Transform* rt = root->transform();
    out.root = root;

    // This position is only a start: RenderSystem::UpdateCameras applies the live virtual camera
    // to the main camera in each late update.
    GameObject* camGo = Make("Main Camera", scene, rt, {0, 0, -10});
    camGo->tag = "MainCamera";
    out.camera = camGo->AddComponent<Camera>();
    out.camera->backgroundColor = Color::FromBytes(22, 28, 44);
    GameObject* vcamGo = Make("Virtual Camera", scene, rt, {0, 0, 0});
    auto* vcam = vcamGo->AddComponent<VirtualCamera>();
    // An empty object that stands still as the follow target, so the view is steady; moving it
    // would move the picture.
    GameObject* focus = Make("Focus", scene, rt, {0, 0.5f, 0});
    vcam->SetFollow(focus);
    vcam->followOffset = {0, 0, -14};
    vcam->fieldOfView = 60;  // ortho size 14 * tan(30 deg) = 8.08: about 16 units tall

    auto rim = Mat(Color::FromBytes(235, 240, 255));
    auto pinFace = Mat(Color::FromBytes(90, 110, 160));
    // A board of pins: a rim layer and a face layer, staggered rows.
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 7; ++col) {
            // Odd rows shift by half a column. Even rows run from -3.6 to 3.6 with seven pins; in
            // odd rows the seventh would land at 4.2 and is skipped, leaving six. Five rows make
            // 33 pins.
            float x = -3.6f + col * 1.2f + (row % 2 ? 0.6f : 0.0f);
            if (x > 3.9f) continue;
            GameObject* pin = Make("Pin", scene, rt, {x, 2.2f - row * 1.1f, 0});
            pin->tag = "Pin";
            auto* mr = pin->AddComponent<MeshRenderer>();
            mr->shape = ShapeKind::Circle;
            mr->size = {0.32f, 0.32f};
            // Slot order is layer order: the rim at full size 0.32, then the face on top at 0.6 of
            // it, 0.192 across.
            mr->SetSharedMaterials({rim, pinFace});
            mr->layerScales = {1.0f, 0.6f};
        }
    }

    // Balls of a few colours, each a body with a highlight.
    const Color ballColors[] = {Color::FromBytes(255, 82, 82), Color::FromBytes(255, 196, 0),
                                Color::FromBytes(76, 217, 100), Color::FromBytes(64, 156, 255),
                                Color::FromBytes(200, 90, 255)};
    for (int i = 0; i < 10; ++i) {
        GameObject* ball = Make("Ball", scene, rt, {-3.2f + i * 0.7f, 3.6f + 0.25f * std::sin(i * 1.7f), 0});
        auto* mr = ball->AddComponent<MeshRenderer>();
        mr->size = {0.5f, 0.5f};
        // The index wraps over five colours, so ten balls show each colour twice, though every
        // ball has its own material.
        mr->SetSharedMaterials({Mat(ballColors[i % 5])});
        mr->sortingOrder = 5;
    }
    // A recoloured ball through a property block: the shared material stays as it is.
    {
        GameObject* ball = Make("Tinted Ball", scene, rt, {3.4f, 4.4f, 0});
        auto* mr = ball->AddComponent<MeshRenderer>();
        mr->size = {0.6f, 0.6f};
        // The same material the pin faces use; changing its colour directly would recolour all the
        // pins too.
        mr->SetSharedMaterials({pinFace});
        MaterialPropertyBlock block;
        block.SetColor(Material::kMainColor, Color{1, 0, 0, 0});
        block.SetColor(Material::kAmbientColor, Color{1, 0, 0, 0});
        mr->SetPropertyBlock(block);
    }

    // Board parts: a tilted bar, a rounded platform, a hexagon, a ring and a swirl.
    {
        GameObject* bar = Make("Bar", scene, rt, {-2.0f, -3.6f, 0});
        bar->transform()->SetLocalEulerAngles({0, 0, 20});
        auto* mr = bar->AddComponent<MeshRenderer>();
        mr->shape = ShapeKind::Box;
        mr->size = {3.0f, 0.25f};
        mr->SetSharedMaterials({Mat(Color::FromBytes(255, 140, 66))});
    }
    {
        GameObject* plat = Make("Platform", scene, rt, {2.0f, -3.2f, 0});
        auto* mr = plat->AddComponent<MeshRenderer>();
        mr->shape = ShapeKind::RoundedBox;
        mr->size = {3.2f, 0.6f};
        // Half of the 0.6 height, so the short ends become full half circles.
        mr->cornerRadius = 0.3f;
        mr->SetSharedMaterials({Mat(Color::FromBytes(120, 200, 255)), Mat(Color::FromBytes(40, 80, 130))});
        mr->layerScales = {1.0f, 0.8f};
    }
    {
        GameObject* hex = Make("Hexagon", scene, rt, {-2.6f, -5.6f, 0});
        hex->transform()->SetLocalScale({1.2f, 1.2f, 1});
        auto* mr = hex->AddComponent<MeshRenderer>();
        mr->shape = ShapeKind::Polygon;
        for (int k = 0; k < 6; ++k) {
            // Corners sit 60 degrees apart at radius 0.6, counter-clockwise from (0.6, 0) to (0.3,
            // 0.52) and on. This keeps the outline convex, as MeshRenderer needs, and the object's
            // scale of 1.2 brings the drawn radius to 0.72.
            float a = k * Mathf::PI / 3.0f;
            mr->points.push_back({0.6f * std::cos(a), 0.6f * std::sin(a)});
        }
        mr->SetSharedMaterials({Mat(Color::FromBytes(255, 214, 102))});
    }
    {
        GameObject* ring = Make("Ring", scene, rt, {0.0f, -5.8f, 0});
        auto* mr = ring->AddComponent<MeshRenderer>();
        mr->shape = ShapeKind::Ring;
        mr->size = {1.6f, 1.6f};
        mr->ringThickness = 0.22f;
        mr->SetSharedMaterials({Mat(Color::FromBytes(80, 255, 200))});
    }
    {
        GameObject* hole = Make("Swirl", scene, rt, {2.6f, -5.7f, 0});
        auto* disc = hole->AddComponent<MeshRenderer>();
        disc->size = {1.7f, 1.7f};
        disc->SetSharedMaterials({Mat(Color::FromBytes(30, 10, 50))});
        // A second renderer on the same object shares its transform, so the two stay centred on
        // each other. The explicit sortingOrder below keeps the swirl over the disc without
        // relying on how ties are settled.
        auto* swirl = hole->AddComponent<MeshRenderer>();
        swirl->shape = ShapeKind::Swirl;
        swirl->size = {1.6f, 1.6f};
        swirl->ringThickness = 0.18f;
        swirl->swirlArms = 4;
        swirl->SetSharedMaterials({Mat(Color::FromBytes(190, 120, 255))});
        swirl->sortingOrder = 1;
    }

    // The 3D text in the style of a goal counter: the total grows with its size tag.
    {
        GameObject* label = Make("Goal Text", scene, rt, {0.0f, -1.5f, 0});
        auto* tm = label->AddComponent<TextMesh>();
        tm->text = "<size=12>128</size>/<color=#FFD54F>300</color>";
        tm->fontSize = 7;
        tm->bold = true;
        tm->sortingOrder = 10;
        out.text = tm;
        GameObject* title = Make("Title", scene, rt, {0.0f, 6.6f, 0});
        auto* tt = title->AddComponent<TextMesh>();
        tt->text = "Render <color=#FF6E6E>demo</color> <size=4>(headless)</size>";
        tt->fontSize = 6;
        tt->sortingOrder = 10;
    }

    // A ball with a trail on a loop path.
    {
        GameObject* ball = Make("Trail Ball", scene, rt, {0, 0.2f, 0});
        auto* orbit = ball->AddComponent<DemoOrbit>();
        orbit->center = {0.0f, 0.2f};
        auto* mr = ball->AddComponent<MeshRenderer>();
        mr->size = {0.45f, 0.45f};
        mr->SetSharedMaterials({Mat(Color::FromBytes(255, 110, 180))});
        mr->sortingOrder = 6;
        // The trail sits on a child at zero offset, so it follows the ball. Its order 4 is below
        // the ball's 6, which keeps the ball on top of its own trail.
        GameObject* trailGo = Make("Trail", scene, ball->transform(), {0, 0, 0});
        auto* trail = trailGo->AddComponent<TrailRenderer>();
        // 0.9 of the 2.86 second loop, so the trail covers about a third of the path and does not
        // close on itself.
        trail->time = 0.9f;
        trail->startWidth = 0.4f;
        trail->endWidth = 0.02f;
        trail->startColor = Color::FromBytes(255, 110, 180, 230);
        trail->endColor = Color::FromBytes(120, 80, 255, 0);
        trail->minVertexDistance = 0.05f;
        trail->sortingOrder = 4;
        out.trail = trail;
    }

    // A particle burst that falls under gravity.
    {
        GameObject* fx = Make("Burst", scene, rt, {2.2f, 0.8f, 0});
        auto* ps = fx->AddComponent<ParticleEffect>();
        // rateOverTime, looping and playOnAwake keep their defaults, so the effect starts by
        // itself and emits these 60 once. Emission ends after the default duration of one second,
        // while the particles live on for up to 3.2 seconds.
        ps->burstCount = 60;
        ps->startSpeedMin = 1.0f;
        ps->startSpeedMax = 3.5f;
        ps->lifetimeMin = 2.4f;
        ps->lifetimeMax = 3.2f;
        ps->startSizeMin = 0.14f;
        ps->startSizeMax = 0.28f;
        ps->endSizeFactor = 0.5f;
        ps->gravity = 3.0f;
        ps->startColor = Color::FromBytes(255, 250, 190);
        ps->endColor = Color::FromBytes(255, 150, 70, 0);
        ps->sortingOrder = 8;
        out.burst = ps;
    }
    // The pointers do not own anything; they are valid only as long as the objects in the scene
    // exist.
    return out;
}

}  // namespace engine
