#pragma once

namespace engine {

class GameObject;
class RectTransform;

/// Reads the layout sizes of an element from the ILayoutElement components on its object (enabled
/// ones only): the value of the highest priority, the largest among equals, ignoring negatives.
class LayoutUtility {
public:
    /// axis 0: width, 1: height.
    static float GetMinSize(const RectTransform* rt, int axis);
    /// At least the min size.
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    /// True when a LayoutElement on the object asks to be left out of layout groups.
    static bool IgnoresLayout(const GameObject* go);
};

}  // namespace engine
