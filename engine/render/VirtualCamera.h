#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/CameraNoise.h"

namespace engine {

class Camera;
class GameObject;

/// Drives the world camera: follows a target at an offset, sets the view size from a lens field
/// of view, optionally damps the motion, and adds a noise stage for shakes. The live virtual
/// camera (highest priority, enabled, on an active object; the later one on a tie) moves
/// Camera::main() every frame after LateUpdate (the render system calls Apply).
///
/// Field of view to orthographic size: the board is drawn orthographically, as a perspective
/// camera at distance d from the board plane would see it there:
///     orthographicSize = d * tan(fieldOfView / 2),
/// with d = |followOffset.z| (the camera stands that far in front of the board), or
/// referenceDistance when that is 0. So fov 60 at offset z = -10 shows 2 * 5.77 units vertically.
/// With lensOrthographic the lens's orthographicSize is used as given.
class VirtualCamera : public Component {
public:
    VirtualCamera();
    ~VirtualCamera() override;
    std::string TypeName() const override { return "VirtualCamera"; }

    /// What to follow; none: the virtual camera's own position is used.
    Handle<Transform> follow;
    void SetFollow(Transform* t) { follow = t; }
    void SetFollow(GameObject* go);
    /// Added to the target's world position (x, y move the view; z gives the lens distance).
    Vector3 followOffset{0.0f, 0.0f, -10.0f};
    /// Vertical lens field of view, degrees (clamped to 1..179 when used).
    float fieldOfView = 60.0f;
    /// Lens distance used when followOffset.z is 0.
    float referenceDistance = 10.0f;
    bool lensOrthographic = false;
    float orthographicSize = 5.0f;
    /// Per-axis time constant in seconds of the follow (0: stay exactly on target). The camera
    /// closes about 63% of the gap in that much game time.
    Vector3 damping{0.0f, 0.0f, 0.0f};
    int priority = 10;
    /// The shake stage (Perlin-like noise with amplitude and frequency gains).
    CameraNoise noise;
    CameraNoise* GetNoise() { return &noise; }

    /// The live virtual camera, or nullptr.
    static VirtualCamera* Live();

    /// The view size this lens gives (see the class comment).
    float LensOrthographicSize() const;
    /// Where the view centre should be without damping or noise.
    Vector3 DesiredPosition() const;
    /// Moves the camera for a frame of `deltaTime` game seconds: damped follow, lens, noise.
    /// The virtual camera's own transform takes the unshaken position.
    void Apply(Camera& camera, float deltaTime);
    /// The next Apply jumps to the target without damping (after a teleport or a reset).
    void SnapNextFrame() { snap_ = true; }
    /// The unshaken position after the last Apply.
    Vector3 statePosition() const { return state_; }

    void OnEnable() override;

private:
    Vector3 state_{};
    Vector3 lastNoise_{};
    float lastRoll_ = 0.0f;
    bool snap_ = true;
    int64_t activation_ = 0;
};

}  // namespace engine
