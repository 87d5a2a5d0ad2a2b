#pragma once
#include "engine/core/Component.h"

/// On a 2D trigger area: destroys every ball (tag "Ball") that enters it outright, without
/// giving it back to the object pool.
class DeadZone : public engine::Component {
public:
    std::string TypeName() const override { return "DeadZone"; }
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
