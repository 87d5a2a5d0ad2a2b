#pragma once
#include <string>
#include <vector>

#include "engine/core/EventCallList.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Routines.h"
#include "engine/ui/ScrollRect.h"
#include "game/metagame/uiframework/EasingCurve.h"

namespace engine {
class HorizontalLayoutGroup;
class RectTransform;
}  // namespace engine

namespace Moravel::UI {

/// A horizontal scroll view over a row of equally wide items that settles with the nearest item
/// at the start of the view: at once when the finger lets go slowly, or once a fling has slowed
/// down to `_snapLimitVelocity`. It can also be sent to an item by index. The glides run in game
/// time; the drag and the fling are the standard scroll view's (real time).
class SnapScrollView : public engine::ScrollRect {
public:
    std::string TypeName() const override { return "SnapScrollView"; }

    /// Arranges the items; its spacing is the gap between two items (none: 0).
    engine::Handle<engine::HorizontalLayoutGroup> HLG_Contents;
    /// One item; its width is every item's width.
    engine::Handle<engine::RectTransform> RTF_Item;
    /// The shape of both glides.
    EasingCurve _curve;
    /// Horizontal speed (content units per second) at or below which a moving view snaps.
    float _snapLimitVelocity = 200.0f;
    /// Seconds of one snap glide.
    float _snapLimitDuration = 0.25f;

    /// Raised when the player starts dragging, and when a snap has settled.
    engine::EventCallList OnBeginScrollEvent;
    engine::EventCallList OnEndedScrollEvent;

    /// While set, dragging does nothing.
    bool DragLock = false;

    bool IsInited() const { return isInited_; }
    /// The item the view was last snapped or sent to.
    int ItemIndex() const { return itemIndex_; }
    /// The horizontal normalised position at which each item starts the view.
    const std::vector<float>& ItemNormals() const { return _itemNormlas; }
    float itemWidth() const { return _itemWidth; }
    float spacing() const { return _spacing; }
    float padding() const { return _padding; }
    bool snapping() const { return static_cast<bool>(_coSnap); }

    /// Reads the item width, the padding and the spacing and starts listening to the position
    /// (only the first call does anything).
    void Init();
    /// Recomputes the item positions from the content's current width.
    void ResetItemNormals();
    /// Sends the view to item `itemIndex`: a jump when `immediate`, else a 0.25 s glide. An index
    /// outside the list does nothing.
    void GoItemPos(int itemIndex, bool immediate);

    void Start() override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    /// The index of the entry nearest to `position` (the lowest among equals); -1 for no entries.
    static int NearestIndex(const std::vector<float>& entries, float position);

    /// The time the glide to an item takes, in seconds.
    static constexpr float kGoItemDuration = 0.25f;
    /// A release slower than this (content units per second) snaps at once.
    static constexpr float kReleaseSnapVelocity = 10.0f;

private:
    void OnValueChanged();
    void StartSnap();
    bool RestsOnItem();
    engine::Routine Co_Snap();
    engine::Routine Co_GoItemPos(int itemIndex);

    float _itemWidth = 0.0f;
    float _spacing = 0.0f;
    float _padding = 0.0f;
    std::vector<float> _itemNormlas;
    bool _isOnDrag = false;
    engine::RoutineHandle _coSnap;
    engine::RoutineHandle coGoItem_;
    bool isInited_ = false;
    int itemIndex_ = 0;
};

}  // namespace Moravel::UI
