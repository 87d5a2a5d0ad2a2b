#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

/// A picture (or, without a sprite, a plain rectangle) of `color`, stretched over the rectangle.
/// A Filled image shows only `fillAmount` (0..1) of itself: horizontally from the left or right
/// edge, vertically from the bottom or top, or as a pie sweeping around the centre from
/// `fillOrigin` (Radial360: 0 bottom, 1 right, 2 top, 3 left), clockwise unless told otherwise.
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::string TypeName() const override { return "Image"; }

    /// The picture; empty draws a solid rectangle.
    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// One of the Origin enums of the fill method, as a number.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    /// Keep the picture's aspect: draw it as large as fits, centred.
    bool preserveAspect = false;

    /// Shows the picture at this resource path (empty: none).
    void SetSpritePath(const std::string& path);
    const std::string& spritePath() const { return sprite.texturePath; }

    /// The picture's own size in pixels: its sprite rectangle, else the texture's size; nothing
    /// without a sprite or when the file cannot be read.
    std::optional<Vector2> nativeSize() const;
    /// Sizes the rectangle to nativeSize() (no change, and an error logged, when it has none).
    void SetNativeSize() override;

    /// The part of `r` (a local rectangle, y up) that the fill covers, as a polygon (counter-
    /// clockwise, the centre first for radial fills); the whole rectangle when not Filled; empty
    /// when nothing is covered.
    std::vector<Vector2> FillPolygon(const Rect& r) const;

    void Draw(UiDrawContext& ctx) override;

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
};

}  // namespace engine
