/*
 * Turns what happens on the board and in the game state into sounds. Collisions and board cues
 * arrive through listeners held while the component is enabled; music, shots, stars, chain breaks
 * and coins are found by polling in LateUpdate and comparing with the last values seen. The win
 * and loss handlers are called from outside, and the loss flag they leave decides whether a game
 * over gets the finale sting. Awake must fill ids_ before anything can play.
 */
#include "game/audio/GameSoundDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/BoardCues.h"
#include "game/gameplay/shared/LevelSettings.h"
#include "game/metagame/profile/User.h"

namespace Script::Audio {

namespace {

using GameState = CustomEvent::GlobalGameState::GameState;

// Semitone steps of the pentatonic scale over one octave.
constexpr int kScale[] = {0, 2, 4, 7, 9, 12};

// Equal temperament: 12 steps double the pitch, and negative steps lower it.
float Semitones(int steps) { return std::pow(2.0f, static_cast<float>(steps) / 12.0f); }

}  // namespace

float GameSoundDirector::PinPitch(float speed) {
    if (!std::isfinite(speed)) speed = 0.0f;
    // Even steps of speed from 2 to 12 units a second pick the next note up.
    const int step = std::clamp(static_cast<int>((speed - 2.0f) / 2.0f), 0, 5);
    // At speed 7 the division gives 2.5, cut to step 2, which is 4 semitones or a pitch of about
    // 1.26. Speeds under 4 stay on the root, and 12 or more reach the octave.
    return Semitones(kScale[step]);
}

float GameSoundDirector::PinGain(float speed) {
    if (!std::isfinite(speed)) return 0.25f;
    // Quiet hits keep a quarter of full volume: 2.5 and below give 0.25, 10 and above give 1.
    return std::clamp(speed / 10.0f, 0.25f, 1.0f);
}

// Position 4 pans to 0.5; from 4.8 outward the pan stays at 0.6, so a sound never sits wholly on
// one side.
float GameSoundDirector::Pan(float x) { return std::isfinite(x) ? std::clamp(x / 8.0f, -0.6f, 0.6f) : 0.0f; }

void GameSoundDirector::Awake() { ids_ = SoundBank::Register(); }

void GameSoundDirector::OnEnable() {
    // A handle of 0 means not registered. The checks prevent a second registration, which would
    // double each sound.
    if (!cueListener_) cueListener_ = BoardCues::AddListener([this](const BoardCue& cue) { OnCue(cue); });
    if (!collisionObserver_) {
        collisionObserver_ =
            engine::Physics2D::AddCollisionObserver([this](const engine::Collision2D& c) { OnCollision(c); });
    }
}

void GameSoundDirector::OnDisable() {
    // Both callbacks capture this, so they must be removed before the object goes away. Zeroing
    // the handles lets OnEnable register again.
    BoardCues::RemoveListener(cueListener_);
    engine::Physics2D::RemoveCollisionObserver(collisionObserver_);
    cueListener_ = 0;
    collisionObserver_ = 0;
}

void GameSoundDirector::OnCollision(const engine::Collision2D& c) {
    if (!ids_.pin || !c.collider || !c.otherCollider) return;
    engine::GameObject* a = c.collider->gameObject();
    engine::GameObject* b = c.otherCollider->gameObject();
    if (!a || !b) return;
    const bool pinAndBall =
        (a->CompareTag("Pin") && b->CompareTag("Ball")) || (a->CompareTag("Ball") && b->CompareTag("Pin"));
    if (!pinAndBall) return;
    const float speed = c.relativeVelocity.magnitude();
    // Written as a negated comparison so that a NaN speed is rejected along with slow contacts.
    if (!(speed >= minPinHitSpeed)) return;
    const float x = c.contactCount > 0 ? c.contacts[0].point.x : a->transform()->position().x;
    engine::Audio::Play(ids_.pin, {.gain = PinGain(speed), .pitch = PinPitch(speed), .pan = Pan(x)});
}

void GameSoundDirector::OnCue(const BoardCue& cue) {
    const float pan = Pan(cue.position.x);
    switch (cue.kind) {
        case BoardCue::Kind::Multiplier: {
            // x2 sounds on the root, each further ball one note higher.
            const int step = std::clamp(static_cast<int>(cue.strength) - 2, 0, 4);
            engine::Audio::Play(ids_.multiplier, {.pitch = Semitones(kScale[step]), .pan = pan});
            break;
        }
        // Removal (0 or less) is tested before shrinking (below 1), otherwise both would sound
        // alike. A strength of exactly 1 keeps the normal pitch.
        case BoardCue::Kind::Modifier: {
            // Growing rises a fourth (E to A), shrinking falls a third (E to C), removing a sixth.
            const float pitch = cue.strength > 1.0f    ? Semitones(5)
                                : cue.strength <= 0.0f ? Semitones(-9)
                                : cue.strength < 1.0f  ? Semitones(-4)
                                                       : 1.0f;
            engine::Audio::Play(ids_.modifier, {.pitch = pitch, .pan = pan});
            break;
        }
        case BoardCue::Kind::BlackHole:
            engine::Audio::Play(ids_.blackHole, {.pan = pan});
            break;
        case BoardCue::Kind::ObstacleHit:
            engine::Audio::Play(ids_.obstacleHit, {.pan = pan});
            break;
        case BoardCue::Kind::ObstacleBreak:
            engine::Audio::Play(ids_.obstacleBreak, {.pan = pan});
            break;
        case BoardCue::Kind::Bomb:
            engine::Audio::Play(ids_.bomb, {.pan = pan});
            break;
        case BoardCue::Kind::ColaExplosion:
            engine::Audio::Play(ids_.colaExplosion);
            break;
    }
}

// The music is requested on each frame of a state, while the two flags are reset only on entering
// WaitingForStarting. stingPlayed_ limits the sting to one per play, although GameOver is seen on
// many frames.
void GameSoundDirector::FollowState() {
    if (!gameState) return;
    const GameState state = gameState->CurrentState.Value();
    const int s = static_cast<int>(state);
    const bool changed = s != lastState_;
    lastState_ = s;
    switch (state) {
        case GameState::WaitingForStarting:
            if (changed) {
                lost_ = false;
                stingPlayed_ = false;
            }
            engine::Audio::PlayMusic(ids_.titleMusic);
            break;
        case GameState::Running:
        case GameState::CheckingClearOrNot:
            engine::Audio::PlayMusic(ids_.boardMusic);
            break;
        case GameState::GameOver:
            // The fail event comes before the state changes; a game over without it is a win.
            if (!lost_ && !stingPlayed_) {
                stingPlayed_ = true;
                engine::Audio::PlaySting(ids_.finaleSting);
            }
            break;
        default:
            break;
    }
}

void GameSoundDirector::LateUpdate() {
    FollowState();
    const bool running = gameState && gameState->CurrentState.Value() == GameState::Running;

    // A shot is a ball fewer to pour.
    const LevelSettings* level = InputManager::levelSettings.get();
    // -1 stands for no level or no limit and suppresses the comparison. Going from 10 to 8 in one
    // frame plays one shot sound; a refill only moves the baseline.
    const int left = level && level->ballLimit ? level->ballLimit->RuntimeValue : -1;
    if (running && left >= 0 && lastBallsLeft_ >= 0 && left < lastBallsLeft_) engine::Audio::Play(ids_.shot);
    lastBallsLeft_ = left;

    // Each star reached in this play (the count goes back to 0 with the next level).
    const int stars = globalLevelData ? std::clamp(globalLevelData->obtainStarCount, 0, 3) : 0;
    if (stars > lastStars_ && gameState && gameState->CurrentState.Value() != GameState::WaitingForStarting) {
        // A jump from 1 to 3 plays star[1] and star[2]. The clamp above keeps the index within 0
        // to 2.
        for (int s = lastStars_ + 1; s <= stars; ++s) engine::Audio::Play(ids_.star[s - 1]);
    }
    lastStars_ = stars;

    if (PegfallManager* manager = PegfallManager::Instance.get()) {
        const int breaks = manager->jointBreakEventCount.Value();
        // Several breaks in one frame sound once, and a count that has dropped just becomes the
        // new baseline.
        if (breaks > lastBreaks_) engine::Audio::Play(ids_.chainBreak);
        lastBreaks_ = breaks;
    }

    CheckCoins();
}

void GameSoundDirector::CheckCoins() {
    if (!Moravel::Core::User::IsInitialize()) return;
    const int coins = Moravel::Core::User::Coin();
    // A negative lastCoins_ means no balance has been read, so the first reading is silent.
    // Storing the balance also keeps LateUpdate from repeating a coin sound already played by
    // OnLevelWon.
    if (lastCoins_ >= 0 && coins > lastCoins_) engine::Audio::Play(ids_.coin);
    lastCoins_ = coins;
}

void GameSoundDirector::OnLevelWon() {
    engine::Audio::Play(ids_.won);
    CheckCoins();  // the win's coins are booked just before the event
}

void GameSoundDirector::OnLevelLost() {
    // Must be set before FollowState sees GameOver, or the loss would get the finale sting.
    lost_ = true;
    engine::Audio::StopMusic();
    engine::Audio::Play(ids_.lost);
}

}  // namespace Script::Audio
