/*
 * Maps between world units and output pixels and tracks the live cameras. Constructors and
 * destructors keep a shared registry, which main() and allCameras() filter for usable cameras. The
 * registry also holds the output size, from which the letterboxed view rectangle is derived. The
 * point conversions go through WorldToPixelMatrix, so a change there reaches the screen, viewport
 * and pixel functions alike.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/render/Letterbox.h"

namespace engine {
namespace {

struct CameraRegistry {
    std::vector<Camera*> cameras;
    int64_t next = 0;
    int outW = 540;
    int outH = 960;
};

CameraRegistry& Reg() {
    static CameraRegistry r;
    return r;
}

constexpr float kMinOrthoSize = 1e-4f;

}  // namespace

Camera::Camera() : creationIndex_(Reg().next++) { Reg().cameras.push_back(this); }

// The registry holds raw pointers, so a camera must leave it before its memory goes.
Camera::~Camera() { std::erase(Reg().cameras, this); }

// Searches in construction order and ignores depth. The first usable tagged camera wins at once;
// an untagged one is only remembered as the fallback.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Reg().cameras) {
        if (!c->gameObject() || !c->isActiveAndEnabled() || c->destroying()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Reg().cameras) {
        if (c->gameObject() && c->isActiveAndEnabled() && !c->destroying()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationIndex() < b->creationIndex();
    });
    return out;
}

void Camera::SetOutputSize(int width, int height) {
    // At least one pixel each way, so a minimised window cannot make the output empty.
    Reg().outW = std::max(1, width);
    Reg().outH = std::max(1, height);
}
int Camera::outputWidth() { return Reg().outW; }
int Camera::outputHeight() { return Reg().outH; }

ScreenRect Camera::pixelRect() const { return Letterbox::Fit(Reg().outW, Reg().outH); }

float Camera::aspect() const {
    ScreenRect r = pixelRect();
    return r.h > 0 ? r.w / r.h : Letterbox::kBoardAspect;
}

Affine2D Camera::WorldToPixelMatrix(const ScreenRect& view) const {
    Vector3 pos = transform() ? transform()->position() : Vector3{};
    float roll = transform() ? transform()->eulerAngles().z * Mathf::Deg2Rad : 0.0f;
    // A negative size acts like its absolute value, and the minimum keeps the division below
    // finite at size 0.
    float size = std::max(std::fabs(orthographicSize), kMinOrthoSize);
    float ppu = view.h / (2.0f * size);
    // pixel = viewCentre + S * R(-roll) * (world - camPos), with S flipping y (screen y is down).
    Affine2D toView = Affine2D::Rotation(-roll) * Affine2D::Translation({-pos.x, -pos.y});
    // The negative y scale turns y-up into y-down. With a view 960 pixels high and size 5, ppu is
    // 96, so a point one unit above the camera lands 96 pixels above the view centre.
    Affine2D toPixels{ppu, 0, 0, -ppu, view.x + view.w * 0.5f, view.y + view.h * 0.5f};
    return toPixels * toView;
}

float Camera::pixelsPerUnit() const {
    float size = std::max(std::fabs(orthographicSize), kMinOrthoSize);
    return pixelRect().h / (2.0f * size);
}

Vector2 Camera::WorldToPixel(Vector2 world) const { return WorldToPixelMatrix().Apply(world); }

Vector2 Camera::PixelToWorld(Vector2 pixel) const {
    Affine2D m = WorldToPixelMatrix();
    float det = m.Determinant();
    // The determinant is -ppu squared, which vanishes when the view has no height; the result is
    // then the world origin.
    if (std::fabs(det) < 1e-12f) return {};
    Vector2 p{pixel.x - m.tx, pixel.y - m.ty};
    return {(m.d * p.x - m.c * p.y) / det, (-m.b * p.x + m.a * p.y) / det};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector2 px = WorldToPixel({world.x, world.y});
    float camZ = transform() ? transform()->position().z : 0.0f;
    // Flips over the whole output height, not the view's, because pixel coordinates include the
    // letterbox bars: with 960 rows, y 384 becomes 576.
    return {px.x, static_cast<float>(Reg().outH) - px.y, world.z - camZ};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Vector2 w = PixelToWorld({screen.x, static_cast<float>(Reg().outH) - screen.y});
    float camZ = transform() ? transform()->position().z : 0.0f;
    return {w.x, w.y, camZ + screen.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    ScreenRect r = pixelRect();
    Vector2 px = WorldToPixel({world.x, world.y});
    float camZ = transform() ? transform()->position().z : 0.0f;
    // Subtracting the view's corner leaves the bars out, so 0..1 spans only the board area.
    return {(px.x - r.x) / r.w, 1.0f - (px.y - r.y) / r.h, world.z - camZ};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    ScreenRect r = pixelRect();
    Vector2 w = PixelToWorld({r.x + vp.x * r.w, r.y + (1.0f - vp.y) * r.h});
    float camZ = transform() ? transform()->position().z : 0.0f;
    return {w.x, w.y, camZ + vp.z};
}

ScreenRect Camera::worldBounds() const {
    Vector3 pos = transform() ? transform()->position() : Vector3{};
    float size = std::max(std::fabs(orthographicSize), kMinOrthoSize);
    // Size 5 at aspect 0.5625 gives a half width of 2.8125, a rectangle 5.625 by 10.
    float halfW = size * aspect();
    return {pos.x - halfW, pos.y - size, 2 * halfW, 2 * size};
}

}  // namespace engine
