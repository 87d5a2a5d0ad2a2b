/*
 * Checks how a virtual camera drives a real one. Apply takes the target's position plus the
 * offset, damps the way there, adds noise and writes position and lens size to the Camera it is
 * given. The tests call it directly with their own time step, so no frame loop is needed and
 * results can be computed by hand. The virtual camera remembers things between calls, such as
 * where it was and whether to snap, so the order of the Apply calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

class VirtualCameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Test");
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        cam = camGo->AddComponent<Camera>();
        vcam = GameObject::Create("vcam")->AddComponent<VirtualCamera>();
        target = GameObject::Create("target");
        vcam->SetFollow(target);
    }
    Engine engine;
    Camera* cam = nullptr;
    VirtualCamera* vcam = nullptr;
    GameObject* target = nullptr;
};

TEST_F(VirtualCameraFixture, FollowsTheTargetAtTheOffset) {
    target->transform()->SetPosition({2, -3, 0});
    vcam->followOffset = {1, 0.5f, -10};
    // The first Apply snaps, so a single call lands on 2 + 1 = 3 and -3 + 0.5 = -2.5 whatever the
    // damping is.
    vcam->Apply(*cam, 1.0f / 60);
    Vector3 p = cam->transform()->position();
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, -2.5f, 1e-5);
    EXPECT_NEAR(p.z, -10, 1e-5);  // z kept
    // The virtual camera moves its own transform too; that is the position it falls back on once
    // its target is gone.
    EXPECT_NEAR(vcam->transform()->position().y, -2.5f, 1e-5);
}

TEST_F(VirtualCameraFixture, FieldOfViewMapsToOrthographicSize) {
    struct Case {
        float fov, offsetZ, reference;
        float want;
    };
    // The wanted size is half the height seen at distance d, which is d * tan(fov / 2). d is the
    // absolute z of the offset, or the reference distance when z is 0.
    const Case cases[] = {
        {60, -10, 10, 10 * std::tan(30 * Mathf::Deg2Rad)},
        {90, -5, 10, 5},                                       // tan(45) = 1
        {60, 0, 8, 8 * std::tan(30 * Mathf::Deg2Rad)},         // no z: the reference distance
        {0, -10, 10, 10 * std::tan(0.5f * Mathf::Deg2Rad)},    // clamped to 1 degree
        {200, -1, 10, std::tan(89.5f * Mathf::Deg2Rad)},       // clamped to 179
    };
    for (const auto& c : cases) {
        vcam->fieldOfView = c.fov;
        vcam->followOffset = {0, 0, c.offsetZ};
        vcam->referenceDistance = c.reference;
        vcam->Apply(*cam, 0.016f);
        // The tolerance scales with the result, because the wanted sizes run from about 0.09 to
        // about 115.
        EXPECT_NEAR(cam->orthographicSize, c.want, c.want * 1e-4) << "fov " << c.fov << " z " << c.offsetZ;
    }
    // With an orthographic lens the size is taken as given; the field of view, still 200 from the
    // last case, no longer counts.
    vcam->lensOrthographic = true;
    vcam->orthographicSize = 7;
    vcam->Apply(*cam, 0.016f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 7);
}

TEST_F(VirtualCameraFixture, DampingApproachesAndSnapsAfterATeleport) {
    vcam->damping = {0.5f, 0.5f, 0};
    vcam->Apply(*cam, 1.0f / 60);  // first frame snaps
    target->transform()->SetPosition({10, 0, 0});
    // The share covered is 1 - exp(-dt / damping), here 1 - exp(-1), or about 6.32 of the 10
    // units.
    vcam->Apply(*cam, 0.5f);  // one time constant: 63% of the way
    EXPECT_NEAR(cam->transform()->position().x, 10 * (1 - std::exp(-1.0f)), 1e-3);
    // 600 frames are 10 s, or 20 time constants, after which the rest of the way is far below the
    // tolerance.
    for (int i = 0; i < 600; ++i) vcam->Apply(*cam, 1.0f / 60);
    EXPECT_NEAR(cam->transform()->position().x, 10, 1e-3);
    target->transform()->SetPosition({-20, 0, 0});
    // Without the snap, one frame would cover 1 - exp(-1/30), about 3%, and so move the camera by
    // only 1 of the 30 units.
    vcam->SnapNextFrame();
    vcam->Apply(*cam, 1.0f / 60);
    EXPECT_NEAR(cam->transform()->position().x, -20, 1e-5);
}

TEST_F(VirtualCameraFixture, NoiseShakesOnlyWithAmplitudeAndRepeatsWithTheSeed) {
    vcam->followOffset = {0, 0, -10};
    std::vector<Vector3> still, run1, run2;
    // The noise is still at its defaults here, so this pass also shows that they do not shake.
    for (int i = 0; i < 60; ++i) {
        vcam->Apply(*cam, 1.0f / 60);
        still.push_back(cam->transform()->position());
    }
    for (const auto& p : still) {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
    }
    auto shake = [&](std::vector<Vector3>& out) {
        // A fresh CameraNoise drops what the former run left in it. Without that the second run
        // would go on in the noise instead of repeating it.
        vcam->noise = CameraNoise{};
        vcam->noise.amplitudeGain = 1.0f;
        vcam->noise.seed = 42;
        for (int i = 0; i < 60; ++i) {
            vcam->Apply(*cam, 1.0f / 60);
            out.push_back(cam->transform()->position());
        }
    };
    shake(run1);
    shake(run2);
    float maxDev = 0;
    for (size_t i = 0; i < run1.size(); ++i) {
        EXPECT_EQ(run1[i].x, run2[i].x);
        EXPECT_EQ(run1[i].y, run2[i].y);
        maxDev = std::max({maxDev, std::fabs(run1[i].x), std::fabs(run1[i].y)});
    }
    EXPECT_GT(maxDev, 0.05f);   // it moves
    EXPECT_LE(maxDev, 0.3f);    // within the amplitude
    // The unshaken state stays on the target.
    EXPECT_NEAR(vcam->statePosition().x, 0, 1e-6);
    // Back to 0: still again at once.
    vcam->noise.amplitudeGain = 0;
    // One call is enough: the shake is an offset on top of the state and not part of it, so
    // nothing has to settle.
    vcam->Apply(*cam, 1.0f / 60);
    EXPECT_EQ(cam->transform()->position().x, 0.0f);
}

TEST_F(VirtualCameraFixture, ShakeDoesNotDriftACameraSharingItsObject) {
    // A virtual camera on the camera's own object without a follow target.
    auto* own = cam->gameObject()->AddComponent<VirtualCamera>();
    own->priority = 20;
    own->noise.amplitudeGain = 1;
    cam->transform()->SetPosition({1, 1, -10});
    // Apply writes the shaken position to the same transform from which this virtual camera takes
    // its resting place. If it took the last shake for the new resting place, the offsets of 300
    // frames would add up and the camera would wander off.
    for (int i = 0; i < 300; ++i) own->Apply(*cam, 1.0f / 60);
    own->noise.amplitudeGain = 0;
    own->Apply(*cam, 1.0f / 60);
    EXPECT_NEAR(cam->transform()->position().x, 1, 1e-4);
    EXPECT_NEAR(cam->transform()->position().y, 1, 1e-4);
}

TEST_F(VirtualCameraFixture, LiveIsTheHighestPriorityEnabledOne) {
    EXPECT_EQ(VirtualCamera::Live(), vcam);
    auto* high = GameObject::Create("high")->AddComponent<VirtualCamera>();
    high->priority = 50;
    EXPECT_EQ(VirtualCamera::Live(), high);
    // Switching the object off is enough to take it out of the choice, although its priority is
    // still 50.
    high->gameObject()->SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), vcam);
}

TEST_F(VirtualCameraFixture, DestroyedTargetLeavesTheCameraWhereItIs) {
    target->transform()->SetPosition({4, 4, 0});
    vcam->Apply(*cam, 1.0f / 60);
    // Destroyed at once, because no frame runs in this test. The follow reference must then read
    // as empty and not dangle.
    DestroyImmediate(target);
    EXPECT_FALSE(vcam->follow);
    vcam->Apply(*cam, 1.0f / 60);  // falls back to its own position, which was last on the target
    EXPECT_NEAR(cam->transform()->position().x, 4, 1e-4);
}

TEST(CameraNoiseSample, SmoothBoundedAndZeroOnTheLattice) {
    for (int i = 0; i < 50; ++i) EXPECT_NEAR(CameraNoise::Sample(7, 0, i), 0.0f, 1e-6);
    float prev = CameraNoise::Sample(7, 0, 0);
    for (int i = 1; i < 2000; ++i) {
        // Steps of 0.01 carry the samples through nearly 20 lattice cells, so the joins between
        // cells are checked for jumps as well.
        float v = CameraNoise::Sample(7, 0, i * 0.01);
        EXPECT_LE(std::fabs(v), 1.0f);
        EXPECT_LT(std::fabs(v - prev), 0.1f);  // no jumps between close times
        prev = v;
    }
    // Taken halfway between lattice points, since on them the value is 0 and could not tell two
    // seeds apart.
    EXPECT_NE(CameraNoise::Sample(1, 0, 0.5), CameraNoise::Sample(2, 0, 0.5));
}

}  // namespace
}  // namespace engine
