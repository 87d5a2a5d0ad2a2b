/*
 * Turns an arbitrary outline into convex polygons and predicts the hull Box2D would build from a
 * point set. Decompose cleans the outline, rejects degenerate or self-crossing ones, makes it
 * counter-clockwise, cuts it into triangles and merges these again; each stage relies on the ones
 * before it. MakeBox2DHull works separately on a small point set, repeating Box2D's own steps and
 * then testing the result. Neither keeps state between calls.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <box2d/b2_common.h>
#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Positive when b points counter-clockwise from a. The value is an area, so the tolerances named
// tol grow with the square of the coordinates.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Orientation of c relative to the line a->b: >0 left, <0 right, 0 on it (with tolerance).
int Orient(Vector2 a, Vector2 b, Vector2 c, float tol) {
    const float v = Cross(b - a, c - a);
    if (v > tol) return 1;
    if (v < -tol) return -1;
    return 0;
}

// A bounding-box test only, so it is meaningful just for a p already found to lie on the line
// through a and b.
bool OnSegment(Vector2 a, Vector2 b, Vector2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsTouch(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float tol) {
    const int o1 = Orient(a, b, c, tol), o2 = Orient(a, b, d, tol);
    const int o3 = Orient(c, d, a, tol), o4 = Orient(c, d, b, tol);
    // The ends of each segment lie on different sides of the other's line, or one end lies on it.
    // The cases below catch collinear overlaps and ends that touch.
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && OnSegment(a, b, c)) return true;
    if (o2 == 0 && OnSegment(a, b, d)) return true;
    if (o3 == 0 && OnSegment(c, d, a)) return true;
    if (o4 == 0 && OnSegment(c, d, b)) return true;
    return false;
}

// Removes points that repeat their predecessor and points on the line through their
// neighbours, until none is left.
void Clean(std::vector<Vector2>& p, float distTol, float crossTol) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const Vector2 a = p[(i + p.size() - 1) % p.size()];
            const Vector2 b = p[i];
            const Vector2 c = p[(i + 1) % p.size()];
            const bool dup = (b - a).sqrMagnitude() <= distTol * distTol;
            // Straight runs and zero-width spikes alike add no area.
            const bool collinear = std::fabs(Cross(b - a, c - b)) <= crossTol * (b - a).magnitude() * (c - b).magnitude();
            // The cross product is compared with the product of both lengths, so crossTol limits
            // the sine of the turn whatever the edge sizes. After an erase the next point slides
            // into slot i, hence the --i; at i = 0 it wraps around and the loop's ++i brings it
            // back to 0. Earlier neighbours are checked again in the next pass.
            if (dup || collinear) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                --i;
            }
        }
    }
}

// Every corner must turn left, so clockwise rings and collinear points fail. Only the turns are
// checked: a star that winds round twice would pass, which is why Decompose rules out crossing
// edges first.
bool StrictlyConvex(const std::vector<Vector2>& p) {
    const std::size_t n = p.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) <= 0.0f) return false;
    }
    return true;
}

bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Counter-clockwise triangle; points on the boundary count as inside.
    return Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f && Cross(a - c, p - c) >= 0.0f;
}

}  // namespace

// Shoelace sum, kept in double because large products nearly cancel when the shape lies far from
// the origin. For (0,0), (2,0), (2,1) the terms are 0, 2 and 0, giving 2 for an area of 1.
float ConvexDecomposition::TwiceSignedArea(std::span<const Vector2> p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a);
}

bool ConvexDecomposition::Decompose(std::span<const Vector2> outline, int maxVertices,
                                    std::vector<std::vector<Vector2>>& pieces, std::string& error) {
    pieces.clear();
    if (outline.size() < 3) {
        error = "needs at least 3 points, has " + std::to_string(outline.size());
        return false;
    }
    float extent = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y)) {
            error = "point " + std::to_string(i) + " is not a finite number";
            return false;
        }
        extent = std::max({extent, std::fabs(outline[i].x), std::fabs(outline[i].y)});
    }
    std::vector<Vector2> p(outline.begin(), outline.end());
    // extent is the largest absolute coordinate, not the outline's size. With coordinates up to
    // 10, points closer than about 1e-5 merge; the floor keeps the tolerance above zero near the
    // origin.
    const float distTol = std::max(1e-6f * extent, 1e-7f);
    Clean(p, distTol, 1e-6f);
    if (p.size() < 3) {
        error = "is degenerate: its points coincide or lie on one line";
        return false;
    }
    float area2 = TwiceSignedArea(p);
    // This runs before the crossing test, so a bow-tie with equal lobes, such as (0,0), (1,1),
    // (1,0), (0,1), is reported here: its terms 0, -1, 1 and 0 cancel out.
    if (std::fabs(area2) <= 1e-9f * std::max(extent * extent, 1e-12f)) {
        error = "is degenerate: it encloses no area";
        return false;
    }
    const std::size_t n = p.size();
    const float tol = 1e-9f * std::max(extent * extent, 1e-12f);
    for (std::size_t i = 0; i < n; ++i) {
        // Adjacent edges share a point and would count as touching, so a square tests only edges
        // 0-2 and 1-3. The edge numbers in the error refer to the cleaned list, not to the
        // caller's outline.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], tol)) {
                error = "crosses itself (edges " + std::to_string(i) + " and " + std::to_string(j) + ")";
                return false;
            }
        }
    }
    // The convexity test, the ear test and PointInTriangle all expect counter-clockwise order.
    if (area2 < 0.0f) std::reverse(p.begin(), p.end());

    if (StrictlyConvex(p) && static_cast<int>(p.size()) <= maxVertices) {
        pieces.push_back(std::move(p));
        return true;
    }

    // Ear clipping into triangles (index lists), then merge neighbours while the union stays
    // convex and small enough (Hertel-Mehlhorn).
    std::vector<int> ring(p.size());
    // Working with indices into p lets the merge below recognise a shared edge by comparing
    // integers, without any tolerance.
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<std::vector<int>> polys;
    std::size_t guard = 0;
    while (ring.size() > 3) {
        bool clipped = false;
        const std::size_t m = ring.size();
        for (std::size_t k = 0; k < m; ++k) {
            const int ia = ring[(k + m - 1) % m], ib = ring[k], ic = ring[(k + 1) % m];
            const Vector2 a = p[static_cast<std::size_t>(ia)], b = p[static_cast<std::size_t>(ib)],
                          c = p[static_cast<std::size_t>(ic)];
            const float cr = Cross(b - a, c - b);
            if (std::fabs(cr) <= tol) {  // a sliver left by earlier clips: drop the middle point
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                clipped = true;
                break;
            }
            // A reflex corner cannot be an ear, since its triangle would lie outside the outline.
            if (cr < 0.0f) continue;
            bool empty = true;
            for (int iv : ring) {
                if (iv == ia || iv == ib || iv == ic) continue;
                // A vertex on the triangle's boundary also blocks the ear, because cutting there
                // could leave a remainder that touches itself.
                if (PointInTriangle(p[static_cast<std::size_t>(iv)], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            polys.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
            clipped = true;
            break;
        }
        // Each successful round removes one index, so the ring shrinks to 3. A round without an
        // ear or a sliver would repeat forever and ends in failure instead.
        if (!clipped || ++guard > 100000) {
            error = "could not be split into convex pieces";
            return false;
        }
    }
    if (ring.size() == 3) {
        const Vector2 a = p[static_cast<std::size_t>(ring[0])], b = p[static_cast<std::size_t>(ring[1])],
                      c = p[static_cast<std::size_t>(ring[2])];
        if (Cross(b - a, c - b) > tol) polys.push_back(ring);
    }

    auto toPoints = [&](const std::vector<int>& idx) {
        std::vector<Vector2> out;
        out.reserve(idx.size());
        for (int i : idx) out.push_back(p[static_cast<std::size_t>(i)]);
        return out;
    };
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < polys.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < polys.size() && !merged; ++j) {
                // Both references point into polys. After a merge B is stale, while A stays valid
                // because j > i; the merged flag then ends every loop and the search restarts from
                // the first pair.
                const auto& A = polys[i];
                const auto& B = polys[j];
                for (std::size_t ka = 0; ka < A.size() && !merged; ++ka) {
                    const int pa = A[ka], qa = A[(ka + 1) % A.size()];
                    for (std::size_t kb = 0; kb < B.size(); ++kb) {
                        // Two counter-clockwise neighbours run along their shared edge in opposite
                        // directions, so A's pa to qa must appear in B as qa to pa.
                        if (B[kb] != qa || B[(kb + 1) % B.size()] != pa) continue;
                        // A from qa round to pa, then B's points strictly between pa and qa.
                        std::vector<int> u;
                        // With A = [0, 1, 2] and B = [0, 2, 3], the shared edge is 2 to 0 in A, so
                        // ka = 2 and kb = 0. A contributes 0, 1, 2 and B adds 3, giving [0, 1, 2,
                        // 3].
                        for (std::size_t s = 0; s < A.size(); ++s) u.push_back(A[(ka + 1 + s) % A.size()]);
                        for (std::size_t s = 2; s < B.size(); ++s) u.push_back(B[(kb + s) % B.size()]);
                        std::vector<Vector2> pts = toPoints(u);
                        // Drop points made collinear by the merge (they add nothing to the shape).
                        std::vector<int> keep;
                        for (std::size_t s = 0; s < u.size(); ++s) {
                            const Vector2 a = pts[(s + pts.size() - 1) % pts.size()], b = pts[s], c = pts[(s + 1) % pts.size()];
                            if (std::fabs(Cross(b - a, c - b)) > tol) keep.push_back(u[s]);
                        }
                        std::vector<Vector2> kp = toPoints(keep);
                        // The limit applies after collinear points are dropped, so a union that
                        // starts out too large may still fit.
                        if (static_cast<int>(keep.size()) <= maxVertices && StrictlyConvex(kp)) {
                            polys[i] = keep;
                            polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(j));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
    for (const auto& idx : polys) pieces.push_back(toPoints(idx));
    if (pieces.empty()) {
        error = "is degenerate: it encloses no area";
        return false;
    }
    return true;
}

bool ConvexDecomposition::MakeBox2DHull(std::span<const Vector2> points, std::vector<Vector2>& hull) {
    hull.clear();
    // The upper limit also keeps the fixed arrays below from overflowing.
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    // Same welding and gift wrapping as b2PolygonShape::Set, so the checks below see exactly
    // the polygon Box2D will build.
    Vector2 ps[b2_maxPolygonVertices];
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (const Vector2& v : points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        bool unique = true;
        for (int j = 0; j < n; ++j) {
            // A point too close to one already kept is dropped, so the earlier point wins and
            // input order matters.
            if ((v - ps[j]).sqrMagnitude() < weld * weld) {
                unique = false;
                break;
            }
        }
        if (unique) ps[n++] = v;
    }
    if (n < 3) return false;
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        // The rightmost point, and the lowest of those when tied, is certain to be a hull corner,
        // so the wrapping can end by returning to it.
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hullIdx[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        // Stops a walk that fails to return to its start before it writes past the array.
        if (m >= b2_maxPolygonVertices) return false;
        hullIdx[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const Vector2 r = ps[ie] - ps[hullIdx[m]];
            const Vector2 v = ps[j] - ps[hullIdx[m]];
            const float c = Cross(r, v);
            // A negative value means ps[j] lies to the right of the ray to the candidate. Taking
            // it each time leaves all points on the left, so the hull comes out counter-clockwise.
            if (c < 0.0f) ie = j;
            // Among points in line the farthest wins, which leaves points in the middle of an edge
            // out of the hull.
            if (c == 0.0f && v.sqrMagnitude() > r.sqrMagnitude()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;
    // hull is filled before the last checks, so after a false return it may still hold points and
    // must not be used.
    for (int i = 0; i < m; ++i) hull.push_back(ps[hullIdx[i]]);
    // Box2D's centroid computation asserts on an area at or below b2_epsilon; keep a margin.
    const Vector2 s = hull[0];
    float area = 0.0f;
    // A fan of triangles from the first corner. Measuring relative to s keeps the products small
    // for a shape far from the origin.
    for (int i = 1; i + 1 < m; ++i) area += 0.5f * Cross(hull[static_cast<std::size_t>(i)] - s, hull[static_cast<std::size_t>(i + 1)] - s);
    for (int i = 0; i < m; ++i) {
        if ((hull[static_cast<std::size_t>((i + 1) % m)] - hull[static_cast<std::size_t>(i)]).sqrMagnitude() <= b2_epsilon * b2_epsilon) {
            return false;
        }
    }
    return area > 16.0f * b2_epsilon;
}

}  // namespace engine
