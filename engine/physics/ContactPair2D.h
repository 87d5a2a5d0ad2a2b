#pragma once
#include <box2d/b2_math.h>

namespace engine {

class Collider2D;

/// One pair of colliders that touch (or touched until the last delivery). A pair counts the
/// Box2D contacts between their shapes, so colliders made of several shapes report one enter
/// and one exit, and a shape rebuilt within a step reports nothing.
struct ContactPair2D {
    /// What the contact looked like when it began (Box2D's manifold, from collider a towards b).
    struct Snapshot {
        int pointCount = 0;
        b2Vec2 points[2]{};
        float separations[2]{};
        b2Vec2 normal{0, 0};
        b2Vec2 relativeVelocity{0, 0};  // velocity of b relative to a at the first point
    };

    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    int count = 0;
    int posA = -1;  // index of this pair in a's list
    int posB = -1;
    bool sensor = false;
    bool reported = false;  // touching as far as the components were told
    bool dirty = false;
    Snapshot snapshot{};
};

}  // namespace engine
