#pragma once
#include <box2d/b2_math.h>

class b2Body;

namespace engine {

/// Where a joint holds its two bodies, in each body's space, when it is made.
struct JointFrame2D {
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    b2Vec2 localAnchorA{0, 0};
    b2Vec2 localAnchorB{0, 0};
    bool collideConnected = false;
};

}  // namespace engine
