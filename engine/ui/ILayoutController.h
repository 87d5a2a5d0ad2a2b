#pragma once

namespace engine {

/// Something that sets rectangles during a layout pass: a layout group placing its children, or
/// (ILayoutSelfController) a fitter sizing its own rectangle. Called parents first, width before
/// height.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

/// A controller of its own rectangle; runs before the other controllers of the same object.
class ILayoutSelfController : public ILayoutController {};

}  // namespace engine
