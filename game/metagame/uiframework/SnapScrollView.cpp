/*
 * Settles a scroll view on an item by gliding its normalised position. Start runs Init for the
 * measures and then ResetItemNormals, which turns them into the list of resting positions that
 * snaps, jumps and item glides share. A slow release starts the snap directly; after a faster one
 * the position listener waits until the fling has slowed. The glides move the position too, so
 * that listener returns while a drag, a snap or an item glide is running.
 */
#include "game/metagame/uiframework/SnapScrollView.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Moravel::UI {

void SnapScrollView::Start() {
    Init();
    ResetItemNormals();
}

void SnapScrollView::Init() {
    if (isInited_) return;
    isInited_ = true;
    if (engine::RectTransform* item = RTF_Item.get()) {
        _itemWidth = item->sizeDelta().x;
    } else {
        engine::Debug::LogError("[Moravel.UI.SnapScrollView.Init] RTF_Item is not set on \"" + name() +
                                "\"; the items have no width and the view cannot snap");
    }
    engine::RectTransform* view = viewRect();
    // Needs the item width read above. A 320 wide view with 300 wide items gives 10.
    _padding = ((view ? view->rect().width : 0.0f) - _itemWidth) * 0.5f;
    _spacing = HLG_Contents ? HLG_Contents->spacing : 0.0f;
    onValueChanged.AddListener([this](engine::Vector2) { OnValueChanged(); });
}

void SnapScrollView::ResetItemNormals() {
    engine::RectTransform* c = content.get();
    engine::RectTransform* view = viewRect();
    // The layout has to be rebuilt first, or the width read next could predate the latest change
    // to the items.
    if (c) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    const float W = c ? c->rect().width : 0.0f;
    const float V = view ? view->rect().width : 0.0f;
    _itemNormlas.clear();
    // The list stays empty here, which turns StartSnap and GoItemPos into no-ops.
    if (W - _padding <= 0.0f) return;
    const float step = _itemWidth + _spacing;
    if (step <= 0.0f || W - V <= 0.0f) {
        // Items of no width would never reach the end, and content no wider than the view
        // cannot scroll: the view has one resting place, its start.
        _itemNormlas.push_back(0.0f);
        return;
    }
    // Dividing by the hidden width turns a distance into a scroll position. With W 960, V 320,
    // padding 10 and step 320, x takes 0, 320 and 640, giving 0, 0.5 and 1; the next x, 960, is
    // past 950 and ends the loop.
    float x = 0.0f;
    do {
        _itemNormlas.push_back(x / (W - V));
        x += step;
    } while (x < W - _padding);
}

int SnapScrollView::NearestIndex(const std::vector<float>& entries, float position) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const float d = std::fabs(entries[static_cast<std::size_t>(i)] - position);
        // The first entry is taken at any distance; after that the strict comparison keeps the
        // earlier of two equals, so 0.25 between 0 and 0.5 gives index 0.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool SnapScrollView::RestsOnItem() {
    const int nearest = NearestIndex(_itemNormlas, horizontalNormalizedPosition());
    if (nearest < 0) return false;
    engine::RectTransform* c = content.get();
    engine::RectTransform* view = viewRect();
    // Multiplying by the hidden width turns a normalised difference back into content units: with
    // 1000 hidden, 0.0004 is 0.4 units and rests, 0.001 is 1 unit and does not.
    const float hidden = (c ? c->rect().width : 0.0f) - (view ? view->rect().width : 0.0f);
    if (hidden <= 0.0f) return true;
    // Within half a content unit of the item's place counts as resting on it.
    return std::fabs(_itemNormlas[static_cast<std::size_t>(nearest)] - horizontalNormalizedPosition()) * hidden < 0.5f;
}

void SnapScrollView::OnValueChanged() {
    if (_coSnap || _isOnDrag || coGoItem_) return;
    // Still too fast: a later position change asks again.
    if (std::fabs(velocity.x) > _snapLimitVelocity) return;
    // Setting the settled position moves the content one last time; that is no reason to
    // glide (and report the end of the scroll) once more.
    if (velocity.x == 0.0f && RestsOnItem()) return;
    StartSnap();
}

void SnapScrollView::StartSnap() {
    if (_itemNormlas.empty()) return;  // no items: nowhere to settle
    engine::Routines::Stop(_coSnap);
    _coSnap = engine::Routines::Start(this, Co_Snap());
}

engine::Routine SnapScrollView::Co_Snap() {
    const float start = horizontalNormalizedPosition();
    // Needs a non-empty list, which StartSnap checks. The index changes as the glide begins, so
    // ItemIndex() already names the target while the view is moving.
    itemIndex_ = NearestIndex(_itemNormlas, start);
    const float target = _itemNormlas[static_cast<std::size_t>(itemIndex_)];
    const float dist = target - start;
    float t = 0.0f;
    while (t < _snapLimitDuration) {
        SetHorizontalNormalizedPosition(start + dist * _curve.Evaluate(t / _snapLimitDuration));
        co_await engine::WaitForNextFrame();
        t += engine::Time::deltaTime;
    }
    // The loop ends without evaluating the curve at 1, and a curve with keys may end elsewhere, so
    // the exact target is set here. A duration of 0 comes straight to this line.
    SetHorizontalNormalizedPosition(target);
    // Cleared before the event, so its listeners find snapping() false.
    _coSnap = {};
    OnEndedScrollEvent.Invoke();
}

void SnapScrollView::OnBeginDrag(engine::PointerEventData& eventData) {
    if (DragLock) return;
    OnBeginScrollEvent.Invoke();
    _isOnDrag = true;
    // A snap stopped here never reaches its end event.
    engine::Routines::Stop(_coSnap);
    _coSnap = {};
    ScrollRect::OnBeginDrag(eventData);
}

void SnapScrollView::OnEndDrag(engine::PointerEventData& eventData) {
    if (DragLock) return;
    _isOnDrag = false;
    ScrollRect::OnEndDrag(eventData);
    const float v = velocity.x;
    // The range includes -10 but not 10. Faster releases are left to OnValueChanged.
    if (-kReleaseSnapVelocity <= v && v < kReleaseSnapVelocity) StartSnap();
}

void SnapScrollView::GoItemPos(int itemIndex, bool immediate) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(_itemNormlas.size())) return;
    if (immediate) {
        // Borrows the drag flag so that OnValueChanged ignores a change raised during the jump.
        _isOnDrag = true;
        SetHorizontalNormalizedPosition(_itemNormlas[static_cast<std::size_t>(itemIndex)]);
        _isOnDrag = false;
        itemIndex_ = itemIndex;
        return;
    }
    engine::Routines::Stop(coGoItem_);
    coGoItem_ = engine::Routines::Start(this, Co_GoItemPos(itemIndex));
}

engine::Routine SnapScrollView::Co_GoItemPos(int itemIndex) {
    // From the item the view was last at, not from where it actually is.
    const bool known = itemIndex_ >= 0 && itemIndex_ < static_cast<int>(_itemNormlas.size());
    const float begin = known ? _itemNormlas[static_cast<std::size_t>(itemIndex_)] : horizontalNormalizedPosition();
    const float target = _itemNormlas[static_cast<std::size_t>(itemIndex)];
    float t = 0.0f;
    while (t < kGoItemDuration) {
        // From item 2 at 1 to item 1 at 0.5, a linear curve at 0.1 s gives 1 - 0.5 * 0.4 = 0.8.
        SetHorizontalNormalizedPosition(begin + (target - begin) * _curve.Evaluate(t / kGoItemDuration));
        co_await engine::WaitForNextFrame();
        t += engine::Time::deltaTime;
    }
    SetHorizontalNormalizedPosition(target);
    // Written only on arrival, so a glide that replaces this one midway begins at the previous
    // item's place again. Unlike a snap, this glide raises no end event.
    itemIndex_ = itemIndex;
    coGoItem_ = {};
}

}  // namespace Moravel::UI
