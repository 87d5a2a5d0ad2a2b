/*
 * Draws the UI and keeps Screen matched to the renderer's viewport. OnPollInput stores the
 * viewport's size and origin in Screen, OnLateUpdate brings the canvases up to date, and the draw
 * pass reads Screen back to place each collected item. The steps depend on that order within a
 * frame: drawing uses the size and rectangles the earlier ones left behind.
 */
#include "engine/ui/UiSystem.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// The element's local space (y up) as a map onto screen pixels (y up).
Affine2D LocalToScreen(const Transform* t) {
    // The images of the origin and the two unit points give the matrix columns: scale 2 at (100,
    // 50) yields {2, 0, 0, 2, 100, 50}. Depth is dropped.
    const Vector3 o = t->TransformPoint({0, 0, 0});
    const Vector3 x = t->TransformPoint({1, 0, 0}) - o;
    const Vector3 y = t->TransformPoint({0, 1, 0}) - o;
    return {x.x, x.y, y.x, y.y, o.x, o.y};
}

}  // namespace

UiSystem::UiSystem() : pass_(DrawPassOrder::UI, "ui", [](Renderer2D& r) { DrawCanvases(r); }) {}

UiSystem* UiSystem::Install(Engine& engine) {
    auto sys = std::make_unique<UiSystem>();
    UiSystem* raw = sys.get();
    engine.AdoptSystem(std::move(sys), kOrder);
    return raw;
}

void UiSystem::OnPollInput() {
    if (Renderer2D* r = Renderer2D::Current()) {
        const ScreenRect vp = r->viewport();
        // A viewport under one pixel leaves the previous resolution in place, so the cast never
        // yields 0.
        if (vp.w >= 1.0f && vp.h >= 1.0f) {
            Screen::SetResolution(static_cast<int>(vp.w), static_cast<int>(vp.h));
            Screen::SetOutputOrigin(vp.x, vp.y);
        }
    }
}

void UiSystem::OnLateUpdate() { Canvas::ForceUpdateCanvases(); }

void UiSystem::DrawCanvases(Renderer2D& r) {
    const std::vector<UiDrawItem> items = UiDrawList::Collect();
    const Vector2 origin = Screen::outputOrigin();
    const float h = static_cast<float>(Screen::height());
    // Screen pixels (y up) to output pixels (y down), and the element's space mirrored to y down
    // so that rectangles and text keep their upright orientation.
    const Affine2D toOutput{1, 0, 0, -1, origin.x, origin.y + h};
    const Affine2D mirror{1, 0, 0, -1, 0, 0};
    for (const UiDrawItem& item : items) {
        const RectTransform* rt = item.graphic->rectTransform();
        if (!rt || item.alpha <= 0.0f) continue;
        if (item.clip) {
            if (item.clip->width <= 0.0f || item.clip->height <= 0.0f) continue;
            // The clip's top edge, yMax, becomes the smaller y: with origin.y 20, h 600 and yMax
            // 150 the rectangle starts at 470.
            r.PushClipRect(ScreenRect(origin.x + item.clip->x, origin.y + h - item.clip->yMax(), item.clip->width, item.clip->height));
        }
        r.PushTransform(toOutput * LocalToScreen(rt->transform()) * mirror);
        UiDrawContext ctx{r, item.alpha};
        item.graphic->Draw(ctx);
        r.PopTransform();
        if (item.clip) r.PopClipRect();
    }
}

}  // namespace engine
