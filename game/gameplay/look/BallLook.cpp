/*
 * Keeps a ball's trail colour and colour-blind mark in step with the ball's own colour, and draws
 * the mark. Refresh is where colour enters: it finds the renderers, reads one slot's shaded colour
 * and stores color_ and mark_, which Draw later reads. Whether the renderer is enabled follows
 * ColorBlindMode, set for one ball in Refresh and for all of them in ApplyModeToAll.
 */
#include "game/gameplay/look/BallLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/TrailRenderer.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/look/ColorBlindMode.h"

namespace Script::Look {

void BallLook::Awake() {
    // A ball shown outside the board (a skin preview) is never reset: take its colour now.
    const auto* ball = GetComponent<DefaultNamespace::Ball>();
    Refresh(ball ? ball->colorMaterialIndex : 0);
}

// Looks once: found_ is set before the search, so a ball without a body or trail is not searched
// again on each Refresh, and a part added later goes unnoticed.
void BallLook::FindParts() {
    if (found_) return;
    found_ = true;
    body_ = GetComponent<engine::MeshRenderer>();
    if (!body_) body_ = GetComponentInChildren<engine::MeshRenderer>(true);
    trail_ = GetComponentInChildren<engine::TrailRenderer>(true);
    if (trail_) {
        // Both alphas must be saved before Refresh first overwrites the trail's colours, as color_
        // carries an alpha of 1 and could not give them back.
        trailStartAlpha_ = trail_->startColor.a;
        trailEndAlpha_ = trail_->endColor.a;
    }
}

void BallLook::Refresh(int colorSlot) {
    FindParts();
    slot_ = colorSlot;
    // Without a body, color_ keeps its last value, white at first, and the mark and trail follow
    // that.
    if (body_) color_ = body_->ShadedColor(colorSlot);
    color_.a = 1.0f;
    mark_ = MarkForColor(color_);
    if (trail_) {
        // With trailLift at 0.2 a channel of 0.5 becomes 0.6, a fifth of the way to white.
        engine::Color c = engine::Color::Lerp(color_, engine::Color::white(), trailLift);
        c.a = trailStartAlpha_;
        trail_->startColor = c;
        c.a = trailEndAlpha_;
        trail_->endColor = c;
    }
    // A switched-off renderer costs the draw pass nothing: the marks are only on in their look.
    if (enabled() != ColorBlindMode::IsOn()) SetEnabled(ColorBlindMode::IsOn());
}

void BallLook::ApplyModeToAll() {
    const bool on = ColorBlindMode::IsOn();
    for (engine::Renderer* r : engine::Renderer::All()) {
        if (auto* look = dynamic_cast<BallLook*>(r)) {
            if (look->enabled() != on) look->SetEnabled(on);
        }
    }
}

void BallLook::Draw(engine::Renderer2D& r) {
    if (!body_ || !ColorBlindMode::IsOn()) return;
    const engine::Affine2D m = LocalToWorld();
    // The length of (a, b) is the scale with the rotation taken out: a scale of 2 turned by 90
    // degrees has a = 0 and b of length 2, which still gives 2.
    const float scale = std::sqrt(m.a * m.a + m.b * m.b);
    const float R = body_->size.x * 0.5f;
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (!(scale > 0.0f) || !(R > 0.0f)) return;
    // Dark ink on light balls, light ink on dark ones.
    const engine::Color ink =
        Luminance(color_) > 0.3f ? engine::Color{0.05f, 0.06f, 0.1f, 0.72f} : engine::Color{1.0f, 1.0f, 1.0f, 0.88f};
    // Built from position and scale alone, with rotation 0, which keeps the mark upright while the
    // ball spins. The second factor makes one unit equal the body's radius: with size.x 0.5 and
    // scale 2, the Dot's 0.4 becomes 0.4 * 0.25 * 2 = 0.2 in the world.
    r.PushTransform(engine::Affine2D::TRS({m.tx, m.ty}, 0.0f, {scale, scale}) *
                    engine::Affine2D::TRS(body_->offset, 0.0f, {R, R}));
    // Shapes in units of the ball's radius, y up.
    auto bar = [&](float cx, float cy, float w, float h) { r.FillRect({cx - w * 0.5f, cy - h * 0.5f, w, h}, ink); };
    switch (mark_) {
        case BallMark::Bars:
            bar(0.0f, 0.32f, 1.4f, 0.24f);
            bar(0.0f, -0.32f, 1.4f, 0.24f);
            break;
        case BallMark::Stripe:
            bar(0.0f, 0.0f, 1.8f, 0.4f);
            break;
        case BallMark::Dot:
            r.FillCircle({0.0f, 0.0f}, 0.4f, ink);
            break;
        case BallMark::Ring:
            r.FillRing({0.0f, 0.0f}, 0.38f, 0.66f, ink);
            break;
        case BallMark::Plus:
            bar(0.0f, 0.0f, 1.35f, 0.34f);
            bar(0.0f, 0.0f, 0.34f, 1.35f);
            break;
        case BallMark::Bar:
            bar(0.0f, 0.0f, 0.4f, 1.8f);
            break;
        case BallMark::TwoDots:
            r.FillCircle({-0.42f, 0.0f}, 0.26f, ink);
            r.FillCircle({0.42f, 0.0f}, 0.26f, ink);
            break;
        case BallMark::Cross:
            r.DrawLine({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.32f, ink);
            r.DrawLine({-0.5f, 0.5f}, {0.5f, -0.5f}, 0.32f, ink);
            break;
        case BallMark::Target:
            r.FillRing({0.0f, 0.0f}, 0.52f, 0.74f, ink);
            r.FillCircle({0.0f, 0.0f}, 0.22f, ink);
            break;
    }
    // Balances the push above; the early returns all come before that push.
    r.PopTransform();
}

}  // namespace Script::Look
