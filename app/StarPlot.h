#pragma once
#include <string>
#include <vector>

#include "app/LevelTable.h"

namespace pegfall {

/// Draws the star shares of each map as a PNG: one stacked bar per map, from the bottom the
/// share of runs won with three, two and one star, and the runs lost above them, with the map
/// names under the bars and a legend. False with `error` set when it cannot be written.
bool DrawStarPlot(const std::vector<MapRow>& rows, const std::string& path, std::string& error);

}  // namespace pegfall
