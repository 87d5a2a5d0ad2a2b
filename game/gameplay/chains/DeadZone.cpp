#include "game/gameplay/chains/DeadZone.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/gameplay/input/InputManager.h"

void DeadZone::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Ball")) return;
    if (InputManager::Instance) {
        InputManager::Instance->DestroyBall(other->gameObject());
    } else {
        // Without the input manager the ball still leaves the board for good.
        engine::Debug::LogError("[DeadZone] no InputManager: the ball is destroyed directly");
        engine::Destroy(other->gameObject());
    }
}
