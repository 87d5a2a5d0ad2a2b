#pragma once

namespace pegfall {

/// Reads scenes/BuildList.json: the "scenes" list becomes the engine's build list and each entry
/// of the optional "aliases" object a second name of a scene ("Release Scene" -> "GameScene").
/// False, with an error logged, when the file holds no list of scene names.
bool LoadBuildList();

}  // namespace pegfall
