/*
 * Gives each object a fresh liveness token and instance number, and counts how many objects
 * currently exist.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
int64_t g_nextInstanceId = 1;
int64_t g_liveObjects = 0;
}

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(g_nextInstanceId++) { ++g_liveObjects; }

Object::~Object() {
    life_->alive = false;
    --g_liveObjects;
}

int64_t Object::LiveCount() { return g_liveObjects; }

}  // namespace engine
