/*
 * Checks the maps listed in the game scene and measures how they play. Run sets the game up in
 * this process, lists and validates the maps, and stops there on any problem. Otherwise it builds
 * one run per map, aim and seed, deals the runs to child processes as JSON batch files, and reads
 * results back as JSON lines over one pipe per child. The run list is the shared state: each job
 * carries its index there, so a result lands in its own slot whatever the arrival order. The
 * filled list is then summarised per map, and the exit code is 0 only if no map has a problem.
 */
#include "app/LevelCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "app/Autoplay.h"
#include "app/GameApp.h"
#include "app/StarPlot.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/shared/LevelSettings.h"
#include "game/triggers/obstacles/BallObstacleBase.h"
#include "game/triggers/obstacles/BlackHoleBomb.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "game/triggers/passthrough/BallModifier.h"
#include "game/triggers/passthrough/BallMultiplyer.h"
#include "game/triggers/passthrough/BallPassThroughBase.h"
#include "game/triggers/passthrough/Blackhole.h"
#include "game/triggers/passthrough/Morpher.h"
#include "game/gameplay/moving/MovingObject.h"
#include "game/gameplay/moving/RotationObject.h"

// posix_spawn takes the environment as an argument; this one gives the workers the variables of
// the parent.
extern char** environ;

namespace pegfall {

namespace fs = std::filesystem;
using engine::Json;

namespace {

constexpr const char* kGameSceneFile = "scenes/GameScene.json";

// Prints up to six significant digits without trailing zeros, so a float field holding 0.1 reads
// "0.1" in a message and not 0.100000001.
std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

/// Calls `visit` for every object of a scene file's tree.
void WalkObjects(const Json& objects, const std::function<void(const Json&)>& visit) {
    // A parent is visited before its children. Values of the wrong kind are passed over, so a
    // malformed branch yields no visits.
    if (!objects.is_array()) return;
    for (const Json& o : objects) {
        if (!o.is_object()) continue;
        visit(o);
        if (o.contains("children")) WalkObjects(o["children"], visit);
    }
}

/// The "objects" list of a scene file (or its "root" object as a list of one).
Json SceneObjects(const Json& scene) {
    // "objects" wins if both keys are there. With neither, the list is empty, and ListMaps then
    // reports both map parents as naming no object.
    if (scene.contains("objects")) return scene["objects"];
    if (scene.contains("root")) return Json::array({scene["root"]});
    return Json::array();
}

// ---- value checks of one map ----

struct MapChecker {
    std::string file;  // "Maps/Map01.json"
    // Refers to the caller's list, which must outlive the checker. ValidateMaps makes one checker
    // per map, and they all append to the same list.
    std::vector<std::string>& problems;

    void Problem(const std::string& where, const std::string& what) { problems.push_back(where + ": " + what); }

    // Checks the components on one object, then calls itself for each child with the child's name
    // added to the path, as in "Map01/Pegs/Peg". It only appends problems and never stops early,
    // so one pass reports everything wrong in the tree.
    void Walk(const engine::GameObject& go, const std::string& path) {
        using namespace Script::CustomTrigger;
        const std::string where = file + ": object \"" + path + "\"";
        for (const auto* c : go.GetComponents<BallObstacleBase>()) {
            const std::string type = c->TypeName();
            if (c->ballOnHitCount < 1)
                Problem(where, type + ".ballOnHitCount is " + std::to_string(c->ballOnHitCount) + "; it must be at least 1");
        }
        for (const auto* c : go.GetComponents<BlackHoleBomb>()) {
            // The range tests are written as !(x > 0) and not as x <= 0 because every ordered
            // comparison with NaN is false: this form reports a NaN, the other would let it pass.
            if (!(c->ExplosionRadius() > 0))
                Problem(where, c->TypeName() + ".explosionRadius is " + Num(c->ExplosionRadius()) + "; it must be above 0");
        }
        for (const auto* c : go.GetComponents<RainbowBomb>()) {
            if (c->OnBombBallCount() < 1)
                Problem(where, "RainbowBomb.onBombBallCount is " + std::to_string(c->OnBombBallCount()) + "; it must be at least 1");
            if (!(c->MaxBombScale() > 0)) Problem(where, "RainbowBomb.maxBombScale is " + Num(c->MaxBombScale()) + "; it must be above 0");
        }
        for (const auto* c : go.GetComponents<BallMultiplyer>()) {
            if (c->multiplyer < 1) Problem(where, "BallMultiplyer.multiplyer is " + std::to_string(c->multiplyer) + "; it must be at least 1");
            if (!(c->multiplyDelay >= 0)) Problem(where, "BallMultiplyer.multiplyDelay is " + Num(c->multiplyDelay) + "; it must be 0 or more");
        }
        for (const auto* c : go.GetComponents<BallPassThroughBase>()) {
            if (!(c->multiplyDelay >= 0))
                Problem(where, c->TypeName() + ".multiplyDelay is " + Num(c->multiplyDelay) + "; it must be 0 or more");
        }
        for (const auto* c : go.GetComponents<BallModifier>()) {
            // 0 is the remover; below 0 a ball would turn inside out.
            if (!(c->scaleModifier >= 0))
                Problem(where, "BallModifier.scaleModifier is " + Num(c->scaleModifier) + "; it must be 0 (remove) or more");
        }
        for (const auto* c : go.GetComponents<Blackhole>()) {
            if (!c->pareHole) Problem(where, "Blackhole.pareHole names no paired hole");
            if (!(c->SinkingDuration() >= 0)) Problem(where, "Blackhole.sinkingDuration is " + Num(c->SinkingDuration()) + "; it must be 0 or more");
        }
        for (const auto* c : go.GetComponents<Morpher>()) {
            if (!c->willBeChangePrefab) Problem(where, "Morpher.willBeChangePrefab names no ball template");
        }
        for (const auto* c : go.GetComponents<Moving::MovingObject>()) {
            if (!(c->durationToMove > 0)) Problem(where, "MovingObject.durationToMove is " + Num(c->durationToMove) + "; it must be above 0");
            if (!(c->startDelay >= 0)) Problem(where, "MovingObject.startDelay is " + Num(c->startDelay) + "; it must be 0 or more");
        }
        for (const auto* c : go.GetComponents<Moving::RotationObject>()) {
            if (!(c->durationToRotate > 0))
                Problem(where, "RotationObject.durationToRotate is " + Num(c->durationToRotate) + "; it must be above 0");
        }
        // Parent and child links are held by the transforms, so the walk steps from the child
        // transform back to its object.
        const engine::Transform* t = go.transform();
        for (int i = 0; i < t->childCount(); ++i) {
            const engine::GameObject& child = *t->GetChild(i)->gameObject();
            Walk(child, path + "/" + child.name);
        }
    }

    // Goals are compared in a chain, each with the one before it. Goals of 100, 100 and 300 give
    // one problem, for the two-star goal, because 300 is still above 100. Infinity needs the
    // isfinite test, since it would satisfy "above".
    void Settings(const LevelSettings& s) {
        const std::string sfile = (s.assetPath().empty() ? std::string("(settings)") : s.assetPath()) + ".json";
        const float g1 = s.goalScore, g2 = s.goalScoreTwoStar, g3 = s.goalScoreThreeStar;
        if (!std::isfinite(g1) || !(g1 > 0)) Problem(sfile, "goalScore is " + Num(g1) + "; it must be above 0");
        if (!std::isfinite(g2) || !(g2 > g1))
            Problem(sfile, "goalScoreTwoStar is " + Num(g2) + "; it must be above goalScore (" + Num(g1) + ")");
        if (!std::isfinite(g3) || !(g3 > g2))
            Problem(sfile, "goalScoreThreeStar is " + Num(g3) + "; it must be above goalScoreTwoStar (" + Num(g2) + ")");
        if (!s.ballLimit) {
            Problem(sfile, "ballLimit names no ball limit (an IntVariable)");
        } else if (s.ballLimit->InitialValue < 1) {
            // The ball limit can be an asset of its own. The message then names that file, where
            // the value has to be edited, and mentions the settings file that uses it.
            const std::string bfile = s.ballLimit->assetPath().empty() ? sfile : s.ballLimit->assetPath() + ".json";
            Problem(bfile, "InitialValue (the ball limit of " + sfile + ") is " + std::to_string(s.ballLimit->InitialValue) +
                             "; it must be at least 1");
        }
    }
};

}  // namespace

// Walks the tree once to read the two parent ids from the manager and again to find the objects
// with those ids, so the manager may stand before or after the parents in the file. An unreadable
// scene returns an empty list with the reason in `problems`.
std::vector<ShippedMap> LevelCheck::ListMaps(std::vector<std::string>& problems) {
    std::vector<ShippedMap> maps;
    const auto text = engine::Resources::LoadText(kGameSceneFile);
    if (!text) {
        problems.push_back(std::string(kGameSceneFile) + ": not found under " + engine::Resources::Root());
        return maps;
    }
    const engine::JsonParseResult parsed = engine::JsonParser::Parse(*text, kGameSceneFile);
    if (!parsed.ok) {
        problems.push_back(parsed.error);
        return maps;
    }
    const Json objects = SceneObjects(parsed.value);
    // The manager names its two map parents by their ids in the file.
    std::string normalId, cpiId;
    WalkObjects(objects, [&](const Json& o) {
        if (!o.contains("components") || !o["components"].is_array()) return;
        for (const Json& c : o["components"]) {
            if (!c.is_object() || c.value("type", "") != "PegfallManager" || !c.contains("fields")) continue;
            const Json& f = c["fields"];
            if (f.contains("levelMapParent") && f["levelMapParent"].is_string()) normalId = f["levelMapParent"].get<std::string>();
            if (f.contains("cpiTestLevelMapParent") && f["cpiTestLevelMapParent"].is_string())
                cpiId = f["cpiTestLevelMapParent"].get<std::string>();
        }
    });
    if (normalId.empty()) problems.push_back(std::string(kGameSceneFile) + ": PegfallManager.levelMapParent names no object");
    if (cpiId.empty()) problems.push_back(std::string(kGameSceneFile) + ": PegfallManager.cpiTestLevelMapParent names no object");
    for (bool cpi : {false, true}) {
        const std::string& id = cpi ? cpiId : normalId;
        // An empty id was reported above. It must not be searched for, because an object without
        // an "id" reads as "" and would match.
        if (id.empty()) continue;
        bool found = false;
        WalkObjects(objects, [&](const Json& o) {
            // The walk cannot be stopped from inside, so once the parent is found this flag turns
            // the remaining visits into no-ops. The first object with the id wins.
            if (found || o.value("id", "") != id) return;
            found = true;
            int index = 0;
            if (o.contains("children") && o["children"].is_array()) {
                for (const Json& child : o["children"]) {
                    if (!child.is_object()) continue;
                    ShippedMap m;
                    m.cpi = cpi;
                    // Only children that are objects take an index. The number is sent to the
                    // workers as "level", so it has to match the place the game counts.
                    m.index = index++;
                    if (child.contains("template") && child["template"].is_string()) m.file = child["template"].get<std::string>();
                    // Without a name of its own, a child from "Maps/Map01" is called "Map01", and
                    // one without a template is called "map 2" if its index is 2.
                    m.name = child.value("name", m.file.empty() ? "map " + std::to_string(m.index) : fs::path(m.file).filename().string());
                    maps.push_back(m);
                }
            }
            if (index == 0) problems.push_back(std::string(kGameSceneFile) + ": the map parent \"" + id + "\" holds no map");
        });
        if (!found) problems.push_back(std::string(kGameSceneFile) + ": no object has the id \"" + id + "\" (" +
                                     (cpi ? "cpiTestLevelMapParent" : "levelMapParent") + ")");
    }
    return maps;
}

std::vector<std::string> LevelCheck::ValidateMaps(const std::vector<ShippedMap>& maps) {
    std::vector<std::string> problems;
    for (const ShippedMap& m : maps) {
        if (m.file.empty()) continue;  // written into the scene: the scene load checks it
        const std::string file = engine::AssetDatabase::Key(m.file) + ".json";
        std::string error;
        const engine::ObjectTemplate tmpl = engine::AssetDatabase::LoadTemplate(m.file, &error);
        // The loader's own message is preferred because it can say more than the fallback. Nothing
        // else can be checked on a map that did not load.
        if (!tmpl) {
            problems.push_back(error.empty() ? file + ": does not load" : error);
            continue;
        }
        MapChecker checker{file, problems};
        const engine::GameObject& root = *tmpl.root();
        const auto* lmm = root.GetComponent<Script::LevelMapManager>();
        // A missing manager or settings asset does not end the check of this map: the walk below
        // still reports its zone values in the same go.
        if (!lmm) {
            checker.Problem(file, "the root object \"" + root.name + "\" has no LevelMapManager");
        } else if (!lmm->setting) {
            checker.Problem(file, "LevelMapManager.setting names no LevelSettings");
        } else {
            checker.Settings(*lmm->setting);
        }
        checker.Walk(root, root.name);
    }
    return problems;
}

// With count 4 and a limit of L the slices are L/2 wide and the aims are -0.75 L, -0.25 L, 0.25 L
// and 0.75 L. With count 1 the single aim is 0, and a count of 0 gives an empty list. Rounding to
// 0.01 degree keeps the angle short enough for the "%g" text sent to the workers.
std::vector<double> LevelCheck::Aims(int count) {
    std::vector<double> aims;
    const double limit = InputManager::kMaxShooterAngle;
    // The middle of each of K equal slices of the cup's turn: symmetric, and never the stop itself.
    for (int i = 0; i < count; ++i) aims.push_back(std::round((-limit + 2.0 * limit * (i + 0.5) / count) * 100.0) / 100.0);
    return aims;
}

// ---------------------------------------------------------------------------------------------
// Workers

namespace {

struct Job {
    int run = 0;  // index into the run list
    Json request;
};

// One child process and the batch it plays. `out` at 0 or above marks it as running: Run polls
// only those workers and sets `out` back to -1 when it closes the pipe.
struct Worker {
    pid_t pid = -1;
    int out = -1;
    // Output read so far that no newline has ended yet; a read can stop in the middle of a line.
    std::string buffer;
    std::vector<Job> jobs;
    // Results taken so far. As they are accepted only in batch order, this is also the index in
    // `jobs` of the run being played now.
    std::size_t done = 0;
    std::string batchFile;
    std::chrono::steady_clock::time_point lastOutput;
};

// The link resolves to the running executable whatever the current folder or argv[0] is.
std::string SelfPath() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("pegfall") : p.string();
}

// Starts a child on `jobs` and puts the read end of its stdout in w.out. It also serves to replace
// a worker that died, so the state of the old batch is reset first. `serial` must be new for each
// call: it names the batch file and the log, and a repeated number would overwrite those of an
// earlier worker.
bool Spawn(Worker& w, const std::vector<Job>& jobs, const CommandLine& cl, const std::string& program, const std::string& folder,
           int serial) {
    w.jobs = jobs;
    w.done = 0;
    w.buffer.clear();
    w.batchFile = (fs::path(folder) / ("batch-" + std::to_string(serial) + ".json")).string();
    Json list = Json::array();
    // The order here equals the order of w.jobs. Run relies on that when it uses the "run" number
    // of a result line as an index into w.jobs.
    for (const Job& j : jobs) list.push_back(j.request);
    if (!engine::AtomicFile::Write(w.batchFile, engine::DumpJson(list))) return false;
    int fds[2];
    // Close-on-exec: no worker holds another worker's pipe (the dup2 below clears it on stdout).
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child performs these actions in the order they were added, so the write end is copied to
    // stdout before the original is closed.
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    // The game's log would bury the progress line: the workers' stderr goes to a file.
    const std::string logPath = (fs::path(folder) / ("worker-" + std::to_string(serial) + ".log")).string();
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string self = program.empty() ? SelfPath() : program;
    std::vector<std::string> args = {self, "autoplay", "--batch", w.batchFile};
    // The workers must load the same assets that were validated in this process.
    if (!cl.assetsDir.empty()) args.insert(args.end(), {"--assets", cl.assetsDir});
    std::vector<char*> argv;
    // The pointers are taken only once `args` is complete, since growing that vector could move
    // the strings they point into. posix_spawn needs the null entry at the end.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&w.pid, self.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent has to drop its copy of the write end. While it stayed open, the pipe would never
    // report end of file and Run would not notice that the worker had exited.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        w.pid = -1;
        return false;
    }
    w.out = fds[0];
    // Counting starts at the launch, so a worker that never prints anything runs into the silence
    // limit too.
    w.lastOutput = std::chrono::steady_clock::now();
    return true;
}

// Fills a planned run from a result line, keeping the map, aim, angle and seed of `base`. A result
// not marked completed keeps its outcome only if that is "timeout" or "interrupted"; anything else
// becomes "crash". A line without "error" clears the "not played" text set when the run was
// planned.
LevelRun FromResult(const Json& j, LevelRun base) {
    base.outcome = j.value("outcome", "crash");
    if (!j.value("completed", false) && base.outcome != "timeout" && base.outcome != "interrupted") base.outcome = "crash";
    base.stars = j.value("stars", 0);
    base.score = j.value("score", 0.0);
    base.meanBalls = j.value("meanBalls", 0.0);
    base.peakBalls = j.value("peakBalls", 0);
    base.framesOverBudget = j.value("framesOverBudget", 0);
    base.stateHash = j.value("stateHash", "");
    base.error = j.value("error", "");
    return base;
}

}  // namespace

int LevelCheck::Run(const CommandLine& cl, const std::string& program) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    std::string pattern = (fs::temp_directory_path() / "pegfall-check-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` must be writable and holds the real
    // folder name only after this call.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "check-levels: no temporary folder could be made\n");
        return 1;
    }
    const std::string folder = pattern;
    // Removes the folder with its batch files and worker logs on every return from here on,
    // including the early ones.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{folder};

    // 1. The files: every map the scene lists, every reference and value.
    std::vector<ShippedMap> maps;
    std::vector<std::string> problems;
    {
        CommandLine setup = cl;
        setup.mode = CommandLine::Mode::Autoplay;
        // Data the set-up writes to its data folder lands in the temporary folder and is removed
        // with it.
        setup.dataDir = (fs::path(folder) / "validate").string();
        GameApp app(setup);
        if (!app.SetUp()) {
            std::fprintf(stderr, "check-levels: the game could not be set up (see above)\n");
            return 1;
        }
        // The findings are printed below, each once: the engine's own echo of them stays quiet.
        struct Quiet {
            // Created after SetUp, so messages from the set-up are still echoed. It is destroyed
            // before `app`, so the echo is back on while the game shuts down.
            Quiet() { engine::Debug::SetEchoToStderr(false); }
            ~Quiet() { engine::Debug::SetEchoToStderr(true); }
        } quiet;
        maps = ListMaps(problems);
        const std::vector<std::string> found = ValidateMaps(maps);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    if (!problems.empty()) {
        for (const std::string& i : problems) std::fprintf(stderr, "check-levels: %s\n", i.c_str());
        std::fprintf(stderr, "check-levels: %zu problem(s) in the map files; nothing was played\n", problems.size());
        return 1;
    }

    // Reached only when every map passed the checks. The "-" keeps a fourth column for a map that
    // is written into the scene and has no file.
    if (cl.listMaps) {
        for (const ShippedMap& m : maps)
            std::printf("%s %d %s %s\n", m.cpi ? "cpi" : "normal", m.index, m.name.c_str(), m.file.empty() ? "-" : m.file.c_str());
        return 0;
    }

    // 2. The runs: every map x aim x seed, in a fixed order, results stored by run index so the
    // table does not depend on how many workers played them.
    const std::vector<double> aims = Aims(cl.aims);
    std::vector<LevelRun> runs;
    std::vector<Job> jobs;
    // The nesting fixes the run index as (map * aims + aim) * seeds + seed - 1. With 3 aims and 2
    // seeds, map 1, aim 2, seed 1 is run (1 * 3 + 2) * 2 + 0 = 10.
    for (int m = 0; m < static_cast<int>(maps.size()); ++m) {
        for (int a = 0; a < cl.aims; ++a) {
            for (int s = 1; s <= cl.seeds; ++s) {
                LevelRun r;
                r.map = m;
                r.aim = a;
                r.angle = aims[static_cast<std::size_t>(a)];
                r.seed = static_cast<uint64_t>(s);
                // A run starts out as a crash, so one whose result never arrives fails its map
                // instead of vanishing from the table.
                r.outcome = "crash";
                r.error = "not played";
                Json request;
                request["level"] = maps[static_cast<std::size_t>(m)].index;
                request["cpi"] = maps[static_cast<std::size_t>(m)].cpi;
                char aim[32];
                std::snprintf(aim, sizeof aim, "angle:%g", r.angle);
                request["aim"] = aim;
                request["seed"] = r.seed;
                request["maxSeconds"] = cl.maxSeconds;
                // The size before the push is the index that `r` is about to get, so the job must
                // be added first.
                jobs.push_back({static_cast<int>(runs.size()), request});
                runs.push_back(r);
            }
        }
    }
    unsigned cores = std::thread::hardware_concurrency();
    // An unset job count means one worker per core, and hardware_concurrency may return 0, which
    // counts as 1. There are never more workers than runs: 12 runs with 20 jobs asked for start
    // 12.
    const int workerCount = std::max(1, std::min<int>(cl.jobs > 0 ? cl.jobs : static_cast<int>(cores ? cores : 1),
                                                      static_cast<int>(jobs.size())));
    std::vector<std::vector<Job>> shares(static_cast<std::size_t>(workerCount));
    // Dealt like cards: with 12 runs and 5 workers, worker 0 gets runs 0, 5 and 10. The runs of a
    // slow map are spread out this way and do not pile up on one worker.
    for (std::size_t i = 0; i < jobs.size(); ++i) shares[i % shares.size()].push_back(jobs[i]);

    std::vector<Worker> workers(shares.size());
    int serial = 0;
    std::size_t finished = 0;
    for (std::size_t w = 0; w < workers.size(); ++w) {
        if (!Spawn(workers[w], shares[w], cl, program, folder, serial++)) {
            std::fprintf(stderr, "check-levels: a worker could not be started\n");
            return 1;
        }
    }
    const bool tty = isatty(STDERR_FILENO);
    // On a terminal the carriage return rewrites the same line, and only the last call ends it
    // with a newline. Otherwise each call writes a full line.
    auto progress = [&](bool last) {
        const double secs = std::chrono::duration<double>(Clock::now() - started).count();
        std::fprintf(stderr, "%scheck-levels: %zu/%zu runs played, %d workers, %.1f s%s", tty ? "\r" : "", finished, runs.size(),
                     workerCount, secs, tty && !last ? "" : "\n");
        std::fflush(stderr);
    };
    // A worker silent for this long (wall time) is taken for hung; the game-time limit of each
    // run catches a board that never settles long before.
    const auto hungAfter = std::chrono::seconds(120);
    std::size_t lastShown = 0;
    while (true) {
        // Rebuilt on each pass, because workers end and restarted ones have a new pipe. `owners`
        // maps a poll slot back to its worker, as the slots skip workers that have finished.
        std::vector<pollfd> fds;
        std::vector<std::size_t> owners;
        for (std::size_t w = 0; w < workers.size(); ++w) {
            if (workers[w].out >= 0) {
                fds.push_back({workers[w].out, POLLIN, 0});
                owners.push_back(w);
            }
        }
        if (fds.empty()) break;
        // The one-second limit makes the silence check below run even when no worker prints
        // anything.
        poll(fds.data(), fds.size(), 1000);
        for (std::size_t k = 0; k < fds.size(); ++k) {
            Worker& w = workers[owners[k]];
            bool ended = false;
            if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[65536];
                // One read per pass, and only after poll reported the pipe, so it does not hold up
                // the other workers. After a hang-up, read still delivers what is left in the
                // pipe; only then does it return 0, which marks the end.
                const ssize_t n = read(w.out, buf, sizeof buf);
                if (n > 0) {
                    w.buffer.append(buf, static_cast<std::size_t>(n));
                    w.lastOutput = Clock::now();
                } else {
                    ended = true;
                }
                for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
                    const std::string line = w.buffer.substr(0, nl);
                    w.buffer.erase(0, nl + 1);
                    const engine::JsonParseResult parsed = engine::JsonParser::Parse(line, "worker output");
                    // Lines that are not result objects are skipped, so other text on a worker's
                    // stdout does no harm.
                    if (!parsed.ok || !parsed.value.is_object() || !parsed.value.contains("run") ||
                        !parsed.value["run"].is_number_unsigned())
                        continue;
                    const std::size_t at = parsed.value["run"].get<std::size_t>();
                    // Results count only in batch order; a repeated or early one is ignored. "run"
                    // is the place in this worker's batch, not in the full list: for a batch
                    // holding runs 2, 7 and 12, a line with run 1 fills run 7.
                    if (at >= w.jobs.size() || at != w.done) continue;
                    LevelRun& r = runs[static_cast<std::size_t>(w.jobs[at].run)];
                    r = FromResult(parsed.value, r);
                    ++w.done;
                    ++finished;
                }
            }
            const bool hung = !ended && Clock::now() - w.lastOutput > hungAfter;
            // The kill comes before the waitpid below, which would otherwise wait for a process
            // that may never exit.
            if (hung) kill(w.pid, SIGKILL);
            if (!ended && !hung) continue;
            close(w.out);
            w.out = -1;
            int status = 0;
            waitpid(w.pid, &status, 0);
            w.pid = -1;
            // Results come in order, so the first one missing belongs to the run that was being
            // played. A worker that ends after its last result needs nothing more, whatever its
            // exit status.
            if (w.done < w.jobs.size()) {
                // The run it was on crashed (or hung); the rest get a new worker.
                LevelRun& r = runs[static_cast<std::size_t>(w.jobs[w.done].run)];
                r.outcome = hung ? "timeout" : "crash";
                // The 120 s in this text repeats the value of hungAfter; change both together.
                r.error = hung ? "the worker hung (no result within 120 s of wall time)"
                          : WIFSIGNALED(status) ? "the worker died of signal " + std::to_string(WTERMSIG(status))
                                                : "the worker exited with " + std::to_string(WEXITSTATUS(status)) + " before its result";
                ++finished;
                // With 5 jobs and 2 results, job 2 takes the blame and jobs 3 and 4 form a new
                // batch numbered from 0. Each restart leaves at least one job behind, so a map
                // that crashes every time cannot cause endless restarts.
                std::vector<Job> rest(w.jobs.begin() + static_cast<std::ptrdiff_t>(w.done) + 1, w.jobs.end());
                // If no new worker starts, the remaining runs keep their "not played" crash
                // entries, and the table still appears with those maps failed.
                if (!rest.empty() && !Spawn(w, rest, cl, program, folder, serial++)) {
                    std::fprintf(stderr, "check-levels: a worker could not be restarted\n");
                }
            }
        }
        // On a terminal the line is redrawn in place; in a log, one line per tenth of the runs.
        const std::size_t step = tty ? 1 : std::max<std::size_t>(1, runs.size() / 10);
        // With 240 runs in a log the step is 24, and a line appears when the count passes a
        // multiple of it, as from 23 to 24. The final count is left to the closing progress call.
        if (finished != lastShown && finished / step != lastShown / step && finished < runs.size()) {
            progress(false);
            lastShown = finished;
        }
    }
    progress(true);

    // 3. The table.
    std::vector<MapRow> rows;
    for (int m = 0; m < static_cast<int>(maps.size()); ++m) {
        const ShippedMap& sm = maps[static_cast<std::size_t>(m)];
        rows.push_back(SummariseMap(m, sm.name, sm.file, sm.cpi, cl.aims, runs));
    }
    char header[1024];
    std::string aimList;
    for (double a : aims) aimList += (aimList.empty() ? "" : " ") + Num(a);
    std::snprintf(header, sizeof header,
                  "check-levels: %zu maps x %d aims x %d seeds = %zu runs; aims (degrees): %s\n"
                  "won/1star/2star/3star: share of runs won, and won with exactly 1, 2, 3 stars; score: mean goal total;\n"
                  "balls: mean balls on the board per frame until the decision (peak: most in any frame);\n"
                  "overbud: frames over budget, counted deterministically as frames with more than %d touching collider\n"
                  "pairs (the physics work of a frame; not wall time); best/aim: best stars per aim, left to right.\n",
                  maps.size(), cl.aims, cl.seeds, runs.size(), aimList.c_str(), AutoplayResult::kTouchingPairBudget);
    // The table goes to stdout while progress and errors go to stderr, so it can be redirected on
    // its own.
    std::fputs(FormatTable(rows, header).c_str(), stdout);
    std::fflush(stdout);

    bool ok = true;
    for (const MapRow& r : rows) ok = ok && r.problems.empty();
    // Reports are written for failed maps too, as `ok` is not tested first.
    if (!cl.outFile.empty()) {
        std::string text;
        // Only the exact extension ".csv" selects CSV; any other name gets JSON.
        if (fs::path(cl.outFile).extension() == ".csv") {
            text = FormatCsv(rows);
        } else {
            Json j;
            j["seeds"] = cl.seeds;
            j["aims"] = aims;
            j["touchingPairBudget"] = AutoplayResult::kTouchingPairBudget;
            j["passed"] = ok;
            j["maps"] = Json::array();
            for (const MapRow& r : rows) j["maps"].push_back(r.ToJson());
            j["runs"] = Json::array();
            // The "map" number of a run is its index in the "maps" array above, as both follow the
            // order of the map list.
            for (const LevelRun& r : runs) j["runs"].push_back(r.ToJson());
            text = engine::DumpJson(j, 1) + "\n";
        }
        std::string error;
        // A report that cannot be written fails the command even if every map passed.
        if (!engine::AtomicFile::Write(cl.outFile, text, &error)) {
            std::fprintf(stderr, "check-levels: %s could not be written: %s\n", cl.outFile.c_str(), error.c_str());
            ok = false;
        }
    }
    if (!cl.plotFile.empty()) {
        std::string error;
        if (!DrawStarPlot(rows, cl.plotFile, error)) {
            std::fprintf(stderr, "check-levels: the plot %s could not be drawn: %s\n", cl.plotFile.c_str(), error.c_str());
            ok = false;
        }
    }
    if (!ok) std::fprintf(stderr, "check-levels: FAILED (see the verdicts above)\n");
    return ok ? 0 : 1;
}

}  // namespace pegfall
