/*
 * Picks one virtual camera and turns its target, lens and shake into the real camera's position,
 * roll and view size. Instances list themselves in a shared registry when constructed, and Live
 * scans that list. Apply damps towards the wanted position and lays noise on top; the unshaken
 * position and the last shake stay in members because the next call builds on them.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

struct VcamRegistry {
    std::vector<VirtualCamera*> all;
    int64_t activations = 0;
};
VcamRegistry& Reg() {
    static VcamRegistry r;
    return r;
}

}  // namespace

VirtualCamera::VirtualCamera() { Reg().all.push_back(this); }
VirtualCamera::~VirtualCamera() { std::erase(Reg().all, this); }

void VirtualCamera::SetFollow(GameObject* go) { follow = go ? go->transform() : nullptr; }

void VirtualCamera::OnEnable() {
    activation_ = ++Reg().activations;
    snap_ = true;
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Reg().all) {
        if (!v->gameObject() || !v->isActiveAndEnabled() || v->destroying()) continue;
        // Activation numbers come from one shared counter, so equal priorities still give a clear
        // winner: at priority 10 each, activation 5 beats 3.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activation_ > best->activation_))
            best = v;
    }
    return best;
}

float VirtualCamera::LensOrthographicSize() const {
    if (lensOrthographic) return std::max(std::fabs(orthographicSize), 1e-4f);
    float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
    float d = std::fabs(followOffset.z) > 1e-6f ? std::fabs(followOffset.z) : std::fabs(referenceDistance);
    // With both distances near 0 the view would collapse to nothing; 10 at a field of view of 60
    // gives about 5.77.
    if (d < 1e-6f) d = 10.0f;
    return d * std::tan(fov * 0.5f * Mathf::Deg2Rad);
}

Vector3 VirtualCamera::DesiredPosition() const {
    if (Transform* t = follow.get()) return t->position() + followOffset;
    return transform() ? transform()->position() : Vector3{};
}

void VirtualCamera::Apply(Camera& camera, float deltaTime) {
    // Sharing the camera's transform, our own position carries last frame's shake: take it out.
    const bool shared = camera.transform() == transform();
    Vector3 desired = DesiredPosition();
    if (shared && !follow) desired -= lastNoise_;
    if (snap_ || !(deltaTime > 0.0f)) {
        if (snap_) state_ = desired;
    } else {
        // Exponential decay keeps the motion independent of frame rate for a resting target: with
        // tau 0.5, one step of 0.1 closes about 18% of the gap, and so do two steps of 0.05.
        auto approach = [deltaTime](float from, float to, float tau) {
            if (!(tau > 0.0f)) return to;
            return from + (to - from) * (1.0f - std::exp(-deltaTime / tau));
        };
        state_ = {approach(state_.x, desired.x, damping.x), approach(state_.y, desired.y, damping.y),
                  approach(state_.z, desired.z, damping.z)};
    }
    snap_ = false;
    if (follow && transform()) transform()->SetPosition(state_);
    noise.Advance(deltaTime);
    Vector3 shaken = state_ + noise.PositionOffset();
    if (Transform* ct = camera.transform()) {
        float roll = noise.Roll();
        // On a shared transform the angle still includes the last roll; without the subtraction
        // the rolls would add up frame after frame.
        float baseRoll = transform() ? transform()->eulerAngles().z - (shared ? lastRoll_ : 0.0f) : 0.0f;
        ct->SetPosition(shaken);
        ct->SetEulerAngles({0.0f, 0.0f, baseRoll + roll});
        lastNoise_ = shaken - state_;
        lastRoll_ = roll;
    }
    camera.orthographicSize = LensOrthographicSize();
}

}  // namespace engine
