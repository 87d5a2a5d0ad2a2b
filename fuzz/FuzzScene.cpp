// The scene, template and level loader: a scene file with every component type of the game
// registered and the shipped assets behind its references, loaded into a scene and unloaded.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SceneFile.h"

#ifndef PEGFALL_SOURCE_ASSETS
#define PEGFALL_SOURCE_ASSETS "assets"
#endif

namespace {
engine::Engine& World() {
    static engine::Engine* engine = [] {
        engine::Debug::SetEchoToStderr(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-fuzz-XXXXXX").string();
        engine::Application::SetPersistentDataPath(mkdtemp(pattern.data()));
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        pegfall::RegisterGameTypes();
        return new engine::Engine();
    }();
    return *engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& world = World();
    engine::Scene* scene = engine::SceneManager::CreateScene("Fuzz");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    {
        engine::Engine::AwakeBatch batch;
        engine::SceneFile::LoadText(*scene, text, "fuzz.json", &error);
    }
    world.UnloadSceneNow(scene);
    world.Frame(1.0f / 60.0f);
    return 0;
}
