#pragma once
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "game/gameplay/look/BallColorMark.h"

namespace engine {
class MeshRenderer;
class TrailRenderer;
}  // namespace engine

namespace Script::Look {

/// Sits on a ball beside its Ball and MeshRenderer and keeps the rest of the ball's look in step
/// with its colour: the trail takes the ball's colour (lifted a little toward white, with the
/// template's own start and end alpha), and in the colour-blind look it draws the mark of the
/// colour's family over the ball. The Ball calls Refresh whenever its colour may have changed
/// (reset, recolouring), so nothing runs per frame; the mark is drawn upright whatever the ball's
/// spin, so stripes stay stripes.
class BallLook : public engine::Renderer {
public:
    std::string TypeName() const override { return "BallLook"; }

    /// How far the trail colour is lifted toward white, 0 .. 1.
    float trailLift = 0.2f;

    void Awake() override;
    /// Reads the colour of `colorSlot` of the ball's renderer, recolours the trail, picks the mark
    /// and switches the mark's drawing on or off with the colour-blind look.
    void Refresh(int colorSlot);
    /// The ball colour last read, and its mark.
    engine::Color ballColor() const { return color_; }
    BallMark mark() const { return mark_; }

    void Draw(engine::Renderer2D& renderer) override;

    /// Switches the marks of every ball on or off with the colour-blind look.
    static void ApplyModeToAll();

private:
    void FindParts();

    bool found_ = false;
    engine::MeshRenderer* body_ = nullptr;
    engine::TrailRenderer* trail_ = nullptr;
    float trailStartAlpha_ = 0.5f;
    float trailEndAlpha_ = 0.0f;
    int slot_ = 0;
    engine::Color color_ = engine::Color::white();
    BallMark mark_ = BallMark::Bars;
};

}  // namespace Script::Look
