#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer2D.h"

namespace engine {

Vector2 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return points_[index].position;
}

void TrailRenderer::OnEnable() {
    // Whatever happened while disabled is not part of the trail.
    hasHead_ = false;
}

void TrailRenderer::Record(double now) {
    Vector2 pos = transform() ? Vector2(transform()->position()) : Vector2{};
    const double life = std::max(0.0f, time);
    while (!points_.empty() && now - points_.front().time > life) points_.pop_front();
    if (emitting) {
        float minDist = std::max(0.0f, minVertexDistance);
        if (points_.empty() || (pos - points_.back().position).sqrMagnitude() >= minDist * minDist)
            points_.push_back({pos, now});
        head_ = pos;
        hasHead_ = true;
    } else {
        hasHead_ = false;
    }
    // A runaway (time huge, object moving every frame) must not grow without bound.
    while (points_.size() > 4096) points_.pop_front();
}

void TrailRenderer::LateUpdate() { Record(Time::time); }

void TrailRenderer::Draw(Renderer2D& r) {
    const double now = Time::time;
    const float life = std::max(1e-6f, time);
    // One buffer for every trail's points, kept from frame to frame: drawing does not allocate.
    static std::vector<StripPoint> strip;
    strip.clear();
    auto add = [&](Vector2 p, double t) {
        float age = static_cast<float>(std::clamp((now - t) / life, 0.0, 1.0));
        strip.push_back({p, startWidth + (endWidth - startWidth) * age, Color::Lerp(startColor, endColor, age)});
    };
    for (const Point& p : points_) {
        if (now - p.time <= life) add(p.position, p.time);
    }
    if (emitting && hasHead_) add(head_, now);
    if (strip.size() < 2) return;
    // Slot 0's colour, when a material is set, tints the whole trail.
    if (materialCount() > 0) {
        Color m = ResolveColor(0, Material::kMainColor);
        for (auto& s : strip) s.color = Color{s.color.r * m.r, s.color.g * m.g, s.color.b * m.b, s.color.a * m.a};
    }
    r.DrawStrip(strip);
}

}  // namespace engine
