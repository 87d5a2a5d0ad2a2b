#pragma once
#include "engine/core/Component.h"

/// Tints the mesh renderers of its direct children through per-renderer property blocks
/// ("_MainColor" and "_AmbinetColor" red with alpha 0), leaving the shared materials untouched.
class RandomColor : public engine::Component {
public:
    std::string TypeName() const override { return "RandomColor"; }
    void Start() override;
};
