#pragma once
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <vector>

namespace engine {

/// The Box2D shapes a collider builds for its current frame, before they become fixtures.
/// Reused by the world between rebuilds so rebuilding allocates nothing in the steady state.
struct ColliderShapeBuffer {
    std::vector<b2CircleShape> circles;
    std::vector<b2PolygonShape> polygons;
    std::vector<b2EdgeShape> edges;

    void Clear() {
        circles.clear();
        polygons.clear();
        edges.clear();
    }
    bool Empty() const { return circles.empty() && polygons.empty() && edges.empty(); }
};

}  // namespace engine
