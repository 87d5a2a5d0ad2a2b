#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Shared liveness flag of an engine object. Handles keep the token, never the object, so a
/// handle can outlive its target and still answer "gone".
struct LifeToken {
    bool alive = true;
};

/// Base of everything that can be destroyed and referred to by a Handle: scene objects,
/// components and data assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique per process, never reused.
    int64_t GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    bool IsAlive() const { return life_->alive; }
    /// Engine objects in memory now (made and not yet deleted): scene objects, components, data
    /// assets. Diagnostics: a long run watches it for growth.
    static int64_t LiveCount();

protected:
    /// Called by the owner when the object is really gone (end of frame after Destroy).
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
    int64_t instanceId_;
};

}  // namespace engine
