#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/audio/SoundBank.h"
#include "game/gameplay/shared/BoardCue.h"
#include "game/gameplay/shared/GlobalGameState.h"
#include "game/gameplay/shared/PlayingLevelData.h"

namespace engine {
struct Collision2D;
}

namespace Script::Audio {

/// Plays the game's sounds by following what the level already tells everyone: the game state
/// (music: the title loop while a level waits, the board loop while it runs, the finale sting
/// when it is won), the balls left (a shot each time one is poured), the stars reached, the
/// chains broken, the coins, the board's cues (multipliers, modifiers, black holes, obstacles,
/// bombs, the cola) and the pins' contacts with balls (a note whose pitch and level follow the
/// ball's speed). The won and lost jingles are bound to the success and fail events in the
/// scene (OnLevelWon, OnLevelLost). Without a sound system it does nothing.
class GameSoundDirector : public engine::Component {
public:
    std::string TypeName() const override { return "GameSoundDirector"; }

    std::shared_ptr<CustomEvent::GlobalGameState> gameState;
    std::shared_ptr<PlayingLevelData> globalLevelData;
    /// Pin contacts slower than this (units per second) are a ball settling, not a hit.
    float minPinHitSpeed = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// After the frame's streams ran, so a shot poured this frame sounds this frame.
    void LateUpdate() override;

    void OnLevelWon();
    void OnLevelLost();

    /// The pitch of a pin hit at `speed`: faster balls ring higher, in steps of the game's key
    /// (the pentatonic notes from C6 up to C7).
    static float PinPitch(float speed);
    /// The level of a pin hit at `speed`, 0.25 .. 1.
    static float PinGain(float speed);
    /// Stereo position of a world x (the board spans about -6 .. 6).
    static float Pan(float x);

    const SoundBank::Ids& ids() const { return ids_; }

private:
    void OnCue(const BoardCue& cue);
    void OnCollision(const engine::Collision2D& collision);
    void FollowState();
    void CheckCoins();

    SoundBank::Ids ids_;
    int cueListener_ = 0;
    int collisionObserver_ = 0;
    int lastState_ = -1;
    bool lost_ = false;
    bool stingPlayed_ = false;
    int lastBallsLeft_ = -1;
    int lastStars_ = 0;
    int lastBreaks_ = 0;
    int lastCoins_ = -1;
};

}  // namespace Script::Audio
