/*
 * Scrolls a content rectangle inside a view by drag, wheel, inertia and spring, and reports when
 * the position or bounds change. Measuring happens in the view's local space: UpdateBounds
 * refreshes the shared view and content bounds, CalculateOffset reads them to find the correction
 * a proposed move needs, and SetContentAnchoredPosition applies the result and refreshes them
 * again. CalculateOffset never refreshes the bounds itself, so they must be current before it is
 * called. While a drag runs, LateUpdate measures its speed; afterwards it spends that speed as a
 * glide or springs the content back.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The view falls back to this object's own rectangle when no viewport is set, so one has to exist.
void ScrollRect::Awake() { RectTransform::Ensure(gameObject()); }

void ScrollRect::OnDisable() {
    // OnDrag ignores events while this is false, so a drag cut short by disabling does not resume
    // after enabling.
    dragging_ = false;
    velocity = {};
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ContentBoundsInView() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    const auto corners = c->GetWorldCorners();
    // Starts inside out, so the first corner sets both ends. Passing the corners through world
    // space takes in any scale or rotation between content and view.
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const Vector3& w : corners) {
        const Vector3 l = v->transform()->InverseTransformPoint(w);
        b.min = {std::min(b.min.x, l.x), std::min(b.min.y, l.y)};
        b.max = {std::max(b.max.x, l.x), std::max(b.max.y, l.y)};
    }
    return b;
}

void ScrollRect::UpdateBounds() {
    RectTransform* v = viewRect();
    const Rect vr = v ? v->rect() : Rect{};
    viewBounds_ = {vr.min(), vr.max()};
    contentBounds_ = ContentBoundsInView();
    RectTransform* c = content.get();
    if (!c) return;
    // Content smaller than the view behaves as if it were as large as the view, placed by its pivot.
    Vector2 size = contentBounds_.size(), center = contentBounds_.center();
    const Vector2 pivot = c->pivot();
    auto adjust = [&](Vector2& sz, Vector2& ctr) {
        const Vector2 excess = viewBounds_.size() - sz;
        if (excess.x > 0) {
            // Moves the centre so that the growth respects the pivot. For a view spanning -50..50
            // and content spanning -50..10 with pivot 0, the excess is 40 and the centre goes from
            // -20 to 0: the left edge stays and the right edge reaches 50.
            ctr.x -= excess.x * (pivot.x - 0.5f);
            sz.x = viewBounds_.size().x;
        }
        if (excess.y > 0) {
            ctr.y -= excess.y * (pivot.y - 0.5f);
            sz.y = viewBounds_.size().y;
        }
    };
    adjust(size, center);
    contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
    if (movementType == MovementType::Clamped) {
        // Keep the content from being dragged outside its bounds at all.
        Vector2 delta;
        if (viewBounds_.max.x > contentBounds_.max.x) {
            // The content is at least as large as the view by now, so the smaller gap is enough to
            // close the uncovered side. With the view at -50..50 and the content at -80..40,
            // min(30, 10) = 10 brings the right edges together.
            delta.x = std::min(viewBounds_.min.x - contentBounds_.min.x, viewBounds_.max.x - contentBounds_.max.x);
        } else if (viewBounds_.min.x < contentBounds_.min.x) {
            delta.x = std::max(viewBounds_.min.x - contentBounds_.min.x, viewBounds_.max.x - contentBounds_.max.x);
        }
        if (viewBounds_.min.y < contentBounds_.min.y) {
            delta.y = std::max(viewBounds_.min.y - contentBounds_.min.y, viewBounds_.max.y - contentBounds_.max.y);
        } else if (viewBounds_.max.y > contentBounds_.max.y) {
            delta.y = std::min(viewBounds_.min.y - contentBounds_.min.y, viewBounds_.max.y - contentBounds_.max.y);
        }
        // Ignores differences that are mere rounding noise.
        if (delta.sqrMagnitude() > 1e-12f) {
            if (!horizontal) delta.x = 0;
            if (!vertical) delta.y = 0;
            // Shifts only the recorded bounds; the content's own anchored position is not touched
            // here.
            center += delta;
            adjust(size, center);
            contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
        }
    }
}

// Given a move not yet applied, returns the extra move that makes the content cover the view
// again; zero means it fits. With the view at 0..100, content at 0..300 and a delta of 20, the
// left edge would land at 20, so the result is -20. A disabled axis yields zero, and gaps up to
// 0.001 are tolerated so that rounding does not trigger corrections.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min, max = contentBounds_.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = viewBounds_.max.x - max.x, minOffset = viewBounds_.min.x - min.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = viewBounds_.max.y - max.y, minOffset = viewBounds_.min.y - min.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

// Dampens an overshoot, keeping its sign: the further the pull, the less each unit adds, and the
// result stays below the view size. An overshoot of 50 in a view of 100 shows as about 21.6. An
// empty view returns the input, which avoids dividing by zero.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return over;
    return (1.0f - (1.0f / ((std::fabs(over) * 0.55f / viewSize) + 1.0f))) * viewSize * Mathf::Sign(over);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    const Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current value, so callers may pass a full position without checking
    // the flags.
    if (!horizontal) position.x = cur.x;
    if (!vertical) position.y = cur.y;
    if (position != cur) {
        c->SetAnchoredPosition(position);
        // Refreshed at once because later steps in the same frame read the bounds.
        UpdateBounds();
    }
}

// Gives 0 when the left or bottom edges meet and 1 when the right or top edges meet. With the view
// at 0..100 and content at -50..250 the result is 50 / 200 = 0.25.
float ScrollRect::NormalizedAxis(int axis) {
    UpdateBounds();
    const float cs = axis == 0 ? contentBounds_.size().x : contentBounds_.size().y;
    const float vs = axis == 0 ? viewBounds_.size().x : viewBounds_.size().y;
    const float vmin = axis == 0 ? viewBounds_.min.x : viewBounds_.min.y;
    const float cmin = axis == 0 ? contentBounds_.min.x : contentBounds_.min.y;
    // Without hidden content there is no range to divide by, so the answer is one end or the
    // other.
    if (cs <= vs || Mathf::Approximately(cs, vs)) return vmin > cmin ? 1.0f : 0.0f;
    return (vmin - cmin) / (cs - vs);
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float hidden = axis == 0 ? contentBounds_.size().x - viewBounds_.size().x : contentBounds_.size().y - viewBounds_.size().y;
    const float vmin = axis == 0 ? viewBounds_.min.x : viewBounds_.min.y;
    const float cmin = axis == 0 ? contentBounds_.min.x : contentBounds_.min.y;
    // Inverts NormalizedAxis. For the view 0..100 and content -50..250, a value of 0.5 asks for a
    // content start of -100, so the anchored position moves by -50.
    const float contentMin = vmin - value * hidden;
    Vector2 ap = c->anchoredPosition();
    const float now = axis == 0 ? ap.x : ap.y;
    const float target = now + contentMin - cmin;
    if (std::fabs(now - target) > 0.01f) {
        if (axis == 0) {
            ap.x = target;
            // Stops the glide on this axis, or inertia would carry the content away from the
            // position just set.
            velocity.x = 0;
        } else {
            ap.y = target;
            velocity.y = 0;
        }
        c->SetAnchoredPosition(ap);
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() { return NormalizedAxis(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedAxis(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
Vector2 ScrollRect::normalizedPosition() { return {NormalizedAxis(0), NormalizedAxis(1)}; }
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedAxis(v.x, 0);
    SetNormalizedAxis(v.y, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Drops leftover speed before a drag has begun, so gliding content stops.
    velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    RectTransform* v = viewRect();
    // Pointer and content starts are stored together, and each OnDrag works from this pair instead
    // of adding up steps, so limits applied on the way leave no drift.
    pointerStartLocalCursor_ = v ? v->ScreenPointToLocal(e.position) : e.position;
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    RectTransform* v = viewRect();
    const Vector2 cursor = v ? v->ScreenPointToLocal(e.position) : e.position;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
    // The bounds describe the content where it is now, so the move is passed relative to the
    // current position, not to the drag's start.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The line above pulled the content fully back to the edge; this returns a dampened part
        // of the overshoot. Dragging 50 past the edge of a view of 100 leaves the content about
        // 21.6 past it.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // The velocity is kept, so LateUpdate can carry on the movement after release.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1;  // wheel away from the user scrolls the content up
    // When only one axis scrolls, the stronger wheel direction drives it, so a sideways wheel
    // still moves a vertical list.
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Only Clamped is limited here. An Elastic view may run past its end, and the spring in
    // LateUpdate brings it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime;
    Vector2 offset = CalculateOffset({});
    // Skips motion when no time has passed, which also protects the division by dt below.
    if (dt > 0.0f) {
        if (!dragging_ && (offset != Vector2{} || velocity != Vector2{})) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                float& v = axis == 0 ? velocity.x : velocity.y;
                float& p = axis == 0 ? position.x : position.y;
                const float off = axis == 0 ? offset.x : offset.y;
                if (movementType == MovementType::Elastic && off != 0.0f) {
                    // A critically damped spring back to the end within `elasticity` seconds.
                    const float smoothTime = std::max(0.0001f, elasticity);
                    const float omega = 2.0f / smoothTime;
                    const float x = omega * dt;
                    // Approximates exp(-x). It shrinks faster than the other factors grow, so
                    // after a very long frame the output lands close to the target instead of
                    // flying off.
                    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
                    const float change = -off;  // current - target
                    const float temp = (v + omega * change) * dt;
                    float speed = (v - omega * temp) * e;
                    float output = (p + off) + (change + temp) * e;
                    // Do not overshoot the target.
                    if ((off > 0.0f) == (output > p + off)) {
                        output = p + off;
                        speed = 0.0f;
                    }
                    p = output;
                    // Drops speeds below one unit per second, so the motion ends instead of
                    // creeping on.
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                    v = speed;
                } else if (inertia) {
                    // Raising the rate to dt makes it the share of speed left after a second,
                    // whatever the frame rate: at 0.25, two frames of half a second each keep
                    // half, together a quarter.
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1.0f) v = 0.0f;
                    p += v * dt;
                } else {
                    v = 0.0f;
                }
            }
            if (movementType == MovementType::Clamped) {
                // Trims the glide before it is applied, so Clamped content does not show past its
                // end even for a frame.
                offset = CalculateOffset(position - c->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia) {
            const Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
            // Blends towards the latest drag speed, by a fifth at dt 0.02, so one jerky frame
            // counts for little and holding still before release lets the speed fade. It needs the
            // old prevPosition_, so it must run before UpdatePrevData.
            velocity = Vector2::Lerp(velocity, fresh, dt * 10.0f);
        }
    }
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        c->anchoredPosition() != prevPosition_) {
        const bool first = !hasPrev_;
        // The state is stored before listeners run, so if one of them moves the content, the next
        // LateUpdate still sees a change. The first pass only records the starting state and
        // raises no event.
        UpdatePrevData();
        if (!first) onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace engine
