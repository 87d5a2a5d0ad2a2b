/*
 * Folds the running game into one 64-bit number for comparing runs. GameStateHash feeds a single
 * Fnv1a64 with the clock, then each loaded scene's object tree through the recursive HashObject,
 * then the level manager's values. The order of feeding is part of the result: adding, removing or
 * moving a field changes the hashes, so they can't be compared with ones stored before.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"

namespace pegfall {

// Xor comes before the multiplication, which is what makes this FNV-1a rather than FNV-1. The
// product wraps modulo 2^64 by design, and a size of 0 leaves the hash unchanged.
void Fnv1a64::Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

// Hashing the bit pattern tells 0.0 from -0.0, although they compare equal.
void Fnv1a64::F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
}

void Fnv1a64::F64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
}

// The length goes first so that neighbouring texts can't run together: "ab" then "c" differs from
// "a" then "bc".
void Fnv1a64::Text(const std::string& s) {
    U64(s.size());
    Bytes(s.data(), s.size());
}

namespace {

// Visits the parent before its children, in sibling order, and goes into inactive objects too.
void HashObject(Fnv1a64& h, const engine::GameObject& go) {
    h.Text(go.name);
    h.U64(go.activeSelf() ? 1 : 0);
    const engine::Transform* t = go.transform();
    const engine::Vector3 p = t->localPosition();
    const engine::Quaternion q = t->localRotation();
    const engine::Vector3 s = t->localScale();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) h.F32(f);
    // Walked in place, without a list per object (the hash visits every object of the scene,
    // about 9,000).
    for (const auto& c : go.components()) {
        // A component already being destroyed no longer counts as state.
        if (c->destroying()) continue;
        const auto* rb = engine::ObjectCast<const engine::Rigidbody2D>(c.get());
        if (!rb) continue;
        const engine::Vector2 bp = rb->position();
        const engine::Vector2 v = rb->velocity();
        for (float f : {bp.x, bp.y, rb->rotation(), v.x, v.y, rb->angularVelocity()}) h.F32(f);
    }
    // The child count fixes the shape of the tree: without it, a child and a following sibling
    // with the same values would feed the same bytes.
    h.U64(static_cast<uint64_t>(t->childCount()));
    for (int i = 0; i < t->childCount(); ++i) HashObject(h, *t->GetChild(i)->gameObject());
}

}  // namespace

uint64_t GameStateHash() {
    Fnv1a64 h;
    h.F64(engine::Time::time);
    h.I64(engine::Time::frameCount);
    // Scenes are fed in index order, so the same scenes loaded in another order generally hash
    // differently.
    const int scenes = engine::SceneManager::sceneCount();
    for (int i = 0; i < scenes; ++i) {
        const engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        h.Text(scene->name());
        for (const engine::GameObject* root : scene->GetRootGameObjects()) {
            if (root) HashObject(h, *root);
        }
    }
    // Parts that are absent feed nothing, so without a manager the hash covers just the clock and
    // the scenes.
    if (const Script::PegfallManager* m = Script::PegfallManager::Instance.get()) {
        if (m->gameState) h.I64(static_cast<int64_t>(m->gameState->CurrentState.Value()));
        if (m->globalLevelData) {
            h.I64(m->globalLevelData->currentPlayingLevel);
            h.I64(m->globalLevelData->obtainStarCount);
            h.F32(m->globalLevelData->score);
        }
        if (m->levelSettings && m->levelSettings->ballLimit) h.I64(m->levelSettings->ballLimit->RuntimeValue);
        // Empty entries in the list are not counted: five entries with two null feed 3.
        int64_t live = 0;
        for (const auto& ball : m->BallList()) {
            if (ball) ++live;
        }
        h.I64(live);
        h.I64(m->jointBreakEventCount.Value());
    }
    return h.value();
}

std::string HashToHex(uint64_t h) {
    // Sixteen digits plus the terminator. Zero padding keeps the width fixed: 255 becomes
    // 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace pegfall
