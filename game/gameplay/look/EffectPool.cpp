/*
 * Keeps live effects packed in one vector and their birth numbers in another; entry i of both
 * describes the same effect, so they must always change together.
 */
#include "game/gameplay/look/EffectPool.h"

#include <algorithm>

namespace Script::Look {

EffectPool::EffectPool(int capacity) : capacity_(std::max(1, capacity)) {
    effects_.reserve(static_cast<std::size_t>(capacity_));
    born_.reserve(static_cast<std::size_t>(capacity_));
}

BoardEffect& EffectPool::Add() {
    if (alive() < capacity_) {
        effects_.emplace_back();
        born_.push_back(births_++);
        return effects_.back();
    }
    // Birth numbers only rise, so the smallest marks the oldest effect.
    const auto oldest = std::min_element(born_.begin(), born_.end()) - born_.begin();
    effects_[oldest] = BoardEffect{};
    born_[oldest] = births_++;
    ++replaced_;
    return effects_[oldest];
}

void EffectPool::Update(float dt) {
    if (!(dt > 0.0f)) return;
    for (std::size_t i = 0; i < effects_.size();) {
        BoardEffect& e = effects_[i];
        e.age += dt;
        if (e.age >= e.lifetime) {
            // Swap-remove: order does not matter to the drawing of soft discs and rings.
            effects_[i] = effects_.back();
            born_[i] = born_.back();
            effects_.pop_back();
            born_.pop_back();
            // The index stays put, so the effect just moved into this slot is aged in the same
            // pass.
            continue;
        }
        // Velocity changes before position, so gravity already counts in an effect's first step.
        e.velocity.y -= e.gravity * dt;
        e.position = e.position + e.velocity * dt;
        ++i;
    }
}

void EffectPool::Clear() {
    effects_.clear();
    born_.clear();
}

}  // namespace Script::Look
