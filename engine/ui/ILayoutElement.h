#pragma once

namespace engine {

/// Something that tells layout groups how big it wants to be along each axis. A negative value
/// means "no opinion" (another element on the same object, or the default 0, decides); among
/// several elements on one object the highest layoutPriority wins, then the largest value.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    /// Called children first before the sizes are read (layout groups sum their children here).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const { return 0; }
};

}  // namespace engine
