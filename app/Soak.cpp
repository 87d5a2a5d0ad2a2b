/*
 * Plays the game's maps again and again and looks for engine counts that keep growing. Play opens
 * the game scene and, pass after pass, restarts each wanted map, takes its counts, lets Autoplay
 * play one level and stores a sample, until each map has had its minutes. FindSoakGrowth then
 * compares a map's later samples with its early ones, and SoakReport::ToJson sums them up per map.
 * The counts are taken right after the restart and before the level is played, so that samples of
 * one map are comparable. Run wraps this for the command line, printing each sample and the
 * report.
 */
#include "app/Soak.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "app/GameApp.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/IEngineSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/reactive/Reactive.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/Routines.h"
#include "engine/storage/Json.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/level/PegfallManager.h"

namespace pegfall {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

engine::Json CountsJson(const SoakCounts& c) {
    engine::Json j;
    j["objects"] = c.objects;
    j["sceneObjects"] = c.sceneObjects;
    j["poolSpares"] = c.poolSpares;
    j["poolLists"] = c.poolLists;
    j["poolSpawned"] = c.poolSpawned;
    j["tweens"] = c.tweens;
    j["routines"] = c.routines;
    j["subscriptions"] = c.subscriptions;
    j["largestPool"] = {{"name", c.largestPoolName}, {"spares", c.largestPool}};
    return j;
}

// To hundredths, printed as such.
double Round(double v) { return std::round(v * 100.0) / 100.0; }

/// Keeps the highest engine object count seen at the end of any frame.
class PeakProbe final : public engine::IEngineSystem {
public:
    // Only ever raises the peak; Play sets it back before each level.
    void OnEndOfFrame() override { peak = std::max(peak, engine::Object::LiveCount()); }
    int64_t peak = 0;
};

// Gives "normal#0" or "cpi#3", the same form in which SoakOptions names the maps to play.
std::string MapKey(bool cpi, int index) { return std::string(cpi ? "cpi" : "normal") + "#" + std::to_string(index); }

// Index of the first active map, skipping empty entries; -1 when none is active.
int ShownMap(const Script::PegfallManager& m) {
    for (int i = 0; i < static_cast<int>(m.levelMaps.size()); ++i) {
        if (m.levelMaps[i] && m.levelMaps[i]->activeSelf()) return i;
    }
    return -1;
}

}  // namespace

SoakCounts SoakCounts::Now() {
    SoakCounts c;
    c.objects = engine::Object::LiveCount();
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        if (engine::Scene* s = engine::SceneManager::GetSceneAt(i)) c.sceneObjects += static_cast<int>(s->AllObjects().size());
    }
    // Objects that outlive scene changes are added on top of those in the indexed scenes, so a
    // leak into this scene shows as well.
    if (engine::Scene* keep = engine::SceneManager::DontDestroyOnLoadScene()) {
        c.sceneObjects += static_cast<int>(keep->AllObjects().size());
    }
    const engine::ObjectPool::Totals pool = engine::ObjectPool::Count();
    c.poolSpares = pool.spares;
    c.poolLists = pool.templates;
    c.poolSpawned = pool.spawned;
    c.largestPool = pool.largest;
    c.largestPoolName = pool.largestName;
    c.tweens = engine::Tweens::ActiveCount();
    c.routines = engine::Routines::RunningCount();
    // Four counts in one sum, so a growth message for "subscriptions" does not tell which of them
    // rose.
    c.subscriptions = static_cast<int64_t>(engine::Reactive::OwnedCount() + engine::ReactiveScheduler::FrameObserverCount() +
                                           engine::ReactiveScheduler::FixedObserverCount() +
                                           engine::ReactiveScheduler::TimedNodeCount());
    return c;
}

std::string SoakSample::ToJson() const {
    engine::Json j;
    j["pass"] = pass;
    j["cpiMaps"] = cpiMaps;
    j["mapIndex"] = mapIndex;
    j["map"] = map;
    j["outcome"] = outcome;
    j["levelSeconds"] = Round(levelSeconds);
    j["totalMinutes"] = Round(totalMinutes);
    j["atRestart"] = CountsJson(atRestart);
    j["peakObjects"] = peakObjects;
    return engine::DumpJson(j);
}

// Goes through the samples in play order, keeping for each map the highest value of each counter
// during its warm-up, and then tests every later play against it. Returns a message for the first
// value over the limit, not the worst one, or an empty text when there is none. Each map has its
// own bounds, since maps hold different numbers of objects.
std::string FindSoakGrowth(const std::vector<SoakSample>& samples, int warmupPlays, double marginShare, int64_t marginMin) {
    struct Counter {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; they widen
        // the smaller counts to 64 bits. A new counter needs only a new row.
        int64_t (*of)(const SoakCounts&);
    };
    static const Counter kCounters[] = {
        {"objects", [](const SoakCounts& c) { return c.objects; }},
        {"sceneObjects", [](const SoakCounts& c) { return static_cast<int64_t>(c.sceneObjects); }},
        {"poolSpares", [](const SoakCounts& c) { return static_cast<int64_t>(c.poolSpares); }},
        {"poolLists", [](const SoakCounts& c) { return static_cast<int64_t>(c.poolLists); }},
        {"poolSpawned", [](const SoakCounts& c) { return static_cast<int64_t>(c.poolSpawned); }},
        {"tweens", [](const SoakCounts& c) { return static_cast<int64_t>(c.tweens); }},
        {"routines", [](const SoakCounts& c) { return static_cast<int64_t>(c.routines); }},
        {"subscriptions", [](const SoakCounts& c) { return c.subscriptions; }},
    };
    constexpr std::size_t kCount = sizeof kCounters / sizeof kCounters[0];
    struct Seen {
        int plays = 0;
        int64_t highest[kCount] = {};
    };
    std::map<std::string, Seen> maps;
    // The warm-up of a map is its first `warmupPlays` plays or its first quarter, whichever is
    // longer: a screen made the first time it is needed (the success panel at a map's first win)
    // adds its objects and subscriptions once, and a map may first be won several plays in.
    std::map<std::string, int> warmup;
    for (const SoakSample& s : samples) ++warmup[MapKey(s.cpiMaps, s.mapIndex)];
    // Replaces the play count with the warm-up length: with warmupPlays 3, 40 plays give 10 and 8
    // plays give 3. A map with no more plays than its warm-up is never tested.
    for (auto& [key, plays] : warmup) plays = std::max(warmupPlays, plays / 4);
    for (const SoakSample& s : samples) {
        const std::string key = MapKey(s.cpiMaps, s.mapIndex);
        Seen& seen = maps[key];
        ++seen.plays;
        const int warm = warmup[key];
        for (std::size_t k = 0; k < kCount; ++k) {
            const int64_t now = kCounters[k].of(s.atRestart);
            // The bound stops rising once the warm-up is over, so slow growth adds up against a
            // fixed value instead of hiding in small steps from play to play.
            if (seen.plays <= warm) {
                seen.highest[k] = std::max(seen.highest[k], now);
                continue;
            }
            const int64_t bound = seen.highest[k];
            // The larger of the two margins counts. With a share of 0.25 and a minimum of 20, a
            // bound of 1000 allows 1250 and reports 1251, while a bound of 40 allows 60, because a
            // quarter of it would be only 10.
            const int64_t margin = std::max(marginMin, static_cast<int64_t>(std::ceil(static_cast<double>(bound) * marginShare)));
            if (now > bound + margin) {
                return std::string(kCounters[k].name) + " grew on " + (s.map.empty() ? MapKey(s.cpiMaps, s.mapIndex) : s.map) +
                       ": " + std::to_string(now) + " at the restart of pass " + std::to_string(s.pass) + ", at most " +
                       std::to_string(bound) + " in its first " + std::to_string(warm) + " plays (margin " +
                       std::to_string(margin) + ")";
            }
        }
    }
    return {};
}

std::string SoakReport::ToJson() const {
    engine::Json j;
    j["ok"] = ok();
    j["gameMinutes"] = Round(gameMinutes);
    j["levels"] = samples.size();
    j["maps"] = maps;
    j["growth"] = growth.empty() ? engine::Json(nullptr) : engine::Json(growth);
    // Per map: plays, minutes, outcomes, and the first, highest and last counts at a restart.
    engine::Json perMap = engine::Json::object();
    std::map<std::string, std::vector<const SoakSample*>> byMap;
    // The map sorts its keys, so this list keeps the order in which the maps were first played.
    std::vector<std::string> order;
    for (const SoakSample& s : samples) {
        // Keyed by the map's object name, with "cpi:" in front for the CPI set, unlike the index
        // keys that FindSoakGrowth uses.
        const std::string key = (s.cpiMaps ? "cpi:" : "") + s.map;
        if (!byMap.count(key)) order.push_back(key);
        byMap[key].push_back(&s);
    }
    for (const std::string& key : order) {
        const auto& list = byMap[key];
        engine::Json m;
        double seconds = 0.0;
        std::map<std::string, int> outcomes;
        // Each counter is raised on its own, so the "highest" block may mix values from different
        // plays. Only the largest pool's size and name move together.
        SoakCounts highest;
        int64_t peak = 0;
        for (const SoakSample* s : list) {
            seconds += s->levelSeconds;
            ++outcomes[s->outcome];
            highest.objects = std::max(highest.objects, s->atRestart.objects);
            highest.sceneObjects = std::max(highest.sceneObjects, s->atRestart.sceneObjects);
            highest.poolSpares = std::max(highest.poolSpares, s->atRestart.poolSpares);
            highest.poolLists = std::max(highest.poolLists, s->atRestart.poolLists);
            if (s->atRestart.largestPool > highest.largestPool) {
                highest.largestPool = s->atRestart.largestPool;
                highest.largestPoolName = s->atRestart.largestPoolName;
            }
            highest.poolSpawned = std::max(highest.poolSpawned, s->atRestart.poolSpawned);
            highest.tweens = std::max(highest.tweens, s->atRestart.tweens);
            highest.routines = std::max(highest.routines, s->atRestart.routines);
            highest.subscriptions = std::max(highest.subscriptions, s->atRestart.subscriptions);
            peak = std::max(peak, s->peakObjects);
        }
        m["plays"] = list.size();
        m["gameMinutes"] = Round(seconds / 60.0);
        m["outcomes"] = outcomes;
        // A key is made only when a sample is added to it, so the list has a first and a last
        // entry.
        m["first"] = CountsJson(list.front()->atRestart);
        m["highest"] = CountsJson(highest);
        m["last"] = CountsJson(list.back()->atRestart);
        m["peakObjectsInPlay"] = peak;
        perMap[key] = std::move(m);
    }
    j["perMap"] = std::move(perMap);
    j["errorCount"] = errors.size();
    engine::Json shown = engine::Json::array();
    // At most 20 messages are listed; errorCount above gives the full number.
    for (std::size_t i = 0; i < errors.size() && i < 20; ++i) shown.push_back(errors[i]);
    j["errors"] = std::move(shown);
    if (!error.empty()) j["error"] = error;
    return engine::DumpJson(j);
}

// Plays one level per wanted map and pass, calling `onSample` after each if it is set. Failures
// end the soak early with `error` filled in, but the samples gathered so far are still judged and
// returned.
SoakReport Soak::Play(GameApp& app, const SoakOptions& options, const std::function<void(const SoakSample&)>& onSample) {
    SoakReport report;
    engine::Engine& eng = app.engine();
    const double start = engine::Time::time;

    // The listener writes into the local `report`, so the guard below must remove it on every
    // return.
    const int logId = engine::Debug::AddListener([&report](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) report.errors.push_back(text);
    });
    struct ListenerGuard {
        int id;
        ~ListenerGuard() { engine::Debug::RemoveListener(id); }
    } guard{logId};
    PeakProbe probe;
    // The engine gets a pointer to a local object. The guard is declared after the probe and so
    // runs before the probe is destroyed.
    eng.AddSystem(&probe, 10000);
    struct ProbeGuard {
        engine::Engine& eng;
        engine::IEngineSystem* probe;
        ~ProbeGuard() { eng.RemoveSystem(probe); }
    } probeGuard{eng, &probe};
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kFrameSeconds);
    };

    // Every way out: the minutes played and the verdict over what was played.
    auto done = [&]() -> SoakReport {
        report.gameMinutes = (engine::Time::time - start) / 60.0;
        report.growth = FindSoakGrowth(report.samples);
        return report;
    };

    Script::PegfallManager* manager = Autoplay::OpenGameScene(app, report.error);
    if (!manager) return done();

    // The map sets the game scene holds: the normal maps, and the CPI test maps when there are any.
    std::vector<bool> sets{false};
    if (manager->cpiTestLevelMapParent && manager->cpiTestLevelMapParent->transform()->childCount() > 0) sets.push_back(true);

    // Maps asked for by name must be there.
    const auto wanted = [&](const std::string& key) {
        return options.maps.empty() || std::find(options.maps.begin(), options.maps.end(), key) != options.maps.end();
    };
    for (const std::string& key : options.maps) {
        const bool cpi = key.rfind("cpi#", 0) == 0;
        const std::size_t hash = key.find('#');
        // atoi accepts more than is wanted, so the key is built again from the index and compared:
        // "cpi#03" gives 3, but MapKey gives "cpi#3", and the key is refused. A key without '#'
        // gets -1.
        const int index = hash == std::string::npos ? -1 : std::atoi(key.c_str() + hash + 1);
        const auto& parent = cpi ? manager->cpiTestLevelMapParent : manager->levelMapParent;
        const int count = parent ? parent->transform()->childCount() : 0;
        if (index < 0 || key != MapKey(cpi, index) || index >= count) {
            report.error = "there is no map " + key + " (the " + (cpi ? "CPI" : "normal") + " set has " +
                           std::to_string(count) + ")";
            return done();
        }
    }

    std::map<std::string, double> minutes;  // game minutes played per map
    uint64_t plays = 0;
    // Ends after a pass in which no map was due. With 10 minutes per map and levels of 4 minutes,
    // a map is played at 0, 4 and 8 minutes and skipped once it has 12. Playing in passes spreads
    // the plays of one map over the whole soak.
    for (int pass = 0;; ++pass) {
        bool playedAny = false;
        for (bool cpi : sets) {
            // levelMaps is read only after the switch and one frame, so that the count and the
            // indices below belong to this set.
            if (cpi != manager->onCPITest) {
                cpi ? manager->ShowCPIMaps() : manager->ShowNormalMaps();
                step(1);
            }
            const int count = static_cast<int>(manager->levelMaps.size());
            // Added in the first pass only, and for all maps of the set, not just the wanted ones.
            if (pass == 0) report.maps += count;
            for (int i = 0; i < count; ++i) {
                const std::string key = MapKey(cpi, i);
                // A map not seen before starts at 0 minutes, as the lookup creates its entry.
                if (!wanted(key) || minutes[key] >= options.minutesPerMap) continue;
                if (engine::Application::quitRequested()) {
                    report.error = "interrupted";
                    return done();
                }
                // The level whose map is map i, set up again as the result screens' buttons do.
                const int shown = ShownMap(*manager);
                // Moves by the distance between the maps: if level 12 shows map 2, map 5 is level
                // 15 and map 0 is level 10. With no map shown, the current level is taken to be
                // that of map 0.
                const int level = manager->globalLevelData->currentPlayingLevel + (i - std::max(shown, 0));
                manager->GotoLevel(level);
                step(2);
                // The level above is worked out, not looked up, so the result is checked;
                // otherwise the counts of another map could be filed under this key.
                if (ShownMap(*manager) != i) {
                    report.error = "map " + std::to_string(i) + " of the " + (cpi ? "CPI" : "normal") +
                                   " maps could not be shown";
                    return done();
                }
                SoakSample sample;
                sample.pass = pass;
                sample.cpiMaps = cpi;
                sample.mapIndex = i;
                if (manager->levelMaps[i]) sample.map = manager->levelMaps[i]->name;
                sample.atRestart = SoakCounts::Now();
                // Starting from the restart count keeps the peak of an earlier level out of this
                // one.
                probe.peak = sample.atRestart.objects;

                AutoplayOptions o;
                o.aim = options.aim;
                // `plays` runs on over all maps and passes, so each level gets its own seed: a
                // starting seed of 5 gives 5, 6, 7 and so on.
                o.seed = options.seed + plays++;
                o.maxSeconds = options.maxSecondsPerLevel;
                const AutoplayResult r = Autoplay::Play(app, o);
                // A play that ends in an error leaves no sample, while an interrupted one is
                // stored before the soak stops below.
                if (!r.error.empty()) {
                    report.error = r.error;
                    return done();
                }
                sample.outcome = r.outcome;
                sample.levelSeconds = r.gameSeconds;
                sample.peakObjects = probe.peak;
                // Counts game time within levels only; totalMinutes below also includes the frames
                // stepped between them.
                minutes[key] += r.gameSeconds / 60.0;
                sample.totalMinutes = (engine::Time::time - start) / 60.0;
                report.samples.push_back(sample);
                if (onSample) onSample(sample);
                playedAny = true;
                if (r.outcome == "interrupted") {
                    report.error = "interrupted";
                    return done();
                }
            }
        }
        if (!playedAny) break;
    }
    if (report.maps == 0) report.error = "the game scene has no maps";
    return done();
}

// Returns 2 for an aim that cannot be read, found before the game is set up, 1 when the set-up or
// the soak fails, and 0 otherwise.
int Soak::Run(GameApp& app) {
    const CommandLine& cl = app.commandLine();
    std::string error;
    const auto aim = AimPlan::Parse(cl.aim, error);
    if (!aim) {
        std::fprintf(stderr, "pegfall: %s\n", error.c_str());
        return 2;
    }
    if (!app.SetUp()) return 1;
    SoakOptions o;
    o.minutesPerMap = cl.soakMinutes;
    o.aim = *aim;
    o.seed = cl.seed;
    o.maxSecondsPerLevel = cl.maxSeconds;
    o.maps = cl.soakMaps;
    // Each sample is printed and flushed as its level ends, so the lines of a long soak are there
    // even if it is cut short.
    const SoakReport report = Play(app, o, [](const SoakSample& s) {
        std::printf("%s\n", s.ToJson().c_str());
        std::fflush(stdout);
    });
    std::printf("%s\n", report.ToJson().c_str());
    std::fflush(stdout);
    if (!report.ok()) {
        // Names the most direct cause first: the error that stopped the soak, then growth, then
        // the first logged error. front() needs a non-empty list, so ok() may be false only for
        // one of these three reasons. The joined text is a temporary that lives until fprintf
        // returns.
        std::fprintf(stderr, "pegfall: soak failed: %s\n",
                     !report.error.empty() ? report.error.c_str()
                     : !report.growth.empty() ? report.growth.c_str()
                                              : (std::to_string(report.errors.size()) + " error(s) logged, the first: " +
                                                 report.errors.front()).c_str());
    }
    return report.ok() ? 0 : 1;
}

}  // namespace pegfall
