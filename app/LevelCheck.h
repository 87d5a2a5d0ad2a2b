#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LevelTable.h"

namespace pegfall {

/// A level map the game scene ships: an instance of a map file under one of the manager's two
/// map parents.
struct ShippedMap {
    std::string name;  ///< the map object's name ("Map01")
    std::string file;  ///< its template's resource path ("Maps/Map01"); empty for a map written in the scene
    bool cpi = false;  ///< under the CPI test parent
    int index = 0;     ///< place under its parent: the level index that shows it
};

/// "pegfall check-levels": checks every shipped map's files and values, then plays each map
/// with K aims x N seeds headless in J worker processes and prints a table per map.
class LevelCheck {
public:
    /// The maps listed by the game scene file (scenes/GameScene.json under the resources root),
    /// normal maps first. Problems reading the list go to `problems`.
    static std::vector<ShippedMap> ListMaps(std::vector<std::string>& problems);

    /// Every problem of the maps' files and values, each naming the file and the field: a map
    /// file or a file it refers to that does not load (a missing template or asset), a map without
    /// its LevelMapManager or settings, a ball limit below 1, goals that are not 0 < goalScore <
    /// goalScoreTwoStar < goalScoreThreeStar, and zone values out of range (an obstacle count below
    /// 1, a multiplier below 1, a negative size factor, a radius of 0 or less, a black hole without its
    /// pair, a morpher without its ball, a negative delay or duration). Needs a set-up engine.
    static std::vector<std::string> ValidateMaps(const std::vector<ShippedMap>& maps);

    /// The K aims, degrees, spread evenly over the cup's turn (-limit..+limit; 0 for one aim).
    static std::vector<double> Aims(int count);

    /// The command. `program` is the executable the workers run ("pegfall autoplay --batch");
    /// empty: this process's own.
    static int Run(const CommandLine& cl, const std::string& program = {});
};

}  // namespace pegfall
