/*
 * Plays levels by feeding pointer events into the engine at a fixed frame length and reports each
 * run as JSON. A single run goes from the parsed aim plan through Play, which opens the scene,
 * picks the level, starts it and then alternates between checking the game's state, queueing drags
 * and stepping one frame. A batch parses its whole list first and then gives each run its own app
 * and data folder before handing it to the same Play. The drags reach the game through a small
 * engine system that posts one queued event per frame. Play expects an app that is already set up,
 * and it takes back its log listener, its finger and its log filter when it returns.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdlib.h>

#include "app/GameApp.h"
#include "app/RunRecord.h"
#include "app/StateHash.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/IEngineSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/GameEventListener.h"
#include "game/metagame/profile/User.h"

namespace pegfall {

using engine::Vector2;
using GameState = CustomEvent::GlobalGameState::GameState;

// ---------------------------------------------------------------------------------------------
// Aim plans

std::optional<AimPlan> AimPlan::Parse(const std::string& text, std::string& error) {
    AimPlan plan;
    // Accepts the text only if strtod consumes all of it and the value is finite, so "12x", an
    // empty rest, "inf" and "nan" are refused.
    auto number = [&](const std::string& rest, double& out) {
        char* end = nullptr;
        out = std::strtod(rest.c_str(), &end);
        return !rest.empty() && end == rest.c_str() + rest.size() && std::isfinite(out);
    };
    if (text == "sweep") {
        plan.kind = Kind::Sweep;
    } else if (text == "random") {
        plan.kind = Kind::Random;
    } else if (text.rfind("angle:", 0) == 0) {
        plan.kind = Kind::Angle;
        // Both prefixes are six characters long, hence substr(6). The limits themselves are
        // allowed: 60 passes, 60.5 does not.
        if (!number(text.substr(6), plan.value) || std::fabs(plan.value) > 60.0) {
            error = "--aim angle:DEG takes degrees within -60..60, not \"" + text.substr(6) + "\"";
            return std::nullopt;
        }
    } else if (text.rfind("swipe:", 0) == 0) {
        plan.kind = Kind::Swipe;
        // No range check here, because the reachable x range belongs to the shooter. Play clamps
        // the target to it.
        if (!number(text.substr(6), plan.value)) {
            error = "--aim swipe:X takes a number, not \"" + text.substr(6) + "\"";
            return std::nullopt;
        }
    } else {
        error = "--aim takes angle:DEG, swipe:X, sweep or random, not \"" + text + "\"";
        return std::nullopt;
    }
    return plan;
}

std::string AimPlan::ToString() const {
    char buf[64];
    switch (kind) {
        // %g keeps six significant digits, so 12.3456789 becomes "angle:12.3457". Prefix and
        // number fit well within the 64 bytes.
        case Kind::Angle: std::snprintf(buf, sizeof buf, "angle:%g", value); return buf;
        case Kind::Swipe: std::snprintf(buf, sizeof buf, "swipe:%g", value); return buf;
        case Kind::Sweep: return "sweep";
        case Kind::Random: return "random";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Result

std::string AutoplayResult::ToJson() const {
    engine::Json j;
    j["level"] = level;
    j["mapIndex"] = mapIndex;
    j["map"] = mapName;
    j["cpiMaps"] = cpiMaps;
    j["aim"] = aim;
    j["outcome"] = outcome;
    j["stars"] = stars;
    j["score"] = score;
    j["finalScore"] = finalScore;
    j["ballLimit"] = ballLimit;
    j["ballsShot"] = shotTimes.size();
    // For example 1.23456 becomes 1.235.
    auto toMs = [](double s) { return std::round(s * 1000.0) / 1000.0; };  // seconds to the millisecond
    // A negative time means the moment never came, and it is written as null so that it can't be
    // read as a time.
    auto seconds = [&](double s) { return s < 0 ? engine::Json(nullptr) : engine::Json(toMs(s)); };
    j["shotTimes"] = engine::Json::array();
    for (double t : shotTimes) j["shotTimes"].push_back(toMs(t));
    j["secondsToDecision"] = seconds(decisionSeconds);
    j["secondsToBooking"] = seconds(bookingSeconds);
    j["chainsBroken"] = chainsBroken;
    j["chainCount"] = chainCount;
    j["colaExploded"] = colaExploded;
    j["coinsEarned"] = coinsEarned;
    j["saved"] = saved;
    if (!saved) j["saveError"] = saveError;
    j["stateLog"] = stateLog;
    j["errors"] = errors;
    j["gameSeconds"] = toMs(gameSeconds);
    j["frames"] = frames;
    j["meanBalls"] = std::round(meanBalls * 1000.0) / 1000.0;
    j["peakBalls"] = peakBalls;
    j["framesOverBudget"] = framesOverBudget;
    j["peakTouchingPairs"] = peakTouchingPairs;
    j["stateHash"] = stateHash;
    // The "error" key is present only when there is something to report, just as "saveError"
    // appears only after a failed save.
    if (!error.empty()) j["error"] = error;
    return engine::DumpJson(j);
}

namespace {

// Every step advances the game by this fixed amount, so a run does not depend on how fast the
// machine is.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frames one aiming drag takes, and the largest drag per touch as a share of the screen width.
constexpr int kDragFrames = 8;
// Strokes are centred, so on a 1000 pixel wide screen the longest one runs from 100 to 900 and
// stays on the screen.
constexpr double kMaxStrokeWidths = 0.8;
// Bursts of the sweep and random plans, and the sweep's angles.
constexpr int kBursts = 5;
constexpr double kSweepFrom = -45.0;
constexpr double kSweepTo = 45.0;
constexpr double kRandomLimit = 55.0;

/// A finger for the game: pointer events queued by autoplay are handed to Input right after the
/// input system has started the frame, the same way scripted and window input arrive.
class AutoplayFinger final : public engine::IEngineSystem {
public:
    // Just after the InputSystem (-1000), before every component hook.
    static constexpr int kOrder = -999;

    void Queue(engine::InputEvent::Type type, Vector2 at) {
        pending_.push_back(engine::InputEvent::Pointer(type, 7, at));
    }
    // True once the last queued event has been posted. Play waits for this before it queues
    // another stroke, so strokes never overlap.
    bool idle() const { return pending_.empty(); }

    void OnPollInput() override {
        // One event per frame, so a down, each move and the up land in frames of their own.
        if (pending_.empty()) return;
        engine::Input::Post(pending_.front());
        pending_.pop_front();
    }

private:
    std::deque<engine::InputEvent> pending_;
};

/// The shooter's turn about z in (-180, 180].
double ShooterAngle(const InputManager& input) {
    if (!input.ballShooter) return 0.0;
    // Brings the angle to its signed form, so that differences to a target have the right sign:
    // 350 becomes -10, 180 stays, and -180 becomes 180.
    double z = input.ballShooter->transform()->rotation().eulerAngles().z;
    while (z > 180.0) z -= 360.0;
    while (z <= -180.0) z += 360.0;
    return z;
}

double ShooterX(const InputManager& input) {
    return input.ballShooter ? input.ballShooter->transform()->position().x : 0.0;
}

/// Queues one touch that drags by `dx` screen pixels, centred on the screen.
void QueueStroke(AutoplayFinger& finger, double dx) {
    const double w = engine::Screen::width();
    const double y = engine::Screen::height() * 0.45;
    // Starts half the drag to one side of the middle: with a width of 1000 and dx = 400 the finger
    // goes from 300 to 700. A negative dx starts on the right and moves left.
    const double x0 = w * 0.5 - dx * 0.5;
    using T = engine::InputEvent::Type;
    finger.Queue(T::PointerDown, {static_cast<float>(x0), static_cast<float>(y)});
    // Starting at 1 makes the last move land exactly on x0 + dx, where the finger also lifts.
    // Down, eight moves and up take ten frames, a sixth of a second.
    for (int i = 1; i <= kDragFrames; ++i) {
        const double x = x0 + dx * i / kDragFrames;
        finger.Queue(T::PointerMove, {static_cast<float>(x), static_cast<float>(y)});
    }
    finger.Queue(T::PointerUp, {static_cast<float>(x0 + dx), static_cast<float>(y)});
}

/// The aim of each burst of a plan (angles in degrees, or shooter x for swipe plans).
std::vector<double> BurstTargets(const AimPlan& plan, uint64_t seed) {
    // Each plan kind yields at least one target. Play relies on that when it divides the ball
    // limit by the number of targets.
    std::vector<double> targets;
    switch (plan.kind) {
        case AimPlan::Kind::Angle:
        case AimPlan::Kind::Swipe: targets.push_back(plan.value); break;
        case AimPlan::Kind::Sweep:
            // Dividing by kBursts - 1 puts a burst on both ends: -45, -22.5, 0, 22.5 and 45.
            // kBursts therefore has to be at least 2.
            for (int i = 0; i < kBursts; ++i) targets.push_back(kSweepFrom + (kSweepTo - kSweepFrom) * i / (kBursts - 1));
            break;
        case AimPlan::Kind::Random: {
            // A generator of its own, so picking angles draws nothing from the game's random
            // source. The same seed repeats the same angles with the same standard library; the
            // distribution's exact output may differ between library implementations.
            std::mt19937_64 rng(seed);
            std::uniform_real_distribution<double> angle(-kRandomLimit, kRandomLimit);
            for (int i = 0; i < kBursts; ++i) targets.push_back(angle(rng));
            break;
        }
    }
    return targets;
}

// Returns the first map whose own active flag is set. With none active, `index` is left untouched,
// so the caller's initial value stands.
engine::GameObject* ActiveMap(const Script::PegfallManager& m, int* index) {
    for (int i = 0; i < static_cast<int>(m.levelMaps.size()); ++i) {
        engine::GameObject* map = m.levelMaps[i].get();
        if (map && map->activeSelf()) {
            if (index) *index = i;
            return map;
        }
    }
    return nullptr;
}

/// A listener object in the active scene that sets `raised` when `event` is raised.
engine::GameObject* Listen(const std::shared_ptr<CustomEvent::GameEvent>& event, const std::string& name,
                           std::shared_ptr<bool> raised) {
    if (!event) return nullptr;
    engine::GameObject* go = engine::GameObject::Create(name);
    // The object stays inactive while the listener gets its event and response, so it is switched
    // on only when both are in place.
    go->SetActive(false);
    auto* l = go->AddComponent<CustomEvent::GameEventListener>();
    l->gameEvent = event;
    // The callback shares ownership of the flag, so a late event still writes to live memory after
    // the caller has dropped its own pointer.
    l->response.AddListener([raised = std::move(raised)] { *raised = true; });
    go->SetActive(true);
    return go;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Playing

Script::PegfallManager* Autoplay::OpenGameScene(GameApp& app, std::string& error) {
    engine::Engine& eng = app.engine();
    const std::string& first =
        app.commandLine().scene.empty() ? engine::SceneManager::BuildList().front() : app.commandLine().scene;
    // A manager that already exists means the game scene is up, and loading is skipped. Otherwise
    // the scene named on the command line goes before the build list's first one.
    if (!Script::PegfallManager::Instance && !engine::SceneManager::LoadSceneNow(first)) {
        error = "the scene \"" + first + "\" could not be loaded";
        return nullptr;
    }
    // 600 frames of 1/60 s are the 10 s named in the error below. A quit request ends the wait
    // early.
    for (int i = 0; i < 600 && !Script::PegfallManager::Instance && !engine::Application::quitRequested(); ++i) {
        eng.Frame(kFrameSeconds);
    }
    Script::PegfallManager* manager = Script::PegfallManager::Instance.get();
    // Play uses the game state and the level data without further checks, so a manager lacking
    // either one counts as not having come up.
    if (!manager || !manager->gameState || !manager->globalLevelData) {
        error = "no PegfallManager with its game state and level data came up within 10 s";
        return nullptr;
    }
    eng.Frame(kFrameSeconds);  // every Start has run
    eng.Frame(kFrameSeconds);
    return manager;
}

AutoplayResult Autoplay::Play(GameApp& app, const AutoplayOptions& options) {
    using engine::Time;
    AutoplayResult r;
    // A script given either way turns off the tap, the start fallback and the aiming. The loop
    // then only steps, measures and watches for the end.
    const bool scripted = options.scripted || !options.inputFile.empty();
    r.aim = !options.aimLabel.empty() ? options.aimLabel
            : options.inputFile.empty() ? options.aim.ToString()
                                        : "input:" + options.inputFile;
    engine::Engine& eng = app.engine();

    const int logId = engine::Debug::AddListener([&r](const std::string& text, const std::string&, engine::LogType type) {
        if (text.rfind("GameState Changed", 0) == 0) r.stateLog.push_back(text);
        if (type == engine::LogType::Error || type == engine::LogType::Exception) r.errors.push_back(text);
    });
    // Declared after `r`, so it is destroyed first: the listener writes into `r` by reference and
    // must be gone before `r` is. As a destructor it also covers the early return when no scene
    // comes up.
    struct ListenerGuard {
        int id;
        ~ListenerGuard() { engine::Debug::RemoveListener(id); }
    } guard{logId};

    // The finger plays this run only: a long run of many levels in one engine must not pile up
    // idle fingers that are polled every frame.
    auto finger = std::make_unique<AutoplayFinger>();
    AutoplayFinger& hand = *finger;
    eng.AddSystem(finger.get(), AutoplayFinger::kOrder);
    // The engine gets only a raw pointer, while the unique_ptr above owns the finger. This guard
    // is declared later and so runs earlier, taking the finger out of the engine before it is
    // deleted.
    struct FingerGuard {
        engine::Engine& eng;
        engine::IEngineSystem* finger;
        ~FingerGuard() { eng.RemoveSystem(finger); }
    } fingerGuard{eng, finger.get()};

    // Baselines for the totals, since the engine's clock and frame count may already have moved
    // before this run.
    const double runStart = Time::time;
    const int64_t frameStart = Time::frameCount;
    auto step = [&](int n = 1) {
        for (int i = 0; i < n; ++i) eng.Frame(kFrameSeconds);
    };
    // Returns a copy of the result, so nothing that happens to `r` afterwards reaches the caller.
    auto finish = [&]() -> AutoplayResult {
        r.gameSeconds = Time::time - runStart;
        r.frames = Time::frameCount - frameStart;
        return r;
    };

    Script::PegfallManager* manager = OpenGameScene(app, r.error);
    if (!manager) return finish();
    // The run reads the state changes from the log, so it keeps plain lines even where the
    // application object filtered the log down to errors (release builds).
    struct FilterGuard {
        // Reads the filter in force when the guard is created, so the guard has to stand before
        // the SetFilter call below.
        engine::LogType kept = engine::Debug::Filter();
        ~FilterGuard() { engine::Debug::SetFilter(kept); }
    } filterGuard;
    engine::Debug::SetFilter(engine::LogType::Exception);  // lets every line through

    if (options.cpiMaps) {
        manager->ShowCPIMaps();
        step();
    }
    // The asked level with the map that the result screens' next / previous buttons would
    // reach, set up in one move whatever the distance.
    if (options.level && *options.level != manager->globalLevelData->currentPlayingLevel) {
        manager->GotoLevel(*options.level);
        step(2);
    }
    // Read only after the map set and the level have been switched, so the result names what is
    // really played.
    r.level = manager->globalLevelData->currentPlayingLevel;
    r.cpiMaps = manager->onCPITest;
    if (engine::GameObject* map = ActiveMap(*manager, &r.mapIndex)) r.mapName = map->name;
    // InitialValue is the full allowance that the bursts share out. The loop watches RuntimeValue
    // instead, which falls as balls are fired.
    if (manager->levelSettings && manager->levelSettings->ballLimit) r.ballLimit = manager->levelSettings->ballLimit->InitialValue;
    r.chainCount = static_cast<int>(manager->chains.size());
    // Coins and write failures are running totals, so the run reports the change from these two
    // values.
    const int coinsBefore = Moravel::Core::User::Coin();
    const std::uint64_t writeFailuresBefore = engine::AtomicFile::FailureCount();

    auto failed = std::make_shared<bool>(false);
    auto booked = std::make_shared<bool>(false);
    // Both probes are in place before the level starts, so a decision that comes at once is still
    // noticed. A missing event gives no probe, and its flag then stays false.
    const engine::Handle<engine::GameObject> failProbe(Listen(manager->failEvent, "Autoplay fail probe", failed));
    const engine::Handle<engine::GameObject> successProbe(Listen(manager->successEvent, "Autoplay success probe", booked));

    // Start: a tap on the waiting board, as a player starts; a scene without a start control
    // falls back to the manager's start operation.
    double t0 = -1.0;
    auto state = [&] { return manager->gameState->CurrentState.Value(); };
    if (!scripted) {
        if (options.tapToStart) {
            using T = engine::InputEvent::Type;
            const Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.45f};
            hand.Queue(T::PointerDown, centre);
            hand.Queue(T::PointerUp, centre);
            // Gives the tap up to 30 frames, half a second. It needs at least two, because the
            // finger posts the down and the up in separate frames.
            for (int i = 0; i < 30 && state() != GameState::Running; ++i) step();
        }
        // Reached when the tap had no effect or was not asked for. Only the first case is noted as
        // an error, and the run goes on either way.
        if (state() != GameState::Running) {
            if (options.tapToStart) r.errors.push_back("autoplay: the tap on the waiting board did not start the level");
            manager->OnGameStart();
            step();
        }
    }

    // May be null. Each use below checks for it, and without it the run goes on with no aiming.
    InputManager* input = InputManager::Instance.get();
    const std::vector<double> targets = BurstTargets(options.aim, options.seed);
    const bool swipe = options.aim.kind == AimPlan::Kind::Swipe;
    // Switched before the first stroke, since a swipe target is an x position and not an angle.
    // The frame is kept so that a replay can switch at the same point.
    if (!scripted && swipe && input && input->shootingType != InputManager::ShootingType::SWIPE) {
        r.swipeAtFrame = Time::frameCount;
        input->OnShootMethodChanged(true);
    }
    // With 52 balls and five targets this is 10: the first four bursts are due to end after 10
    // shots and the last one takes the remaining 12. The minimum of 1 covers a limit below the
    // number of bursts, or none at all.
    const int perBurst = std::max(1, r.ballLimit / static_cast<int>(targets.size()));
    std::size_t burst = 0;
    bool aiming = !scripted;
    // Load figures: balls on the board until the decision, physics work until the end.
    int64_t boardFrames = 0;
    double ballSum = 0.0;
    // Called after every step and does nothing until the loop has set t0. From GameOver on, the
    // ball figures stand still while the touching pairs are still counted.
    auto measure = [&] {
        if (t0 < 0) return;
        if (state() != GameState::GameOver) {
            int live = 0;
            for (const auto& ball : manager->BallList()) {
                if (ball && ball->gameObject()->activeInHierarchy()) ++live;
            }
            ++boardFrames;
            ballSum += live;
            r.peakBalls = std::max(r.peakBalls, live);
        }
        if (const engine::PhysicsWorld2D* world = engine::Physics2D::existingWorld()) {
            const int pairs = world->touchingPairCount();
            r.peakTouchingPairs = std::max(r.peakTouchingPairs, pairs);
            if (pairs > AutoplayResult::kTouchingPairBudget) ++r.framesOverBudget;
        }
    };
    int shotsAtBurstStart = 0;
    int lastLeft = -1;

    // Without level settings this is 0, which also keeps the aiming below from starting.
    auto ballsLeft = [&] {
        return manager->levelSettings && manager->levelSettings->ballLimit ? manager->levelSettings->ballLimit->RuntimeValue : 0;
    };
    auto now = [&] { return t0 < 0 ? 0.0 : Time::time - t0; };

    while (true) {
        // Ctrl-C or a TERM signal (the engine turns both into a quit request) ends the run.
        if (engine::Application::quitRequested()) {
            r.outcome = "interrupted";
            break;
        }
        // The loop itself notes when it first sees the level running, so a tap, the direct start
        // and a script are all timed in the same way.
        if (t0 < 0 && state() == GameState::Running) t0 = Time::time;
        // Leaving here keeps the initial outcome "timeout" and `completed` false. Waiting and
        // playing each have the full budget: with 120 s, a level that starts at 100 s may last
        // until 220 s.
        if (t0 >= 0 && Time::time - t0 > options.maxSeconds) break;
        if (t0 < 0 && Time::time - runStart > options.maxSeconds) break;

        // Shots: every drop of the balls left is one ball fired.
        const int left = ballsLeft();
        // A fall from 30 to 27 within one frame records three shots with the same time. The
        // initial lastLeft of -1 keeps the first reading from counting as shots, and a rise adds
        // nothing.
        if (state() == GameState::Running && lastLeft >= 0 && left < lastLeft) {
            for (int k = left; k < lastLeft; ++k) r.shotTimes.push_back(now());
        }
        lastLeft = left;

        // Keeps the first frame seen in GameOver. The loop goes on after it, because the run ends
        // only when one of the two events is raised.
        if (r.decisionSeconds < 0 && t0 >= 0 && state() == GameState::GameOver) r.decisionSeconds = now();
        // Checked before the win, so a run in which both flags are up counts as a failure.
        if (*failed) {
            r.outcome = "fail";
            r.completed = true;
            break;
        }
        if (*booked) {
            r.outcome = "success";
            r.bookingSeconds = now();
            r.completed = true;
            break;
        }

        // Aiming: each burst turns (or slides) the cup with one or more strokes, then pours its
        // share; the last burst pours whatever is left.
        if (aiming && input && hand.idle() && state() == GameState::Running && left > 0) {
            const int shotInBurst = static_cast<int>(r.shotTimes.size()) - shotsAtBurstStart;
            // The first burst may be aimed at once, and later ones wait for the shots of the burst
            // before. Once every target is used this stays false, so the last burst pours until
            // the balls run out.
            const bool pourDone = burst == 0 || (burst < targets.size() && shotInBurst >= perBurst);
            if (pourDone && burst < targets.size()) {
                const double w = engine::Screen::width();
                double dx = 0.0;
                if (swipe) {
                    const double half = (input->swipeXLimitMax - input->swipeXLimitMin) * 0.5;
                    // How far the shooter slides for a drag across the whole screen. With limits
                    // -2 and 2 and a sensitivity of 1.5 it is 3, so moving from 0 to 1 takes a
                    // third of the width, 300 pixels of 900.
                    const double perWidth = input->swipeControlSensitivity * half;
                    // A target beyond the limits could never be reached, and the aim would never
                    // settle on it.
                    const double target = std::clamp(targets[burst], static_cast<double>(input->swipeXLimitMin),
                                                     static_cast<double>(input->swipeXLimitMax));
                    dx = perWidth > 0 ? (target - ShooterX(*input)) / perWidth * w : 0.0;
                    // Close enough counts as there. The stroke is still queued with a length of
                    // zero, since the touch is part of every burst.
                    if (std::fabs(target - ShooterX(*input)) < 0.01) dx = 0.0;
                } else {
                    // The sensitivity is taken as degrees per screen width. At 90, a turn from 0
                    // to 45 degrees needs half the width.
                    const double sens = input->angleControlSensitivity;
                    dx = sens > 0 ? (targets[burst] - ShooterAngle(*input)) / sens * w : 0.0;
                    if (std::fabs(targets[burst] - ShooterAngle(*input)) < 0.05) dx = 0.0;
                }
                const double limit = kMaxStrokeWidths * w;
                // At 90 degrees per width, a turn from -45 to 45 needs one whole width. The first
                // touch covers 0.8 of it, 72 degrees, and the next one the remaining 18. The burst
                // counter stays put in between, so the same target is measured again from where
                // the shooter then stands.
                if (std::fabs(dx) > limit) {
                    // A long turn takes several touches; the burst is aimed again after this one.
                    QueueStroke(hand, dx > 0 ? limit : -limit);
                } else {
                    // Shots count towards the new burst from the moment its final stroke is
                    // queued, including those fired while the finger is still dragging.
                    QueueStroke(hand, dx);
                    shotsAtBurstStart = static_cast<int>(r.shotTimes.size());
                    ++burst;
                }
            }
        }
        // Happens at most once, because r.swipeAtFrame then holds the frame. It comes before the
        // step, at the same point of a frame at which a swipe plan notes its switch, and >= still
        // catches a frame that passed while the scene was opening.
        if (options.swipeAtFrame >= 0 && r.swipeAtFrame < 0 && Time::frameCount >= options.swipeAtFrame && input) {
            r.swipeAtFrame = Time::frameCount;
            input->OnShootMethodChanged(true);
        }
        step();
        measure();
    }

    r.meanBalls = boardFrames > 0 ? ballSum / static_cast<double>(boardFrames) : 0.0;
    // Taken as soon as the loop ends, since the extra frames for a screenshot further down would
    // move the game on.
    r.stateHash = HashToHex(GameStateHash());
    r.stars = manager->globalLevelData->obtainStarCount;
    r.score = manager->globalLevelData->score;
    if (input && input->scoreValue) r.finalScore = input->scoreValue->RuntimeValue;
    r.chainsBroken = manager->jointBreakEventCount.Value();
    r.colaExploded = manager->isCokeExploded;
    r.coinsEarned = Moravel::Core::User::Coin() - coinsBefore;
    // The win's own booking error goes first, as it is the more specific one. Otherwise any file
    // write that failed since the run began marks it as not saved.
    if (r.outcome == "success" && !manager->lastWinBooking.saved) {
        r.saved = false;
        r.saveError = manager->lastWinBooking.error;
    } else if (engine::AtomicFile::FailureCount() != writeFailuresBefore) {
        r.saved = false;
        r.saveError = engine::AtomicFile::LastFailure();
    }
    // The totals are fixed here, so the frames run for a screenshot do not count.
    const AutoplayResult played = finish();

    // A screenshot asked for a moment after the decision (--screenshot/--at) still gets its frame.
    for (int i = 0; i < 60 * 30 && engine::Screenshot::pendingCount() > 0 && Time::time - runStart < options.maxSeconds &&
                    !engine::Application::quitRequested();
         ++i) {
        // At most 1800 frames, 30 game seconds, and only while the whole run is still within
        // maxSeconds.
        step();
    }

    if (failProbe) engine::Destroy(failProbe.get());
    if (successProbe) engine::Destroy(successProbe.get());
    return played;
}

int Autoplay::Run(GameApp& app) {
    const CommandLine& cl = app.commandLine();
    // A batch file brings its own aims, so --aim is not even parsed in that case.
    if (!cl.batchFile.empty()) return RunBatch(cl);
    std::string error;
    // Parsed before the app is set up, so a bad plan ends the command without starting the game.
    const auto aim = AimPlan::Parse(cl.aim, error);
    if (!aim) {
        std::fprintf(stderr, "pegfall: %s\n", error.c_str());
        return 2;
    }
    if (!app.SetUp()) return 1;
    // --record: the stored progress the run starts from and every input event it makes.
    std::optional<RunRecord> record;
    std::optional<InputRecorder> recorder;
    if (!cl.recordFile.empty()) {
        record.emplace();
        record->kind = "autoplay";
        record->seed = cl.seed;
        record->level = cl.level;
        record->cpi = cl.cpi;
        record->aim = aim->ToString();
        record->maxSeconds = cl.maxSeconds;
        // Copied before playing, because the run itself writes to this folder and a replay has to
        // begin from the earlier state.
        record->SnapshotDataFolder(engine::Application::persistentDataPath());
        recorder.emplace();
    }
    AutoplayOptions o;
    o.level = cl.level;
    o.aim = *aim;
    o.seed = cl.seed;
    o.maxSeconds = cl.maxSeconds;
    o.inputFile = cl.inputFile;
    o.cpiMaps = cl.cpi;
    const AutoplayResult r = Autoplay::Play(app, o);
    if (record) {
        // The events have to be taken out before the reset below destroys the recorder.
        record->events = recorder->events();
        recorder.reset();
        record->swipeAtFrame = r.swipeAtFrame;
        // The engine's own frame count and not r.frames, on the same scale as swipeAtFrame above.
        record->frames = engine::Time::frameCount;
        record->result = engine::Json::parse(r.ToJson());
        record->hash = r.stateHash;
    }
    const bool shot = app.FinishScreenshot();
    std::printf("%s\n", r.ToJson().c_str());
    std::fflush(stdout);
    if (record) {
        if (!record->Save(cl.recordFile, error)) {
            std::fprintf(stderr, "pegfall: the run could not be recorded: %s\n", error.c_str());
            return 1;
        }
    }
    // A run that did not complete or a missing screenshot outranks a failed save, so 3 means that
    // only the saving went wrong.
    if (!r.completed || !shot) return 1;
    return r.saved ? 0 : 3;
}

}  // namespace pegfall

namespace pegfall {

namespace {

/// A fresh folder under the system's temporary folder; removed with this object.
struct TempFolder {
    std::string path;
    TempFolder() {
        // mkdtemp replaces the six X's in place, so it needs a writable string. If it fails,
        // `path` stays empty and the caller has to check for that.
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-run-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

AutoplayResult Autoplay::PlayFresh(const CommandLine& base, const AutoplayOptions& options) {
    // Declared first so that it is destroyed last: the app shuts down, then the profile is
    // unloaded, and only then is the folder they wrote to removed.
    TempFolder data;
    CommandLine cl = base;
    cl.mode = CommandLine::Mode::Autoplay;
    cl.headless = true;
    cl.seed = options.seed;
    cl.dataDir = data.path;
    // The file options of `base` belong to the whole command. Left in place, the runs of a batch
    // would share one log, screenshot or recording.
    cl.logFile.clear();
    cl.inputFile.clear();
    cl.screenshotFile.clear();
    cl.recordFile.clear();
    cl.batchFile.clear();
    AutoplayResult r;
    if (data.path.empty()) {
        r.error = "no temporary data folder could be made";
        return r;
    }
    // The profile lives in memory across engines: read it again from the fresh folder, as a
    // new start would, and let the next run do the same.
    Moravel::Core::User::Unload();
    struct UnloadAfter {
        ~UnloadAfter() { Moravel::Core::User::Unload(); }
    } unloadAfter;
    GameApp app(cl);
    if (!app.SetUp()) {
        r.error = "the game could not be set up (see the log)";
        return r;
    }
    return Play(app, options);
}

std::optional<std::vector<AutoplayOptions>> Autoplay::ParseBatch(const std::string& text, const std::string& source,
                                                                 std::string& error) {
    const engine::JsonParseResult parsed = engine::JsonParser::Parse(text, source);
    if (!parsed.ok) {
        error = parsed.error;
        return std::nullopt;
    }
    if (!parsed.value.is_array()) {
        error = source + ": expected a JSON list of runs";
        return std::nullopt;
    }
    std::vector<AutoplayOptions> runs;
    int index = 0;
    for (const engine::Json& j : parsed.value) {
        // Messages count runs from 1, while the "run" index in the batch output starts at 0.
        ++index;
        // Sets the message and hands back the empty result in one go. A single bad run refuses the
        // whole list, so no run is played from a partly valid file.
        auto fail = [&](const std::string& what) {
            error = source + ": run " + std::to_string(index) + ": " + what;
            return std::nullopt;
        };
        if (!j.is_object()) return fail("expected an object");
        // Keys left out keep the defaults of AutoplayOptions, and unknown keys are ignored.
        AutoplayOptions o;
        if (j.contains("level")) {
            if (!j["level"].is_number_integer() || j["level"].get<int>() < 0) return fail("\"level\" must be a level index >= 0");
            o.level = j["level"].get<int>();
        }
        if (j.contains("cpi")) {
            if (!j["cpi"].is_boolean()) return fail("\"cpi\" must be true or false");
            o.cpiMaps = j["cpi"].get<bool>();
        }
        if (j.contains("aim")) {
            if (!j["aim"].is_string()) return fail("\"aim\" must be a text such as \"angle:-20\"");
            std::string why;
            const auto aim = AimPlan::Parse(j["aim"].get<std::string>(), why);
            if (!aim) return fail(why);
            o.aim = *aim;
        }
        if (j.contains("seed")) {
            if (!j["seed"].is_number_unsigned()) return fail("\"seed\" must be a whole number >= 0");
            o.seed = j["seed"].get<uint64_t>();
        }
        if (j.contains("maxSeconds")) {
            if (!j["maxSeconds"].is_number() || j["maxSeconds"].get<double>() <= 0) return fail("\"maxSeconds\" must be > 0");
            o.maxSeconds = j["maxSeconds"].get<double>();
        }
        runs.push_back(o);
    }
    return runs;
}

int Autoplay::RunBatch(const CommandLine& cl) {
    std::string error;
    const auto text = engine::AtomicFile::Read(cl.batchFile);
    if (!text) {
        std::fprintf(stderr, "pegfall: the batch file %s cannot be read\n", cl.batchFile.c_str());
        return 2;
    }
    const auto runs = ParseBatch(*text, cl.batchFile, error);
    if (!runs) {
        std::fprintf(stderr, "pegfall: %s\n", error.c_str());
        return 2;
    }
    // The runs build the same scenes from the same files: each file is parsed once for all.
    engine::Resources::SetKeepParsed(true);
    // Turns the keeping off again on every way out, so it lasts no longer than the batch.
    struct KeepGuard {
        ~KeepGuard() { engine::Resources::SetKeepParsed(false); }
    } keepGuard;
    // A quit request also stops the batch before the next run. The exit code remains 0, since it
    // speaks only for the file having been read.
    for (std::size_t i = 0; i < runs->size() && !engine::Application::quitRequested(); ++i) {
        const AutoplayResult r = PlayFresh(cl, (*runs)[i]);
        // Reads the result's own JSON back in so that the batch's fields can be added, among them
        // `completed`, which ToJson leaves out.
        engine::Json j = engine::Json::parse(r.ToJson());
        j["run"] = i;
        j["seed"] = (*runs)[i].seed;
        j["completed"] = r.completed;
        std::printf("%s\n", engine::DumpJson(j).c_str());
        // Flushed after each line, so a program reading the output through a pipe gets every
        // result as its run ends.
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace pegfall
