#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/input/Rect.h"

namespace engine {

/// The layout rectangle of a UI element, kept beside its Transform. The rectangle is placed
/// relative to the parent's rectangle by anchors (fractions of the parent, 0..1, min and max
/// corner), a pivot (a fraction of its own rectangle, the point it is positioned and rotated by),
/// the anchored position (pivot relative to the anchors' reference point) and the size delta
/// (size minus the anchors' span):
///
///   anchorsMin = parent.min + anchorMin * parent.size,  anchorsMax likewise
///   size       = (anchorsMax - anchorsMin) + sizeDelta
///   Transform.localPosition.xy = anchorsMin + (anchorsMax - anchorsMin) * pivot + anchoredPosition
///
/// All in y-up units of the canvas. The Transform keeps rotation and scale; moving the Transform
/// directly moves the anchored position with it. A parent without a RectTransform counts as an
/// empty rectangle at its origin. Under a screen-space canvas, world coordinates are screen pixels
/// (origin bottom-left, y up).
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    std::string TypeName() const override { return "RectTransform"; }

    /// The object's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* go);
    /// A new UI object (with a RectTransform) under `parent` (scene root when null), placed with
    /// the anchors and pivot at the centre and the given size.
    static RectTransform* Create(const std::string& name, Transform* parent = nullptr, Vector2 size = {100, 100});

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    /// Both anchors at once.
    void SetAnchors(Vector2 min, Vector2 max);
    /// Changes the pivot; the rectangle moves (the anchored position is kept), as in the editor's raw mode.
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    /// Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const;
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    /// The rectangle in its own local space (relative to the pivot): x = -pivot.x * width ...
    Rect rect() const;
    /// The parent's rectangle in the parent's local space (empty for a parent without one).
    Rect parentRect() const;
    /// The parent's RectTransform, or nullptr.
    RectTransform* parentRectTransform() const;

    /// Corners in the parent space of the root (screen pixels under a canvas): bottom-left,
    /// top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;
    /// The axis-aligned bounds of the world corners (the element's screen rectangle).
    Rect worldRect() const;
    /// Whether the screen point lies inside the rectangle (rotation and scale respected).
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    /// The screen point in this rectangle's local space (relative to the pivot).
    Vector2 ScreenPointToLocal(Vector2 screenPoint) const;

    /// Sets the size along one axis, keeping the anchors (the size delta absorbs the change).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors both ends of the axis to one parent edge and places the rectangle `inset` from it
    /// with `size` (what layout groups do to their children).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// Writes the anchored position into the Transform for the parent's current size, and the same
    /// for the whole subtree (the UI system does this every frame; setters do it at once).
    void SyncSubtree();

    void Awake() override;

private:
    Vector2 AnchorReference() const;
    void AdoptTransformMove() const;
    void SyncSelf();
    // The same given the parent's rectangle: a subtree sync hands each level's rectangle down
    // instead of every element working out its parents' again.
    Rect RectIn(const Rect& parent) const;
    Vector2 AnchorReferenceIn(const Rect& parent) const;
    void AdoptTransformMoveIn(const Rect& parent) const;
    void SyncSelfIn(const Rect& parent);
    void SyncSubtreeIn(const Rect& parent);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // Lazily reconciled with the Transform: see AdoptTransformMove.
    mutable Vector2 anchoredPosition_;
    mutable Vector2 written_;           // the localPosition.xy last written or adopted
    mutable Vector2 writtenReference_;  // the anchor reference it was written for
    mutable const Transform* writtenParent_ = nullptr;
    mutable bool synced_ = false;
};

}  // namespace engine
