/*
 * Reads the scene list and the scene aliases from one JSON file and hands both to SceneManager,
 * logging what it can't use.
 */
#include "app/BuildList.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"

namespace pegfall {

bool LoadBuildList() {
    using namespace engine;
    const auto build = JsonParser::Parse(Resources::LoadText("scenes/BuildList.json").value_or(""), "scenes/BuildList.json");
    std::vector<std::string> names;
    // A failed parse, a missing list and a list without strings all leave names empty, so the one
    // check below covers them.
    if (build.ok && build.value.is_object() && build.value.contains("scenes") && build.value["scenes"].is_array()) {
        for (const auto& n : build.value["scenes"]) {
            if (n.is_string()) names.push_back(n.get<std::string>());
        }
    }
    if (names.empty()) {
        Debug::LogError("scenes/BuildList.json: " + (build.ok ? std::string("no \"scenes\" list of names") : build.error));
        return false;
    }
    // Set only once there is a name: GameApp::LoadFirstScene() takes front() of this list. From
    // here on the parsed value is known to be an object.
    SceneManager::SetBuildList(names);
    if (build.value.contains("aliases") && build.value["aliases"].is_object()) {
        for (const auto& [alias, target] : build.value["aliases"].items()) {
            if (target.is_string()) {
                SceneManager::SetSceneAlias(alias, target.get<std::string>());
            } else {
                Debug::LogError("scenes/BuildList.json: the alias \"" + alias + "\" does not name a scene");
            }
        }
    }
    return true;
}

}  // namespace pegfall
