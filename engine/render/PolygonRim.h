#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

/// The outward normal of each edge i (p[i] -> p[i+1]) of a convex polygon; `sign` is +1 for a
/// counter-clockwise winding and -1 for a clockwise one.
inline void PolygonEdgeNormals(std::span<const Vector2> p, float sign, std::vector<Vector2>& normals) {
    const std::size_t n = p.size();
    normals.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 d = (p[(i + 1) % n] - p[i]).normalized();
        normals[i] = Vector2{d.y, -d.x} * sign;
    }
}

/// How far each corner moves out for a rim `half` wide on both sides of the outline: along the
/// corner's bisector, mitred, the mitre limited at sharp corners.
inline void PolygonRimOffsets(const std::vector<Vector2>& normals, float half, std::vector<Vector2>& offsets) {
    const std::size_t n = normals.size();
    offsets.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 n0 = normals[(i + n - 1) % n], n1 = normals[i];
        Vector2 m = n0 + n1;
        if (m.sqrMagnitude() < 1e-8f) {
            m = n1;
        } else {
            m = m.normalized();
            const float cosHalf = Vector2::Dot(m, n1);
            m = m * (1.0f / std::max(cosHalf, 0.25f));
        }
        offsets[i] = m * half;
    }
}

}  // namespace engine
