#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace Script::Look {

/// One short-lived cosmetic effect: a disc that flies and fades (a spark) or a ring that grows
/// and fades (a flash or a shock wave).
struct BoardEffect {
    enum class Kind : uint8_t { Spark, Ring };
    Kind kind = Kind::Spark;
    engine::Vector2 position;
    engine::Vector2 velocity;
    /// Downward acceleration, units / s^2.
    float gravity = 0.0f;
    float age = 0.0f;
    float lifetime = 0.3f;
    /// Spark: radius at birth (shrinks to 0). Ring: radius at birth.
    float size = 0.1f;
    /// Ring: radius at the end of its life; its width is `width` at birth, thinning to 0.
    float endSize = 0.3f;
    float width = 0.05f;
    engine::Color color = engine::Color::white();

    /// 0 at birth, 1 at the end of its life.
    float Progress() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

/// A fixed number of effect slots, allocated once. Add hands out a slot; when every slot is in use
/// it takes over the slot handed out longest ago, so a flood of hits never grows the pool or the
/// cost of a frame. Update ages and moves the effects and frees the finished ones.
class EffectPool {
public:
    explicit EffectPool(int capacity);

    /// A fresh effect (fields at their defaults) to fill in.
    BoardEffect& Add();
    void Update(float dt);
    void Clear();

    int alive() const { return static_cast<int>(effects_.size()); }
    int capacity() const { return capacity_; }
    const std::vector<BoardEffect>& effects() const { return effects_; }
    /// Effects that took over a slot still in use, since the pool was made.
    int64_t replaced() const { return replaced_; }
    /// Effects handed out since the pool was made.
    int64_t made() const { return births_; }

private:
    int capacity_;
    std::vector<BoardEffect> effects_;
    // Birth order of the slots: the oldest is taken over when the pool is full.
    std::vector<int64_t> born_;
    int64_t births_ = 0;
    int64_t replaced_ = 0;
};

}  // namespace Script::Look
