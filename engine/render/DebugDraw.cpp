/*
 * Queues debug outlines in world units and draws them through a camera once per pass. The draw
 * calls fill a shared queue while enabled; DrawQueued first lets the registered sources add
 * theirs, then draws the queue and empties it. All state sits in one static object without
 * locking, so calls belong on one thread.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/Renderer2D.h"

namespace engine {
namespace {

// One record serves all kinds: a circle keeps its centre in `a`, and a polygon uses only `points`
// and `closed`.
struct Shape {
    enum Kind { Line, Circle, Poly } kind = Line;
    Color color;
    Vector2 a, b;
    float radius = 0;
    std::vector<Vector2> points;
    bool closed = true;
};

struct DebugState {
    bool enabled = false;
    float lineWidth = 1.5f;
    std::vector<Shape> shapes;
    std::vector<std::pair<int, std::function<void()>>> sources;
    int nextId = 1;
};
DebugState& S() {
    static DebugState s;
    return s;
}
// Nothing drains the queue while frames are not drawn for a long time: cap it.
constexpr size_t kMaxQueued = 200000;

void Push(Shape&& s) {
    // Shapes pushed while disabled or beyond the cap are dropped silently.
    if (!S().enabled || S().shapes.size() >= kMaxQueued) return;
    S().shapes.push_back(std::move(s));
}

}  // namespace

void DebugDraw::SetEnabled(bool on) { S().enabled = on; }
bool DebugDraw::enabled() { return S().enabled; }
bool DebugDraw::Toggle() {
    S().enabled = !S().enabled;
    // Drops the queue at once, so old shapes do not show up when drawing is switched on again.
    if (!S().enabled) S().shapes.clear();
    return S().enabled;
}

void DebugDraw::DrawLine(Vector2 a, Vector2 b, const Color& c) {
    Shape s;
    s.kind = Shape::Line;
    s.color = c;
    s.a = a;
    s.b = b;
    Push(std::move(s));
}

void DebugDraw::DrawCircle(Vector2 center, float radius, const Color& c) {
    Shape s;
    s.kind = Shape::Circle;
    s.color = c;
    s.a = center;
    s.radius = radius;
    Push(std::move(s));
}

void DebugDraw::DrawPolygon(std::span<const Vector2> points, const Color& c, bool closed) {
    if (points.size() < 2) return;
    Shape s;
    s.kind = Shape::Poly;
    s.color = c;
    // Copies the points, since the caller's span may be gone by the time the pass draws.
    s.points.assign(points.begin(), points.end());
    s.closed = closed;
    Push(std::move(s));
}

int DebugDraw::AddSource(std::function<void()> source) {
    int id = S().nextId++;
    S().sources.emplace_back(id, std::move(source));
    return id;
}

void DebugDraw::RemoveSource(int id) {
    std::erase_if(S().sources, [id](const auto& p) { return p.first == id; });
}

void DebugDraw::SetLineWidth(float pixels) { S().lineWidth = std::max(0.1f, pixels); }
int DebugDraw::queuedCount() { return static_cast<int>(S().shapes.size()); }

void DebugDraw::DrawQueued(Renderer2D& r, const Camera& camera) {
    if (!S().enabled) {
        S().shapes.clear();
        return;
    }
    // Iterating a copy also means a source added during the loop first runs in the next pass, and
    // one removed by another source still runs in this one.
    auto sources = S().sources;  // a source may remove itself
    for (auto& [id, fn] : sources) {
        if (fn) fn();
    }
    float ppu = camera.pixelsPerUnit();
    // The width is in pixels but drawing is in world units: 1.5 pixels at 96 pixels per unit is
    // 0.015625 units.
    float w = S().lineWidth / std::max(ppu, 1e-6f);
    r.PushClipRect(camera.pixelRect());
    r.PushTransform(camera.WorldToPixelMatrix());
    for (const Shape& s : S().shapes) {
        switch (s.kind) {
            case Shape::Line: r.DrawLine(s.a, s.b, w, s.color); break;
            case Shape::Circle: r.DrawCircleOutline(s.a, s.radius, w, s.color); break;
            case Shape::Poly: r.DrawPolyline(s.points, w, s.color, s.closed); break;
        }
    }
    // Undone in reverse order of the pushes.
    r.PopTransform();
    r.PopClipRect();
    S().shapes.clear();
}

void DebugDraw::ClearQueued() { S().shapes.clear(); }

}  // namespace engine
