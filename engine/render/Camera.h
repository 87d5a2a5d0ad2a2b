#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Vector3.h"
#include "engine/render/Affine2D.h"
#include "engine/render/ScreenRect.h"

namespace engine {

/// What a camera does to the output before it draws.
enum class CameraClearFlags { SolidColor, Nothing };

/// The world camera: orthographic, looking down -z onto the board plane with y up. It shows
/// 2 * orthographicSize world units vertically in its view rectangle, which is the 9:16 board area
/// of the output (letterboxed); the width follows from the aspect. Its position (x, y) is the
/// centre of the view; a rotation about z rolls the view.
///
/// Screen points follow the usual convention of game code: pixels with the origin at the
/// bottom-left of the output, y up. The drawing API uses pixels from the top-left with y down:
/// WorldToPixel / PixelToWorld convert for it.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    std::string TypeName() const override { return "Camera"; }

    /// Half the view height in world units (kept above a tiny positive minimum when used).
    float orthographicSize = 5.0f;
    /// Only orthographic projection is drawn; kept for scene data that sets it.
    bool orthographic = true;
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    /// Cameras draw in ascending depth.
    float depth = 0.0f;
    /// Layers (bit per GameObject::layer) this camera draws; all by default.
    LayerMask cullingMask{-1};

    /// The enabled camera tagged "MainCamera" (else the first enabled camera), or nullptr.
    static Camera* main();
    /// Every enabled camera on an active object, by depth then creation.
    static std::vector<Camera*> allCameras();

    /// The output size all cameras map into (set by the render system each frame; 540 x 960 until then).
    static void SetOutputSize(int width, int height);
    static int outputWidth();
    static int outputHeight();

    /// The letterboxed view in output pixels (top-left origin).
    ScreenRect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().w); }
    int pixelHeight() const { return static_cast<int>(pixelRect().h); }
    /// View width / height.
    float aspect() const;

    /// World point to screen point (bottom-left origin, pixels); z is the point's distance in
    /// front of the camera (world z minus camera z).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// Screen point (bottom-left origin) to world; z of the input is the distance in front of the
    /// camera, so the result's z is camera z + input z.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// World to viewport (0..1 across the view rectangle, bottom-left origin), and back.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

    /// World to drawing pixels (top-left origin, y down) and back.
    Vector2 WorldToPixel(Vector2 world) const;
    Vector2 PixelToWorld(Vector2 pixel) const;
    /// The world-to-pixel map for drawing into `view` (the camera's own pixelRect by default).
    Affine2D WorldToPixelMatrix() const { return WorldToPixelMatrix(pixelRect()); }
    Affine2D WorldToPixelMatrix(const ScreenRect& view) const;

    /// Pixels per world unit on screen.
    float pixelsPerUnit() const;
    /// The world rectangle the camera shows: (xMin, yMin, width, height) in world units.
    ScreenRect worldBounds() const;

    int64_t creationIndex() const { return creationIndex_; }

private:
    int64_t creationIndex_;
};

}  // namespace engine
