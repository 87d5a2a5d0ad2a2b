#pragma once
#include <box2d/b2_world_callbacks.h>

#include <cstdint>

namespace engine {

class ContactPairTable;

/// The Box2D callbacks of the physics world. During the step it only records: contacts that
/// begin and end go into the pair table, nothing of the game runs. It also filters contacts
/// with the layer collision matrix (32 layers, more than Box2D's 16 category bits); every fixture
/// it sees belongs to a collider, which stores its layer (0..31) as the fixture's group index.
class ContactRecorder2D final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    ContactRecorder2D(ContactPairTable& pairs, const uint32_t* layerMatrix) : pairs_(pairs), matrix_(layerMatrix) {}

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

private:
    ContactPairTable& pairs_;
    const uint32_t* matrix_;
};

}  // namespace engine
